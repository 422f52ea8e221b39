/*
 * Checks a car's special ability from the cast to its activation. An accepted cast spends the
 * energy, raises the begin event and runs the chain of preparation blocks; when the chain is done,
 * the end event comes first and the activation follows. Interrupts, animation events, a second
 * cast or a frozen time scale may change that course. Each step leaves a line in the shared trace,
 * and tests compare the lines in order, so the trace has to be emptied before the part that is
 * measured.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/battle/CarAnimation.h"
#include "game/combat/CarAbilityAutoCaster.h"
#include "tests/game/support/CombatFixture.h"

namespace {

using CombatTest::Block;
using CombatTest::CombatFixture;
using T = AbilityPreparationType;

class CarAbilityTest : public CombatFixture {
protected:
    // Places an ally and an enemy at different lane positions and declares the animator triggers
    // the tests read later. The trace is emptied last, so entries from placing the car and filling
    // its energy do not reach the test.
    Car* PlaceWithSpecial(bool ally, std::vector<AbilityPreparationBlock> chain, float energy = 100.0f) {
        CombatCar combatCar;
        combatCar.setup.ally = ally;
        combatCar.setup.lanePosition = ally ? 0 : 2;
        combatCar.setup.triggers = {"Interrupt", "Special"};
        combatCar.setup.abilities = {MakeSpecial("Skill", std::move(chain))};
        Car* car = PlaceCombatCar(combatCar);
        car->SetEnergy(energy);
        Step();  // the abilities' first frame
        trace.Take();
        return car;
    }
    // The time scale is global. Setting it back here keeps a frozen clock out of the following
    // tests, even when a failed assertion ends a test before its own reset.
    void TearDown() override { Engine::Time::SetTimeScale(1.0f); }
};

// Each row sets the status and the energy and then casts once. A refused cast must leave the
// energy as it was: 99.9 stays 99.9, whereas exactly 100 is enough and drops to 0.
TEST_F(CarAbilityTest, CastConditions) {
    struct Case {
        const char* name;
        float energy;
        CarStatus status;
        bool matchStarted;
        bool force;
        bool cast;
        float energyAfter;
    };
    const Case cases[] = {
        {"just short of full", 99.9f, CarStatus::NONE, true, false, false, 99.9f},
        {"exactly full", 100.0f, CarStatus::NONE, true, false, true, 0.0f},
        {"charmed", 100.0f, CarStatus::CHARMED, true, false, false, 100.0f},
        {"stunned", 100.0f, CarStatus::STUNNED, true, false, false, 100.0f},
        {"before the match", 100.0f, CarStatus::NONE, false, false, false, 100.0f},
        // A forced cast ignores every condition and spends at most what there is.
        {"forced while stunned and short", 30.0f, CarStatus::STUNNED, false, true, true, 0.0f},
    };
    BuildCombatArena();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        match.started = c.matchStarted;
        Car* car = PlaceWithSpecial(true, {});
        car->SetStatus(c.status);
        car->SetEnergy(c.energy);
        EXPECT_EQ(c.cast, SpecialOf(car)->Cast(c.force));
        EXPECT_FLOAT_EQ(c.energyAfter, car->Energy());
        // Even an empty chain activates a frame after the cast, so the trace can only be judged
        // after stepping.
        StepFrames(2);
        EXPECT_EQ(c.cast ? 1 : 0, std::count(trace.Entries().begin(), trace.Entries().end(), "Skill activate"));
        // The count covers the whole trace, so it is emptied for the next row. The car dies
        // because the next row places its own at the same position.
        trace.Clear();
        car->Die();
    }
}

// Cast itself raises only the begin event and leaves the car preparing. The next frame brings the
// end event and then the activation, in that order.
TEST_F(CarAbilityTest, AnEmptyChainActivatesOneFrameAfterTheCastBetweenItsEvents) {
    BuildCombatArena();
    Car* car = PlaceWithSpecial(true, {});
    ASSERT_TRUE(SpecialOf(car)->Cast(false));
    EXPECT_TRUE(SpecialOf(car)->IsPreparing());
    EXPECT_TRUE(car->IsPreparing());
    EXPECT_EQ(std::vector<std::string>{"begin " + car->ToString()}, trace.Take());
    Step();
    EXPECT_EQ((std::vector<std::string>{"end " + car->ToString(), "Skill activate"}), trace.Take());
    EXPECT_FALSE(SpecialOf(car)->IsPreparing());
}

// Both chains wait 0.5 s, one in real time and one in scaled time. With the scale at 0 the real
// one ends between 0.45 and 0.55 s, while the scaled one is still waiting after more than three
// seconds. It needs its whole 0.5 s once the scale is back at 1.
TEST_F(CarAbilityTest, WhileTheBattleIsFrozenOnlyRealTimeWaitsEnd) {
    BuildCombatArena();
    Car* real = PlaceWithSpecial(true, {Block(T::WAIT_REALTIME, 0.5f)});
    Car* scaled = PlaceWithSpecial(true, {Block(T::WAIT, 0.5f)});
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "CarAbility 'Skill': preparation block 0 is a WAIT in scaled time; it cannot end while the "
                             "battle is frozen"));
    Engine::Time::SetTimeScale(0.0f);
    SpecialOf(real)->Cast(false);
    SpecialOf(scaled)->Cast(false);
    StepSeconds(0.45f);
    EXPECT_TRUE(SpecialOf(real)->IsPreparing());
    StepSeconds(0.1f);
    EXPECT_FALSE(SpecialOf(real)->IsPreparing());
    StepSeconds(3.0f);
    EXPECT_TRUE(SpecialOf(scaled)->IsPreparing());
    EXPECT_EQ(1, std::count(trace.Entries().begin(), trace.Entries().end(), "Skill activate"));
    Engine::Time::SetTimeScale(1.0f);
    StepSeconds(0.55f);
    EXPECT_FALSE(SpecialOf(scaled)->IsPreparing());
    EXPECT_EQ(2, std::count(trace.Entries().begin(), trace.Entries().end(), "Skill activate"));
}

// The interrupt ends the preparing state but does not stop the wait. At 2.1 s the two second wait
// is over, so a second end event and the activation still come. The energy spent by the cast is
// not given back.
TEST_F(CarAbilityTest, AnInterruptDuringALongWaitEndsTheStateButTheAbilityStillActivatesAfterIt) {
    BuildCombatArena();
    Car* car = PlaceWithSpecial(true, {Block(T::WAIT_REALTIME, 2.0f)});
    SpecialOf(car)->Cast(false);
    StepSeconds(0.5f);
    trace.Take();
    ASSERT_TRUE(car->TryToInterrupt());
    EXPECT_EQ(std::vector<std::string>{"end " + car->ToString()}, trace.Take());
    EXPECT_FALSE(SpecialOf(car)->IsPreparing());
    EXPECT_TRUE(car->Animation()->CarAnimator()->GetBool("Interrupt"));
    SpecialOf(car)->ForcePreparationFinish();  // no longer preparing: nothing
    EXPECT_TRUE(trace.Take().empty());
    StepSeconds(1.6f);
    EXPECT_EQ((std::vector<std::string>{"end " + car->ToString(), "Skill activate"}), trace.Take());
    EXPECT_FLOAT_EQ(0.0f, car->Energy());
}

// Here the interrupt comes while the chain waits for an animation, and that animation is then
// reported as finished. The trace holds two end events, one from the interrupt and one from the
// end of the chain, but no activation, and the energy is lost.
TEST_F(CarAbilityTest, AnInterruptThatEndsTheAwaitedAnimationDropsTheActivation) {
    BuildCombatArena();
    Car* car = PlaceWithSpecial(true, {Block(T::START_ANIMATION, 0, "Special"), Block(T::WAIT_FOR_ANIMATION_TO_FINISH, 0, "Special")});
    SpecialOf(car)->Cast(false);
    StepFrames(2);
    EXPECT_TRUE(car->Animation()->CarAnimator()->GetBool("Special"));
    car->TryToInterrupt();
    car->Animation()->OnAnimationFinish("Special");
    StepFrames(3);
    EXPECT_EQ((std::vector<std::string>{"begin " + car->ToString(), "end " + car->ToString(), "end " + car->ToString()}),
              trace.Take());
    EXPECT_FLOAT_EQ(0.0f, car->Energy());
}

// The event ends the five second wait on the spot: the end and the activation are in the trace
// without another frame.
TEST_F(CarAbilityTest, TheAnimationEventCanFinishThePreparationEarly) {
    BuildCombatArena();
    Car* car = PlaceWithSpecial(true, {Block(T::WAIT_REALTIME, 5.0f)});
    SpecialOf(car)->Cast(false);
    StepFrames(2);
    InjectAnimationEvent(car, "Event_ForcePreparationFinish");
    EXPECT_EQ((std::vector<std::string>{"begin " + car->ToString(), "end " + car->ToString(), "Skill activate"}),
              trace.Take());
    // Stepping past the original five seconds shows that the abandoned wait does not activate the
    // skill a second time.
    StepSeconds(5.5f);
    EXPECT_TRUE(trace.Take().empty());
}

// The first cast would finish at 1.0 s and the second, made at 0.5 s, at 1.5 s. Nothing has
// activated by 1.2 s, so the first completion was dropped, and by 1.6 s there is exactly one
// activation.
TEST_F(CarAbilityTest, ASecondCastRestartsTheChainAndDropsTheFirstCompletion) {
    BuildCombatArena();
    Car* car = PlaceWithSpecial(true, {Block(T::WAIT_REALTIME, 1.0f)}, 200.0f);
    SpecialOf(car)->Cast(false);
    StepSeconds(0.5f);
    // The first cast has spent energy, so it is set to full again or the second one could be
    // refused.
    car->SetEnergy(100.0f);
    SpecialOf(car)->Cast(false);
    StepSeconds(0.7f);
    EXPECT_EQ(0, std::count(trace.Entries().begin(), trace.Entries().end(), "Skill activate"));
    StepSeconds(0.4f);
    EXPECT_EQ(1, std::count(trace.Entries().begin(), trace.Entries().end(), "Skill activate"));
}

// With this setting on, an enemy's skill activates inside Cast and raises no begin or end event.
// The animation block still sets its trigger, and the three frames afterwards show that the chain
// does not activate the skill again.
TEST_F(CarAbilityTest, AnEnemyWithoutPreparationActivatesAtOnceAndStillPlaysItsClip) {
    settings.ignoreSkillPreparationForEnemies = true;
    BuildCombatArena();
    Car* enemy = PlaceWithSpecial(false, {Block(T::START_ANIMATION, 0, "Special"), Block(T::WAIT_FOR_ANIMATION_TO_FINISH, 0, "Special")});
    ASSERT_TRUE(SpecialOf(enemy)->Cast(false));
    EXPECT_EQ(std::vector<std::string>{"Skill activate"}, trace.Take());
    EXPECT_FALSE(SpecialOf(enemy)->IsPreparing());
    EXPECT_TRUE(enemy->Animation()->CarAnimator()->GetBool("Special"));
    StepFrames(3);
    EXPECT_TRUE(trace.Take().empty());
}

TEST_F(CarAbilityTest, AnEnemyPreparesWhenTheSettingIsOff) {
    settings.ignoreSkillPreparationForEnemies = false;
    BuildCombatArena();
    Car* enemy = PlaceWithSpecial(false, {});
    SpecialOf(enemy)->Cast(false);
    Step();
    EXPECT_EQ((std::vector<std::string>{"begin " + enemy->ToString(), "end " + enemy->ToString(), "Skill activate"}),
              trace.Take());
}

// The last argument decides whether a scaled WAIT is worth a warning: with true it is, with false
// it is not. A name made only of spaces counts as unnamed. Blocks are numbered from 0, so the
// second block is reported as block 1.
TEST_F(CarAbilityTest, TheLoadCheckRefusesAWaitForAnUnnamedAnimation) {
    const auto ok = CheckPreparationChain("S", {Block(T::WAIT_REALTIME, 1), Block(T::WAIT_FOR_ANIMATION_TO_FINISH, 0, "A")}, true);
    EXPECT_FALSE(ok.Refused());
    EXPECT_TRUE(ok.warnings.empty());
    const auto enemyWait = CheckPreparationChain("S", {Block(T::WAIT, 1)}, false);
    EXPECT_TRUE(enemyWait.warnings.empty());
    const auto bad = CheckPreparationChain("S", {Block(T::WAIT, 1), Block(T::WAIT_FOR_ANIMATION_TO_FINISH, 0, " ")}, true);
    EXPECT_EQ(std::vector<std::string>{"CarAbility 'S': preparation block 1 waits for an animation without a state name"},
              bad.errors);
    EXPECT_EQ(1u, bad.warnings.size());

    // A refused chain is played as an empty one: the car is never left preparing.
    BuildCombatArena();
    Car* car = PlaceWithSpecial(true, {Block(T::WAIT_FOR_ANIMATION_TO_FINISH, 0, "")});
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "CarAbility 'Skill': preparation block 0 waits for an animation without a state name; the "
                             "chain is refused"));
    SpecialOf(car)->Cast(false);
    StepFrames(2);
    EXPECT_FALSE(SpecialOf(car)->IsPreparing());
    EXPECT_EQ(1, std::count(trace.Entries().begin(), trace.Entries().end(), "Skill activate"));
}

// Starting from 20, the energy is filled and then spent, which leaves 0 and not a refusal. The
// cast flag is true at once and lasts only until the next update.
TEST_F(CarAbilityTest, ForceCastFillsTheEnergyAndWaitUntilCastSeesTheCast) {
    BuildCombatArena();
    Car* car = PlaceWithSpecial(true, {}, 20.0f);
    SpecialOf(car)->ForceCast();
    EXPECT_FLOAT_EQ(0.0f, car->Energy());
    EXPECT_TRUE(SpecialOf(car)->WasCastLastUpdate());
    Step();
    EXPECT_FALSE(SpecialOf(car)->WasCastLastUpdate());
    EXPECT_EQ(MetaAbilityDamageType::Special, SpecialOf(car)->AbilityDamageType());
    EXPECT_FLOAT_EQ(1.0f, SpecialOf(car)->AbilityDamageMultiplier());
}

// Waits for a cast of the ability and records the frame it saw it in.
class CastWatcher : public Engine::Component {
public:
    TestSupport::Recorder* log = nullptr;
    void Watch(CarAbility* ability) { StartRoutine(Body(ability)); }

private:
    // The routine keeps a bare pointer to the ability and writes to log when it resumes, so log
    // has to be set before the cast happens.
    Engine::Routine Body(CarAbility* ability) {
        co_await ability->WaitUntilCast();
        log->Add("seen cast");
    }
};

TEST_F(CarAbilityTest, WaitUntilCastEndsInTheFrameOfTheCast) {
    BuildCombatArena();
    // The one second wait keeps the activation out of the three frames checked below, so only the
    // begin event and the watcher's entry can appear.
    Car* car = PlaceWithSpecial(true, {Block(T::WAIT_REALTIME, 1.0f)}, 0.0f);
    // The automatic caster needs an opponent it can target, or it would hold the cast back.
    PlaceCombatCar(false, 2);
    trace.Take();
    auto* watcher = Engine::GameObject::Create("Watcher")->AddComponent<CastWatcher>();
    watcher->log = &trace;
    watcher->Watch(SpecialOf(car));
    StepFrames(5);
    EXPECT_TRUE(trace.Take().empty());
    car->SetEnergy(100.0f);
    trace.Take();
    auto* caster = car->GetGameObject()->AddComponent<CarAbilityAutoCaster>();
    // Without a delay the cast happens within the few frames that follow.
    caster->m_delayBeforeCastingSkill = 0.0f;
    settingsManager->Data()->allyAutoAbilityUsage = true;
    match.autoPlay = true;
    StepFrames(3);
    const auto entries = trace.Take();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("begin " + car->ToString(), entries[0]);
    EXPECT_EQ("seen cast", entries[1]);
}

// Compares the number of listeners before the car exists, while it lives and after both parts are
// destroyed. A listener left behind would be called on a dead object.
TEST_F(CarAbilityTest, AbilitiesAndCastersLeaveTheBusWhenDestroyed) {
    BuildCombatArena();
    const std::size_t idleBefore = bus->OnCarEnterIdle.Count();
    const std::size_t fullBefore = bus->OnCarFullEnergy.Count();
    Car* car = PlaceWithSpecial(true, {});
    auto* caster = car->GetGameObject()->AddComponent<CarAbilityAutoCaster>();
    StepFrames(3);
    ASSERT_TRUE(caster->Initialized());
    EXPECT_EQ(idleBefore + 1, bus->OnCarEnterIdle.Count());
    EXPECT_EQ(fullBefore + 1, bus->OnCarFullEnergy.Count());
    Engine::Object::Destroy(SpecialOf(car)->GetGameObject());
    Engine::Object::Destroy(caster);
    // Destroy takes effect with the next frame, so the counts are only read after this Step.
    Step();
    EXPECT_EQ(idleBefore, bus->OnCarEnterIdle.Count());
    EXPECT_EQ(fullBefore, bus->OnCarFullEnergy.Count());
}

}  // namespace
