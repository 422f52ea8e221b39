/*
 * Exercises the tutorial steps that reshape the battle itself: spawning allies and enemy waves,
 * steering the camera and overwriting values on a car. The tests set fields on a loose step,
 * activate it, and then read the result from the match director, the camera manager or the car.
 * Enemy waves take time, so those tests subscribe to the spawn event before activating and then
 * run frames until the step reports that it is finished. Steps that cannot do their work are
 * expected to log a reason and still finish, so that a script never hangs on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/battle/GameplayConsts.h"
#include "game/battle/CameraManager.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarMovement.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/GameSettingsManager.h"
#include "game/combat/CarAbility.h"
#include "game/combat/CarWeapons.h"
#include "game/progression/MetaCarStats.h"
#include "game/tutorial/TutorialBattle.h"
#include "game/tutorial/TutorialStepCamera.h"
#include "game/tutorial/TutorialStepOverwriteProperty.h"
#include "game/tutorial/TutorialStepSpawnCars.h"
#include "tests/game/tutorial/TutorialTestSupport.h"

namespace TutorialTests {
namespace {

using Mode = TutorialStepOverwriteProperty::TutorialStepOverwritePropertyMode;
using CameraMode = TutorialStepCamera::TutorialStepCameraMode;

class TutorialBattleStepsTest : public TutorialSceneTest {
protected:
    void SetUp() override {
        TutorialSceneTest::SetUp();
        StartTutorial([](GameplayTutorial*) {});
    }
    static CarMovement* Movement(Car* car) { return TutorialBattle::MovementOf(car); }
    Car* Ally(const char* model) { return TutorialBattle::FindCar(std::string("Ally_*") + model); }
};

TEST_F(TutorialBattleStepsTest, AlliesStandOnTheRightSideAnchorsAtOnceUnableToMoveOrAttack) {
    int spawned = 0;
    // The handler is added before Activate because the count is read straight after it, without a
    // frame in between. Three cars must give one event for the whole step, not one per car.
    EventDispatcher::Instance()->OnAllyCarsSpawned.Add([&] { ++spawned; });
    auto* step = Loose<TutorialStepSpawnCars>("SpawnAllies");
    step->m_areAllies = true;
    step->m_cars = {Entry("Car_Tanking"), Entry("Car_Ironstride"), Entry("Car_VoduZired")};
    step->Activate();
    ASSERT_EQ(Director()->AllyCarsCount(), 3);
    EXPECT_EQ(spawned, 1);
    for (Car* car : Director()->AllyCars()) {
        CarMovement* movement = Movement(car);
        // The ally side has six places, lane positions 6 to 11.
        EXPECT_GE(movement->LanePosition(), 6);
        EXPECT_LE(movement->LanePosition(), 11);
        // No frame has run yet, so the car can be within its anchor just by having been placed
        // there, not by driving.
        EXPECT_TRUE(movement->IsWithinAnchor()) << car->ToString();
        EXPECT_FALSE(car->CanMove());
        EXPECT_FALSE(car->CanAttack());
    }
    Step();
    EXPECT_TRUE(step->IsFinished()) << "an ally step finishes in its first late step";
}

TEST_F(TutorialBattleStepsTest, AnEnemyWaveStartsOutOfViewDrivesInAndStartsTheFight) {
    SpawnAllies();
    // Starting from the largest float makes the check on the gap fail if the spawn event never
    // fires.
    float gap = std::numeric_limits<float>::max();
    bool noticeFreezesWithTheBattle = false;
    EventDispatcher::Instance()->OnWaveSpawned.Add([&] {
        float edge = -std::numeric_limits<float>::max();
        // The largest z of the colliders is the wave's front edge. Subtracting the z of the
        // visible border gives a gap of zero or less when the whole wave is hidden: an edge at -22
        // against a border at -20 gives -2 and passes, while an edge at -19 gives 1 and fails.
        for (Car* car : Director()->EnemyCars()) edge = std::max(edge, car->Container()->Collider()->GetBounds().Max().z);
        gap = edge - CameraManager::Instance()->GetLeftMinVisiblePoint().z;
        // The tween is sampled inside the event because it may be over by the time the wave has
        // arrived.
        noticeFreezesWithTheBattle = Engine::Tween::IsTweening(GameplayConsts::GAMEPLAY_PAUSABLE_TWEEN);
    });
    auto* step = Loose<TutorialStepSpawnCars>("SpawnEnemies");
    step->m_cars = {Entry("Car_Bomblin"), Entry("Car_Catapult")};
    Step();  // the step finds its notifier when it starts, long before it is activated
    step->Activate();
    // Spawning alone does not start the match; that has to wait until the wave has driven in.
    EXPECT_FALSE(Director()->HasMatchStarted());
    ASSERT_TRUE(RunUntil([step] { return step->IsFinished(); }));
    EXPECT_LE(gap, 1e-2f) << "the wave's front edge lay on or beyond the edge of the visible ground";
    EXPECT_TRUE(noticeFreezesWithTheBattle) << "the wave notice carries the battle's pausable-tween id";
    for (Car* car : Director()->EnemyCars()) {
        EXPECT_LE(Movement(car)->LanePosition(), 5);
        EXPECT_TRUE(car->CanAttack());
        EXPECT_TRUE(car->CanMove());
    }
    // Every car of the fight drew its first attack cooldown from a quarter to one second (the
    // frame since then may have taken a little off), so the first shots do not fall together.
    std::vector<float> cooldowns;
    for (Car* car : Director()->AllCars()) {
        auto* weapons = dynamic_cast<CarWeapons*>(car->Weapons());
        ASSERT_NE(weapons, nullptr);
        // Two frames at 60 per second are allowed for, so the lower bound is 0.25 - 0.033, about
        // 0.217 s.
        EXPECT_GE(weapons->AttackCooldown(), 0.25f - 2.0f / 60.0f) << car->ToString();
        EXPECT_LE(weapons->AttackCooldown(), 1.0f) << car->ToString();
        cooldowns.push_back(weapons->AttackCooldown());
    }
    // Three allies and two enemies make five, so the draw has to reach the allies that were
    // already standing there.
    ASSERT_EQ(cooldowns.size(), 5u);
    // This finds equal neighbours in the list, which is enough to catch one value being handed to
    // all the cars.
    EXPECT_EQ(std::adjacent_find(cooldowns.begin(), cooldowns.end()), cooldowns.end()) << "one draw per car";
    EXPECT_TRUE(Director()->HasMatchStarted());
    EXPECT_TRUE(Director()->CanUseSkills());
    EXPECT_EQ(CameraManager::Instance()->FollowMode(), CameraManagerMode::CAR_CENTER);
}

TEST_F(TutorialBattleStepsTest, AnEnemyKilledOnItsWayInDoesNotHoldTheWave) {
    SpawnAllies();
    // The first enemy dies inside the spawn event, before the wave has driven in. A step that
    // waited for that car to reach its anchor would not finish.
    EventDispatcher::Instance()->OnWaveSpawned.Add([] { Director()->EnemyCars().front()->Die(); });
    auto* step = Loose<TutorialStepSpawnCars>("SpawnEnemies");
    step->m_cars = {Entry("Car_Bomblin"), Entry("Car_Catapult")};
    step->Activate();
    EXPECT_TRUE(RunUntil([step] { return step->IsFinished(); }));
}

TEST_F(TutorialBattleStepsTest, AWaveWithoutFightStaysOutOfViewAndFinishesAfterTheAnnouncement) {
    SpawnAllies();
    auto* step = Loose<TutorialStepSpawnCars>("SpawnEnemies");
    step->m_cars = {Entry("Car_Bomblin")};
    step->m_allowFight = false;
    step->Activate();
    // The one-second limit matters here: the step must not wait for a car that is not allowed to
    // drive.
    ASSERT_TRUE(RunUntil([step] { return step->IsFinished(); }, 1.0f));
    EXPECT_FALSE(Director()->EnemyCars().front()->CanMove());
    EXPECT_FALSE(Director()->HasMatchStarted());
}

TEST_F(TutorialBattleStepsTest, ASpawnThatCannotWorkLogsWhyAndFinishes) {
    struct Case {
        const char* name;
        bool allies;
        std::vector<CarToSpawn> cars;
        const char* error;
    };
    // The order of the rows matters. The second needs a match without a living ally, so it stands
    // before the row that asks for allies with valid entries. The third asks for seven cars, one
    // more than the six that can be sorted.
    const Case cases[] = {
        {"NoTemplate", true, {CarToSpawn()}, TutorialStepSpawnCars::NoTemplateError},
        {"NoLivingAlly", false, {Entry("Car_Bomblin")}, "Can only sort up to 6 cars."},
        {"TooManyAllies", true, std::vector<CarToSpawn>(7, Entry("Car_Tanking")), "Can only sort up to 6 cars."},
    };
    for (const Case& c : cases) {
        // The last two rows expect the same text, so without this the third could pass on the
        // message left by the second.
        log.Clear();
        auto* step = Loose<TutorialStepSpawnCars>(c.name);
        step->m_areAllies = c.allies;
        step->m_cars = c.cars;
        step->Activate();
        EXPECT_TRUE(RunUntil([step] { return step->IsFinished(); }, 1.0f)) << c.name;
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.error)) << c.name << ::testing::PrintToString(log.Errors());
    }
}

TEST_F(TutorialBattleStepsTest, CameraStepsPickTheFollowModeAndJumpWhenAsked) {
    SpawnAllies();
    struct Case {
        CameraMode mode;
        CameraManagerMode expected;
    };
    // From the second row on, the expected mode differs from the one before it, so a step that
    // changed nothing would be caught.
    const Case cases[] = {{CameraMode::FOLLOW_ENEMIES, CameraManagerMode::FOLLOW_ENEMIES},
                          {CameraMode::FOLLOW_EVERYONE, CameraManagerMode::CAR_CENTER},
                          {CameraMode::FOLLOW_EVERYONE_TWEEN, CameraManagerMode::TWEEN},
                          {CameraMode::FOLLOW_ALLIES, CameraManagerMode::FOLLOW_ALLIES}};
    CameraManager* camera = CameraManager::Instance();
    for (const Case& c : cases) {
        auto* step = Loose<TutorialStepCamera>("Camera");
        step->m_mode = c.mode;
        Run(step);
        EXPECT_TRUE(step->IsFinished());
        EXPECT_EQ(camera->FollowMode(), c.expected);
    }
    // No enemy alive: the soft follow starts from no distance instead of failing.
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());

    // The rig is moved 40 units off along z so that the jump has a distance to cover and the
    // positions before and after it must differ.
    camera->MainCameraContainer()->SetPosition(camera->MainCameraContainer()->Position() + Engine::Vector3(0.0f, 0.0f, 40.0f));
    auto* jump = Loose<TutorialStepCamera>("Jump");
    jump->m_mode = CameraMode::FOLLOW_ALLIES;
    jump->m_setInstant = true;
    const float before = camera->MainCameraContainer()->Position().z;
    jump->Activate();
    const float after = camera->MainCameraContainer()->Position().z;
    // An update with the largest float should leave the rig alone if it is already on its target.
    // A jump that had stopped short would show up as a change in z.
    camera->UpdatePosition(std::numeric_limits<float>::max());
    EXPECT_NE(before, after);
    EXPECT_NEAR(camera->MainCameraContainer()->Position().z, after, 1e-3f) << "the rig is on its target at once";
}

TEST_F(TutorialBattleStepsTest, ACameraSetOnRealTimeEndsOnTimeDuringACompletePause) {
    Engine::GameObject* mark = Engine::GameObject::Create("CameraMark");
    mark->GetTransform()->SetPosition({3.0f, 50.0f, -10.0f});
    auto* step = Loose<TutorialStepCamera>("CameraSet");
    step->m_mode = CameraMode::SET;
    step->m_setTransform = mark->GetTransform();
    step->m_transitionTime = 2.0f;
    // The match is paused before the step starts, so a transition on battle time would make no
    // progress at all. The checks at 1.9 and 2.1 s enclose the 2 s set above.
    Director()->Pause(true, false, true);
    step->Activate();
    StepSeconds(1.9f);
    EXPECT_FALSE(step->IsFinished());
    StepSeconds(0.2f);
    EXPECT_TRUE(step->IsFinished());
    const Engine::Vector3 at = CameraManager::Instance()->MainCameraContainer()->Position();
    EXPECT_NEAR(at.x, 3.0f, 1e-3f);
    EXPECT_NEAR(at.y, 50.0f, 1e-3f);
    EXPECT_NEAR(at.z, -10.0f, 1e-3f) << "while paused the camera manager leaves the rig alone";

    auto* missing = Loose<TutorialStepCamera>("NoTransform");
    missing->m_mode = CameraMode::SET;
    // The match is still paused here, so a step without a transform must also be able to finish
    // during a pause.
    Run(missing);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, TutorialStepCamera::NoSetTransformError));
    EXPECT_TRUE(missing->IsFinished());
}

TEST_F(TutorialBattleStepsTest, OverwriteModesChangeOneThingOfTheCar) {
    SpawnAllies();
    Car* tank = Ally("Tanking");
    ASSERT_NE(tank, nullptr);
    tank->SetHitPointsMax(100.0f);
    tank->SetHitPoints(80.0f);
    // Makes, fills and runs one step on the tank, and returns it for the case that needs to
    // destroy it. The checks inside are EXPECT because the ASSERT macros return without a value,
    // which does not compile in a lambda that returns something.
    auto overwrite = [&](Mode mode, const std::function<void(TutorialStepOverwriteProperty&)>& set) {
        auto* step = Loose<TutorialStepOverwriteProperty>("Overwrite");
        step->m_mode = mode;
        // The lower-case pattern has to find the same car that Ally looked up with capitals.
        step->m_target = "ally_*tanking";
        set(*step);
        Run(step);
        EXPECT_TRUE(step->IsFinished());
        return step;
    };
    overwrite(Mode::META_STAT_SINGLE, [](auto& s) {
        s.m_stat = CarStat::Health;
        s.m_value = 50.0f;
    });
    EXPECT_FLOAT_EQ(tank->MetaStats()->BaseStats()[CarStat::Health], 50.0f);
    // The 50 is the base stat alone, so the maximum is compared with Item, the value the stats
    // give in the end, rather than with 50.
    EXPECT_FLOAT_EQ(tank->HitPointsMax(), tank->MetaStats()->Item(CarStat::Health));
    EXPECT_FLOAT_EQ(tank->HitPoints(), 80.0f) << "the hit points stay until something changes them";

    overwrite(Mode::CURRENT_HP, [](auto& s) { s.m_value = 1.0e4f; });
    // The hit points take the full 10000 without being cut, while the normalized reading stays at
    // 1.
    EXPECT_FLOAT_EQ(tank->HitPoints(), 1.0e4f);
    EXPECT_FLOAT_EQ(tank->HitPointsNormalized(), 1.0f);

    overwrite(Mode::LANE, [](auto& s) { s.m_carLane = CarLane::Middle; });
    EXPECT_EQ(tank->GetCarLane(), CarLane::Middle);
    overwrite(Mode::LANE_PRIORITY, [](auto& s) { s.m_intValue = 4; });
    EXPECT_EQ(tank->CarLanePriority(), 4);
    overwrite(Mode::CONTAINER_SCALE, [](auto& s) { s.m_vectorValue = {2.0f, 2.0f, 2.0f}; });
    EXPECT_EQ(tank->Container()->GetTransform()->LocalScale(), Engine::Vector3(2.0f, 2.0f, 2.0f));
    overwrite(Mode::MOVEMENT_ANCHOR_OFFSET, [](auto& s) { s.m_vectorValue = {0.5f, 0.0f, 1.5f}; });
    EXPECT_EQ(Movement(tank)->AnchorOffset(), Engine::Vector3(0.5f, 0.0f, 1.5f));
    overwrite(Mode::ENERGY_GAIN_HIT, [](auto& s) { s.m_value = 33.0f; });
    auto* weapons = dynamic_cast<CarWeapons*>(tank->Weapons());
    ASSERT_NE(weapons, nullptr);
    EXPECT_FLOAT_EQ(weapons->BasicAttackAbility()->energyOnHit, 33.0f);
    overwrite(Mode::ENERGY_GAIN_GLOBAL, [](auto& s) { s.m_value = 12.0f; });
    // This mode changes the shared game settings and not the tank, so its effect is not limited to
    // the targeted car.
    EXPECT_FLOAT_EQ(GameSettingsManager::Instance()->Data()->energyOnKill, 12.0f);
    overwrite(Mode::ABILITY_ATTACK_LEVEL, [](auto& s) { s.m_intValue = 7; });
    EXPECT_EQ(weapons->BasicAttackAbilityLevel(), 7);

    // The parameters are copied into the car's own ability copy: the step may go.
    TutorialStepOverwriteProperty* params = overwrite(Mode::ABILITY_ATTACK_PARAMETERS, [](auto& s) {
        MetaAbilityParams p;
        p.param1 = 9.0f;
        p.param1LevelUpAdd = 1.0f;
        s.m_parameters = p;
    });
    // The step is destroyed at once so that the reads below would fail if the ability still
    // depended on it.
    Engine::Object::DestroyImmediate(params->GetGameObject());
    ASSERT_TRUE(weapons->BasicAttackAbility()->parameters);
    // Parameter 1 is read at level 3. The base value belongs to level 1 and the two levels above
    // it add 1 each, so 9 + 2 * 1 = 11.
    EXPECT_FLOAT_EQ(MetaAbility::ParamAt(*weapons->BasicAttackAbility()->parameters, 1, 3), 11.0f);

    // The list is taken before the step runs, so the level is read from an ability that already
    // existed: the step must change it in place. The check for an empty list protects the call to
    // front.
    const std::vector<ICarAbility*> skills = tank->InstantiatedSkills();
    ASSERT_FALSE(skills.empty());
    overwrite(Mode::ABILITY_LEVEL, [](auto& s) { s.m_intValue = 5; });
    EXPECT_EQ(dynamic_cast<CarAbility*>(skills.front())->Level(), 5);

    overwrite(Mode::META_STATS_RESTORE_FROM_META, [](auto& s) { s.m_carLevel = 2; });
    EXPECT_EQ(tank->MetaStats()->Level(), 2);
    // The maximum must follow the stats of the restored level and not keep the value from the
    // first overwrite.
    EXPECT_FLOAT_EQ(tank->HitPointsMax(), tank->MetaStats()->Item(CarStat::Health));
}

TEST_F(TutorialBattleStepsTest, AnOverwriteWithoutItsCarLogsWhyAndFinishes) {
    SpawnAllies();
    struct Case {
        const char* target;
        const char* error;
    };
    // A target of blanks counts as no target. "Enemy_*" is well formed but no enemy has been
    // spawned. "([" has unclosed brackets and must end in the same not-found message instead of an
    // exception. The message repeats the pattern as it was written.
    const Case cases[] = {{"  ", TutorialStepOverwriteProperty::NoTargetError},
                          {"Enemy_*", "Could not find target car Enemy_*"},
                          {"([", "Could not find target car (["}};
    for (const Case& c : cases) {
        log.Clear();
        auto* step = Loose<TutorialStepOverwriteProperty>("Overwrite");
        step->m_mode = Mode::CURRENT_HP;
        step->m_target = c.target;
        Run(step);
        EXPECT_TRUE(step->IsFinished()) << c.target;
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.error)) << c.target << ::testing::PrintToString(log.Errors());
    }
}

}  // namespace
}  // namespace TutorialTests
