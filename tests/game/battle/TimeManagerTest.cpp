/*
 * Checks how the time scale moves between normal, slowed and frozen, and how an ally's skill
 * preparation freezes the battle. The first tests call SetState directly and step real time until
 * the transition ends. The later ones send preparation events over the bus and follow the state,
 * the scale, the darkening plane and each car's fade together. Pauses share the same time scale,
 * so several tests overlap a pause with a transition or a preparation and check which of them
 * holds it.
 */
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "tests/game/support/MatchFixture.h"

namespace {

using namespace ArenaTest;
using State = TimeManagerState;

// One step of real time. Durations are measured in whole steps, so the checks allow 2.5 steps, or
// 25 ms.
constexpr float kTick = 0.01f;

class TimeManagerTest : public MatchFixture {
protected:
    void SetUp() override { BuildMatch(); }

    // Steps 10 ms frames of real time until the running transition ends; the real seconds it took.
    float RunTransition() {
        float seconds = 0.0f;
        // The limit of 5 s ends the loop even if a transition never does, so the test fails on its
        // result instead of hanging.
        while (time->IsTransitioning() && seconds < 5.0f) {
            Step(kTick);
            seconds += kTick;
        }
        return seconds;
    }
    // Also works for the state already in force: SetState then changes nothing and there is no
    // transition to wait for.
    void Reach(State state) {
        time->SetState(state);
        RunTransition();
        ASSERT_EQ(time->CurrentState(), state);
    }
};

struct StateCase {
    const char* name;
    State from;
    State to;
    float seconds;  // 0: immediate
    float scale;
};

// GoogleTest finds this by name and prints the case's name in a failure instead of its raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

// All six changes between two different states. Those into or out of FROZEN are immediate; only
// the two between NORMAL and SLOWED take time.
const StateCase kStateCases[] = {
    {"NormalToFrozenIsImmediate", State::NORMAL, State::FROZEN, 0.0f, 0.0f},
    {"FrozenToNormalIsImmediate", State::FROZEN, State::NORMAL, 0.0f, 1.0f},
    {"FrozenToSlowedIsImmediate", State::FROZEN, State::SLOWED, 0.0f, 0.25f},
    {"SlowedToFrozenIsImmediate", State::SLOWED, State::FROZEN, 0.0f, 0.0f},
    {"NormalToSlowedTakesAQuarterSecond", State::NORMAL, State::SLOWED, 0.25f, 0.25f},
    {"SlowedToNormalTakesAQuarterSecond", State::SLOWED, State::NORMAL, 0.25f, 1.0f},
};

class TimeManagerStateTest : public TimeManagerTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(TimeManagerStateTest, ChangesTheScaleAtOnceOrOverRealTime) {
    const StateCase& c = GetParam();
    Reach(c.from);
    EXPECT_TRUE(time->SetState(c.to));
    if (c.seconds == 0.0f) {
        EXPECT_FALSE(time->IsTransitioning());
        EXPECT_EQ(time->CurrentState(), c.to);
        EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), c.scale);
        return;
    }
    EXPECT_TRUE(time->IsTransitioning());
    // Until the transition completes the state is the one it left.
    EXPECT_EQ(time->CurrentState(), c.from);
    EXPECT_NEAR(RunTransition(), c.seconds, 2.5f * kTick);
    EXPECT_EQ(time->CurrentState(), c.to);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), c.scale);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeManagerStateTest, ::testing::ValuesIn(kStateCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TimeManagerTest, RequestForTheStateInForceChangesNothing) {
    // A scale that belongs to no state: had the request been carried out, it would have been set
    // back to 1.
    Engine::Time::SetTimeScale(0.6f);
    EXPECT_FALSE(time->SetState(State::NORMAL));
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.6f);
    EXPECT_TRUE(time->SetState(State::SLOWED));
    // The slowing has only begun and the state is still NORMAL, so the refusal shows that the
    // target of a running transition counts too.
    EXPECT_FALSE(time->SetState(State::SLOWED));
}

TEST_F(TimeManagerTest, NormalRequestDuringSlowingJumpsBackAtOnce) {
    time->SetState(State::SLOWED);
    StepSeconds(0.1f, kTick);
    EXPECT_LT(Engine::Time::TimeScale(), 1.0f);
    EXPECT_GT(Engine::Time::TimeScale(), 0.25f);
    // Accepted although CurrentState is still NORMAL, because a transition away from it is
    // running.
    EXPECT_TRUE(time->SetState(State::NORMAL));
    EXPECT_FALSE(time->IsTransitioning());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    // Longer than the whole 0.25 s transition, so an abandoned one that still wrote the scale
    // would show here.
    StepSeconds(0.3f, kTick);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(time->CurrentState(), State::NORMAL);
}

TEST_F(TimeManagerTest, ScaleAlreadyPartWayArrivesSooner) {
    // Halfway from 1 to 0.25: 0.375 of the 0.75 is left, and so half of the 0.25 s.
    Engine::Time::SetTimeScale(0.625f);
    time->SetState(State::SLOWED);
    EXPECT_NEAR(RunTransition(), 0.125f, 2.5f * kTick);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.25f);
}

