/*
 * Runs tutorial action, story, wait, pause and fade steps one at a time in a live tutorial scene
 * and checks what they leave behind in the match, the HUD and the clock. The fixture starts a
 * tutorial, and the tests then make loose steps, fill in their public fields and start them with
 * Run or Activate. The steps act on the match director and report failures to the log, both of
 * which come from the base fixture. Order within a test matters, because pauses nest, cooldowns
 * run down as time passes, and a log check sees what was written since the last Clear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichTextLabel.h"
#include "game/battle/Car.h"
#include "game/battle/CarMovement.h"
#include "game/combat/CarAbilityAutoCaster.h"
#include "game/combat/CarWeapons.h"
#include "game/progression/MetaFight.h"
#include "game/shell/NamedObject.h"
#include "game/tutorial/TutorialBattle.h"
#include "game/tutorial/TutorialStepAction.h"
#include "game/tutorial/TutorialStepStory.h"
#include "game/tutorial/TutorialStepWait.h"
#include "game/tutorial/TutorialTemplates.h"
#include "tests/game/tutorial/TutorialTestSupport.h"

namespace TutorialTests {
namespace {

using Action = TutorialStepAction::TutorialStepActionType;
using Wait = TutorialStepWait::TutorialStopWaitType;
using Pause = TutorialStepPause::TutorialStepPauseMode;

class TutorialActionStepsTest : public TutorialSceneTest {
protected:
    void SetUp() override {
        TutorialSceneTest::SetUp();
        // The callback does nothing with the tutorial it is given, so the steps under test are the
        // ones a test makes with Loose.
        StartTutorial([](GameplayTutorial*) {});
    }
    // The kind and target are in place before Run starts the step. The step is returned so that a
    // test can still ask it whether it finished.
    TutorialStepAction* Act(Action kind, const std::string& target = {}) {
        auto* step = Loose<TutorialStepAction>("Action");
        step->m_action = kind;
        step->m_targetCar = target;
        Run(step);
        return step;
    }
    // An empty list answers false, so a check cannot pass just because no car was spawned. The
    // flag is a pointer to a const getter of Car, which lets one loop serve both CanAttack and
    // CanMove.
    static bool All(const std::vector<Car*>& cars, bool (Car::*flag)() const, bool value) {
        for (Car* car : cars)
            if ((car->*flag)() != value) return false;
        return !cars.empty();
    }
};

TEST_F(TutorialActionStepsTest, ActionsOnEveryCarOrOneSideFinishInTheirFirstLateStep) {
    SpawnAllies();
    SpawnEnemies({Entry("Car_Bomblin"), Entry("Car_Catapult")});
    MatchManager* director = Director();
    struct Case {
        Action kind;
        std::function<bool()> holds;
    };
    // The rows share one match and run from top to bottom. A DISABLE row stands before its ENABLE
    // row, so the ENABLE check has a real change to see. KILL_ENEMIES comes last because it takes
    // the enemies away from the rows that inspect cars.
    const Case cases[] = {
        {Action::DISABLE_ATTACKING, [&] { return All(director->AllCars(), &Car::CanAttack, false); }},
        {Action::ENABLE_ATTACKING, [&] { return All(director->AllCars(), &Car::CanAttack, true); }},
        {Action::DISABLE_MOVING, [&] { return All(director->AllCars(), &Car::CanMove, false); }},
        {Action::ENABLE_MOVING, [&] { return All(director->AllCars(), &Car::CanMove, true); }},
        {Action::DISABLE_SKILLS, [&] { return !director->CanUseSkills(); }},
        {Action::ENABLE_SKILLS, [&] { return director->CanUseSkills(); }},
        {Action::RESORT_ALLIES,
         [&] {
             // Allies hold lane positions from 6 up and enemies 5 and below, so an ally left at 5
             // fails this row.
             for (Car* car : director->AllyCarsAlive())
                 if (TutorialBattle::MovementOf(car)->LanePosition() < 6) return false;
             return true;
         }},
        {Action::KILL_ENEMIES, [&] { return director->EnemyCarsCountAlive() == 0; }},
    };
    for (const Case& c : cases) {
        TutorialStepAction* step = Act(c.kind);
        EXPECT_TRUE(step->IsFinished()) << static_cast<int>(c.kind);
        EXPECT_TRUE(c.holds()) << static_cast<int>(c.kind);
    }
    // The log is not cleared between rows, so this one check covers errors from the spawns and
    // from the whole table.
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

// Whatever a car's cooldown was, it may attack a quarter of a second after attacking is allowed.
TEST_F(TutorialActionStepsTest, EnablingAttackingSetsEveryCarsCooldownToAQuarterSecond) {
    SpawnAllies();
    SpawnEnemies({Entry("Car_Bomblin"), Entry("Car_Catapult")});
    Act(Action::DISABLE_ATTACKING);
    std::vector<CarWeapons*> weapons;
    for (Car* car : Director()->AllCars())
        if (auto* w = dynamic_cast<CarWeapons*>(car->Weapons())) weapons.push_back(w);
    // Weapons that are not CarWeapons were skipped above. At least two must remain, or the indices
    // 0 and 1 below would run past the end.
    ASSERT_GE(weapons.size(), 2u);
    // One cooldown starts above a quarter second and one below it. A step that merely capped the
    // value would leave the 0, and one that merely raised it would leave the 10, so both bounds
    // below are needed.
    weapons[0]->SetAttackCooldown(10.0f);
    weapons[1]->SetAttackCooldown(0.0f);
    // The new cooldown may already run down inside Act, so the lower bound allows for the scaled
    // time that passed. With 0.05 s elapsed it is 0.25 - 0.05 - 0.02 = 0.18.
    const float before = Engine::Time::ScaledTime();
    Act(Action::ENABLE_ATTACKING);
    const float elapsed = Engine::Time::ScaledTime() - before;
    for (CarWeapons* w : weapons) {
        EXPECT_LE(w->AttackCooldown(), 0.25f);
        EXPECT_GE(w->AttackCooldown(), 0.25f - elapsed - 0.02f);
    }
}

TEST_F(TutorialActionStepsTest, ResortingTheEnemiesPutsThemOnNewAnchorsAndPushesThemBack) {
    SpawnAllies();
    SpawnEnemies({Entry("Car_Bomblin"), Entry("Car_Catapult")});
    Car* far = Director()->EnemyCars().front();
    // Pushing one enemy 7 units along negative z pulls it off its anchor, which gives the distance
    // measured next something to show.
    far->SetPositionWorld(far->PositionWorld() + Engine::Vector3(0.0f, 0.0f, -7.0f));
    // This has to be measured before the step runs, because the step moves the cars and gives them
    // new anchors.
    const float distance = TutorialBattle::GreatestDistanceToAnchor(Director()->EnemyCarsAlive());
    auto* step = Loose<TutorialStepAction>("Resort");
    step->m_action = Action::RESORT_ENEMIES_INSTANT;
    // No frame is run after Activate, so the checks see the positions the step itself set, before
    // the cars can drive.
    step->Activate();
    for (Car* car : Director()->EnemyCars()) {
        CarMovement* movement = TutorialBattle::MovementOf(car);
        EXPECT_LE(movement->LanePosition(), 5);
        // The cars share one shift but are measured from their own new anchors. With an anchor at
        // z = -4 and a distance of 7, the car belongs at z = -11.
        EXPECT_NEAR(car->PositionWorld().z, movement->GetAnchorPosition().z - distance, 1e-3f);
    }
}

TEST_F(TutorialActionStepsTest, OneCarActionsFindTheirTargetByPattern) {
    SpawnAllies();
    SpawnEnemies({Entry("Car_Bomblin")});
    // This spelling differs in case from the one given to the steps below, and both have to find
    // the car, so matching must ignore case.
    Car* attacker = TutorialBattle::FindCar("ALLY_*ironstride");
    ASSERT_NE(attacker, nullptr);
    auto* caster = attacker->Container()->GetGameObject()->GetComponentInChildren<CarAbilityAutoCaster>(true);
    // A car without an automatic caster skips these two checks instead of failing the test.
    if (caster) {
        Act(Action::DISABLE_AUTOCAST_SKILLS, "Ally_*Ironstride");
        EXPECT_FALSE(caster->Enabled());
        Act(Action::ENABLE_AUTOCAST_SKILLS, "Ally_*Ironstride");
        EXPECT_TRUE(caster->Enabled());
    }
    attacker->SetEnergy(100.0f);
    Act(Action::CAST_SKILL, "Ally_*Ironstride");
    // The cost of the skill is not assumed; a drop of any size below 100 counts as a cast.
    EXPECT_LT(attacker->Energy(), 100.0f) << "the forced cast spent the energy";

    struct Case {
        const char* target;
        const char* error;
    };
    // An empty target and a pattern that fits no car have separate errors. In both cases the step
    // must still finish, or a script waiting on it would hang. Clearing the log keeps the first
    // row's error out of the second row's check.
    for (const Case& c : {Case{"", TutorialStepAction::NoTargetError}, Case{"Ally_*Nobody", TutorialStepAction::TargetNotFoundError}}) {
        log.Clear();
        EXPECT_TRUE(Act(Action::CAST_SKILL, c.target)->IsFinished());
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.error)) << c.target;
    }
}

TEST_F(TutorialActionStepsTest, TogglingTheBarsFadesThemOutAndBackOnRealTime) {
    Engine::GameObject* bars = NamedObject::Find(TutorialStepAction::HudContainerName);
    ASSERT_NE(bars, nullptr);
    auto* group = bars->GetComponent<Engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    auto* hide = Loose<TutorialStepAction>("Hide");
    hide->m_action = Action::TOGGLE_HUD_VISIBILITY;
    Run(hide);
    EXPECT_FALSE(hide->IsFinished());
    auto* show = Loose<TutorialStepAction>("Show");
    show->m_action = Action::TOGGLE_HUD_VISIBILITY;
    // The battle is frozen while the fade is already under way. The fade must still be over 0.6 s
    // later, which a fade on battle time could not manage.
    Director()->Pause(true, false, true);
    StepSeconds(0.6f);
    EXPECT_TRUE(hide->IsFinished());
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    // Alpha 0 hides the bars but does not by itself stop input, so the group must also give up
    // raycasts and interaction.
    EXPECT_FALSE(group->BlocksRaycasts());
    EXPECT_FALSE(group->Interactable());
    Run(show);
    // This short step leaves the second fade partway, which is the state the next toggle has to
    // cope with.
    StepSeconds(0.1f);
    // A toggle during a running fade completes it first.
    auto* again = Loose<TutorialStepAction>("Again");
    again->m_action = Action::TOGGLE_HUD_VISIBILITY;
    Run(again);
    EXPECT_TRUE(show->IsFinished());
    StepSeconds(0.6f);
    // The toggles go out, in and out again, so the bars must end hidden.
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
}

TEST_F(TutorialActionStepsTest, FinishingSavesTheFlagFadesInOnRealTimeAndAsksForTheMetaScene) {
    Director()->Pause(true, false, true);
    TutorialStepAction* step = Act(Action::FINISH_TUTORIAL);
    EXPECT_TRUE(step->IsFinished());
    // The flag is already set when the step finishes, long before the scene changes, so progress
    // does not depend on the fade being played to its end.
    EXPECT_TRUE(MetaFight::Instance()->IsGameplayTutorialCompleted());
    auto* fade = NamedObject::Find(TutorialTemplates::FadeCanvasName)->GetComponent<Engine::CanvasGroup>();
    // The checks fall at 1.5 s, with the fade partway and the tutorial still loaded, and at 3.1 s,
    // by when the next scene must have been asked for.
    StepSeconds(1.5f);
    EXPECT_GT(fade->Alpha(), 0.3f) << "the fade runs on real time";
    EXPECT_LT(fade->Alpha(), 1.0f);
    EXPECT_TRUE(Loader()->inTutorial());
    StepSeconds(1.6f);
    // A quick load may already be over within the frames just stepped, so either state is accepted
    // here and Settle waits for the end.
    EXPECT_TRUE(Loader()->loading() || Loader()->inMeta());
    Settle();
    EXPECT_EQ(ActiveScene(), GameScenes::MetaScene);
}

// The checks fall at 0.7, 1.8, 4.6, 4.9, 5.8 and 6.9 s of battle time, since the 5 s spent paused
// do not count. When changing one wait, recompute the sums after it.
TEST_F(TutorialActionStepsTest, AStoryLineFadesInAndOutOnBattleTimeAndFreezesWithTheBattle) {
    auto* story = Loose<TutorialStepStory>("Story");
    story->m_text = VL::LocaleSystem::LocaleString("Tutorial.Story");
    Run(story);
    Engine::GameObject* canvas = NamedObject::Find(TutorialTemplates::FadeCanvasName);
    auto* label = canvas->GetComponentInChildren<Engine::RichTextLabel>(true);
    EXPECT_TRUE(canvas->GetComponent<Engine::Canvas>()->Enabled());
    EXPECT_TRUE(canvas->GetComponent<Engine::CanvasGroup>()->BlocksRaycasts());
    StepSeconds(0.7f);
    EXPECT_FLOAT_EQ(label->GetColor().a, 0.0f);
    StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(label->GetColor().a, 1.0f);
    Director()->Pause(true, false, true);
    // If paused time counted, the line would now stand at 1.8 + 5.0 = 6.8 s, past the 5.8 s by
    // which it must be finished.
    StepSeconds(5.0f);
    EXPECT_FLOAT_EQ(label->GetColor().a, 1.0f);
    EXPECT_FALSE(story->IsFinished());
    Director()->Unpause(true);
    StepSeconds(2.8f);
    EXPECT_FLOAT_EQ(label->GetColor().a, 1.0f) << "the line holds until 4.75 s";
    StepSeconds(0.3f);
    EXPECT_LT(label->GetColor().a, 1.0f);
    EXPECT_FALSE(story->IsFinished());
    StepSeconds(0.9f);
    EXPECT_TRUE(story->IsFinished());
    // The step is finished before the canvas has to be clear. The canvas must then stop blocking
    // raycasts, or an invisible sheet would swallow the taps meant for the HUD.
    StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(canvas->GetComponent<Engine::CanvasGroup>()->Alpha(), 0.0f);
    EXPECT_FALSE(canvas->GetComponent<Engine::CanvasGroup>()->BlocksRaycasts());

    // A story step without text finishes at once instead of holding an empty screen.
    auto* blank = Loose<TutorialStepStory>("Blank");
    Run(blank);
    EXPECT_TRUE(blank->IsFinished());
}

TEST_F(TutorialActionStepsTest, WaitsHoldUntilTheirConditionAndPausesCountLevels) {
    auto* time = Loose<TutorialStepWait>("Time");
    time->m_duration = 0.5f;
    Director()->Pause(true, false, true);
    Run(time);
    StepSeconds(0.4f);
    EXPECT_FALSE(time->IsFinished());
    StepSeconds(0.2f);
    EXPECT_TRUE(time->IsFinished()) << "real seconds, also while the battle is frozen";
    Director()->Unpause(true);

    auto* none = Loose<TutorialStepWait>("NoEnemies");
    none->m_mode = Wait::ENEMIES_DEAD;
    Run(none);
    // No enemy has been spawned yet, so the condition holds from the start.
    EXPECT_TRUE(none->IsFinished());

    SpawnAllies();
    Car* tank = TutorialBattle::FindCar("Ally_*Tanking");
    // With the maximum and the current value both set to 100, the later 50 is exactly 0.5 and
    // tests the "or equal" side of the comparison.
    tank->SetHitPointsMax(100.0f);
    tank->SetHitPoints(100.0f);
    auto* hp = Loose<TutorialStepWait>("HalfHealth");
    hp->m_mode = Wait::WAIT_UNTIL_HP_LESS_OR_EQUAL;
    hp->m_carName = "Ally_*Tanking";
    hp->m_normalizedValue = 0.5f;
    Run(hp);
    StepFrames(3);
    EXPECT_FALSE(hp->IsFinished());
    tank->SetHitPoints(50.0f);
    StepFrames(2);
    EXPECT_TRUE(hp->IsFinished());

    auto* nameless = Loose<TutorialStepWait>("Nameless");
    nameless->m_mode = Wait::WAIT_UNTIL_HP_LESS_OR_EQUAL;
    Run(nameless);
    Step();
    EXPECT_TRUE(nameless->IsFinished());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, TutorialStepWait::NoCarNameError));

    auto pause = [this](Pause mode) {
        auto* step = Loose<TutorialStepPause>("Pause");
        step->m_action = mode;
        Run(step);
        EXPECT_TRUE(step->IsFinished());
    };
    // Resuming a running match logs an error and must not push the pause level below zero. If it
    // fell to -1, two pauses would reach just 1 and the first resume below would already restart
    // time.
    pause(Pause::UNPAUSE);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, MatchManager::UnpauseWhileRunningError));
    pause(Pause::PAUSE_COMPLETELY);
    pause(Pause::PAUSE_COMPLETELY);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.0f);
    pause(Pause::UNPAUSE);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.0f) << "two complete pauses need two resumes";
    pause(Pause::UNPAUSE);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    pause(Pause::PAUSE);
    // This mode counts as a pause level but leaves the time scale at 1, unlike PAUSE_COMPLETELY.
    EXPECT_EQ(Director()->PauseLevel(), 1);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);

    auto* fade = Loose<TutorialStepFade>("Fade");
    Run(fade);
    EXPECT_TRUE(fade->IsFinished()) << "a fade step finishes instead of failing";
}

}  // namespace
}  // namespace TutorialTests