TEST_F(TimeManagerTest, TransitionUnderACompletePauseTakesHoldWhenThePauseEnds) {
    match->Pause(true, false, true);
    time->SetState(State::SLOWED);
    // The transition runs on real time even under the pause and changes the state, but the scale
    // stays 0 until Unpause applies the new state's 0.25.
    EXPECT_NEAR(RunTransition(), 0.25f, 2.5f * kTick);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(time->CurrentState(), State::SLOWED);
    match->Unpause(true);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.25f);
}

TEST_F(TimeManagerTest, EndOfSkillTargetingReturnsToNormalUnlessFrozen) {
    Reach(State::SLOWED);
    time->OnSkillTargetingEnded();
    EXPECT_NEAR(RunTransition(), 0.25f, 2.5f * kTick);
    EXPECT_EQ(time->CurrentState(), State::NORMAL);

    Reach(State::FROZEN);
    time->OnSkillTargetingEnded();
    EXPECT_EQ(time->CurrentState(), State::FROZEN);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
}

// Two allies and an enemy; the bus reports their special preparations.
class TimeManagerPreparationTest : public TimeManagerTest {
protected:
    // The match must exist before events can be recorded and cars spawned. The last Take drops the
    // lines from spawning, so each test starts with an empty trace.
    void SetUp() override {
        TimeManagerTest::SetUp();
        RecordMatchEvents();
        a = Spawn(true);
        b = Spawn(true);
        enemy = Spawn(false);
        trace.Take();
    }
    // Only the event is sent; the car itself does not run a skill. A test therefore has to pair
    // Begin and End itself.
    void Begin(Car* car) { bus->EmitOnCarBeginSkillPreparation(car); }
    void End(Car* car) { bus->EmitOnCarEndSkillPreparation(car); }
    Engine::Color PlaneColor() { return plane->Material()->MainColor(); }
    bool PlaneShown() { return plane->GetGameObject()->ActiveSelf(); }
    void ExpectRunningNormally() {
        EXPECT_EQ(time->CurrentState(), State::NORMAL);
        EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
        EXPECT_EQ(time->LastPreparingCar(), nullptr);
        for (Car* car : match->AllCars()) EXPECT_FALSE(AnimatesOnRealTime(car)) << car->ToString();
    }

    Car* a = nullptr;
    Car* b = nullptr;
    Car* enemy = nullptr;
};

class TwoPreparingAlliesTest : public TimeManagerPreparationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TwoPreparingAlliesTest, BattleStaysFrozenUntilTheLatestPreparationEnds) {
    // The parameter decides who is spared from fading: only the latest preparing car, or every car
    // still preparing.
    time->m_excludeOnlyLatestCar = GetParam();
    Begin(a);
    EXPECT_EQ(time->CurrentState(), State::FROZEN);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(time->LastPreparingCar(), a);
    EXPECT_TRUE(AnimatesOnRealTime(a));
    EXPECT_FALSE(AnimatesOnRealTime(b));
    EXPECT_TRUE(PlaneShown());
    EXPECT_FALSE(FadeOf(a)->faded);
    EXPECT_TRUE(FadeOf(b)->faded);
    EXPECT_TRUE(FadeOf(enemy)->faded);
    EXPECT_TRUE(FadeOf(a)->unscaled);
    EXPECT_FALSE(FadeOf(b)->unscaled);
    // The plane darkens over 0.2 s of real time, the time scale being 0.
    StepSeconds(0.1f, kTick);
    EXPECT_GT(PlaneColor().a, 0.0f);
    EXPECT_LT(PlaneColor().a, 0.68f);
    StepSeconds(0.12f, kTick);
    EXPECT_FLOAT_EQ(PlaneColor().a, 0.68f);

    // The second preparation takes over the real-time animation in both modes. Only whether the
    // first car now fades depends on the parameter.
    Begin(b);
    EXPECT_EQ(time->LastPreparingCar(), b);
    EXPECT_TRUE(AnimatesOnRealTime(b));
    EXPECT_FALSE(AnimatesOnRealTime(a));
    EXPECT_FALSE(FadeOf(b)->faded);
    EXPECT_EQ(FadeOf(a)->faded, GetParam());
    EXPECT_TRUE(FadeOf(enemy)->faded);
    EXPECT_TRUE(FadeOf(b)->unscaled);
    EXPECT_FALSE(FadeOf(a)->unscaled);

    End(a);
    // Time for any delayed release to show: the end of the earlier preparation must not lift the
    // freeze.
    StepSeconds(0.3f, kTick);
    EXPECT_EQ(time->CurrentState(), State::FROZEN);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(time->LastPreparingCar(), b);
    EXPECT_TRUE(PlaneShown());

    End(b);
    // Checked without a step in between, so time is back to normal at once, while the plane still
    // needs its 0.2 s to fade out.
    ExpectRunningNormally();
    EXPECT_TRUE(time->ExcludedCars().empty());
    StepSeconds(0.22f, kTick);
    EXPECT_FALSE(PlaneShown());
    EXPECT_FLOAT_EQ(PlaneColor().a, 0.0f);
    for (Car* car : {a, b, enemy}) {
        EXPECT_FALSE(FadeOf(car)->faded) << car->ToString();
        EXPECT_FALSE(FadeOf(car)->unscaled) << car->ToString();
    }
}

INSTANTIATE_TEST_SUITE_P(ExcludeOnlyLatest, TwoPreparingAlliesTest, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "LatestOnly" : "EveryPreparing"); });

TEST_F(TimeManagerPreparationTest, EnemyPreparationChangesNothing) {
    Begin(enemy);
    ExpectRunningNormally();
    EXPECT_FALSE(PlaneShown());
    // No fade call was made at all, not even one that leaves the car as it was.
    EXPECT_EQ(FadeOf(a)->calls, 0);
}

TEST_F(TimeManagerPreparationTest, PauseWithoutWindowEndsBeforeTheBattleFreezes) {
    // The second round relies on the first having returned to normal time. The recorded flag shows
    // that the pause is ended in the same form it was begun.
    for (bool complete : {false, true}) {
        match->Pause(complete, false, true);
        trace.Take();
        Begin(a);
        EXPECT_EQ(trace.Take(), std::vector<std::string>{std::string("unpaused ") + (complete ? "true" : "false")});
        EXPECT_FALSE(match->IsPaused());
        EXPECT_EQ(time->CurrentState(), State::FROZEN);
        EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
        End(a);
        ExpectRunningNormally();
    }
}

TEST_F(TimeManagerPreparationTest, PreparationNeverEndsAPauseWhoseWindowIsOpen) {
    match->Pause(true, true, true);
    trace.Take();
    Begin(a);
    EXPECT_EQ(trace.Take(), std::vector<std::string>{});
    // The pause is left as it was, yet the state beneath it already changes to FROZEN.
    EXPECT_EQ(match->PauseLevel(), 2);
    EXPECT_TRUE(window->open);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(time->CurrentState(), State::FROZEN);

    // Closing the window resumes into the freeze, which the preparation's end lifts.
    window->Close();
    EXPECT_FALSE(match->IsPaused());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    StepSeconds(0.2f, kTick);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    End(a);
    ExpectRunningNormally();
}

TEST_F(TimeManagerPreparationTest, PreparationEndingUnderThePauseWindowResumesIntoNormalTime) {
    match->Pause(true, true, true);
    Begin(a);
    End(a);
    // The state has gone to FROZEN and back, but the scale belongs to the pause until its window
    // closes.
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    window->Close();
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(time->CurrentState(), State::NORMAL);
}

enum class Removal { Dies, Destroyed, DestroyedAtOnce };

class PreparingCarGoneTest : public TimeManagerPreparationTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(PreparingCarGoneTest, FreezeEndsWhenThePreparingCarIsGone) {
    Begin(a);
    ASSERT_EQ(Engine::Time::TimeScale(), 0.0f);
    switch (GetParam()) {
        case Removal::Dies: a->Die(); break;
        case Removal::Destroyed: Engine::Object::Destroy(a->Container()->GetGameObject()); break;
        case Removal::DestroyedAtOnce: Engine::Object::DestroyImmediate(a->Container()->GetGameObject()); break;
    }
    // Destroy acts only as frames are stepped, so each way of removal gets two frames. The car a
    // may no longer exist from here on, so the checks use only b.
    StepFrames(2, kTick);
    ExpectRunningNormally();
    EXPECT_EQ(match->AllyCars(), std::vector<Car*>{b});
    // A later preparation freezes the battle again.
    Begin(b);
    StepFrames(2, kTick);
    EXPECT_EQ(time->CurrentState(), State::FROZEN);
}

INSTANTIATE_TEST_SUITE_P(Removals, PreparingCarGoneTest,
                         ::testing::Values(Removal::Dies, Removal::Destroyed, Removal::DestroyedAtOnce),
                         [](const auto& p) {
                             switch (p.param) {
                                 case Removal::Dies: return std::string("Dies");
                                 case Removal::Destroyed: return std::string("Destroyed");
                                 case Removal::DestroyedAtOnce: return std::string("DestroyedAtOnce");
                             }
                             // Reached by no listed value; it gives the function a return on every
                             // path.
                             return std::string();
                         });

TEST_F(TimeManagerPreparationTest, AnEarlierPreparingAllyDyingKeepsTheFreeze) {
    Begin(a);
    Begin(b);
    a->Die();
    StepFrames(2, kTick);
    EXPECT_EQ(time->CurrentState(), State::FROZEN);
    EXPECT_EQ(time->LastPreparingCar(), b);
    // The dead car must leave this list as well, not only lose its place as the latest.
    EXPECT_EQ(time->ExcludedCars(), std::vector<Car*>{b});
}

TEST_F(TimeManagerPreparationTest, MatchEndReturnsToNormalTime) {
    Begin(a);
    // No End is sent and no frame stepped: ending the match lifts the freeze by itself, within the
    // call.
    match->SkipMatch(true);
    EXPECT_EQ(time->CurrentState(), State::NORMAL);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
}

}  // namespace
