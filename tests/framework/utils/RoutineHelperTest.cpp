/*
 * Drives the routine helpers frame by frame and checks when their callbacks run: after a delay,
 * once a condition holds, during an animation, or at the end of a frame. A small component hosts
 * the routines, and time moves only when a test steps it, so everything before the first step
 * happens inside StartRoutine itself. The last tests cover the wrapper that runs a routine and
 * keeps the latest value it yielded, treating a yielded exception as its end.
 */
#include <gtest/gtest.h>

#include <any>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/utils/RoutineHelper.h"
#include "framework/utils/RoutineWithResult.h"
#include "support/EngineTest.h"
#include "support/Recorder.h"

using Engine::GameObject;
using Engine::Time;
using TestSupport::Recorder;
using VL::Utils::RoutineHelper;
using VL::Utils::RoutineWithResult;
using VL::Utils::ScriptComponentExtensions;

namespace RoutineHelperTests {

// Has no behaviour of its own; routines need a component to run on and stop with it.
class Host : public Engine::Component {};

// Starts an end-of-frame callback from its update and records its late step.
class FrameProbe : public Engine::Component {
public:
    void Update() override {
        // Update and LateUpdate run each frame, so these flags keep the trace to one entry per
        // step however many frames pass.
        if (started) return;
        started = true;
        trace->Add("update");
        StartRoutine(RoutineHelper::RunOnEndOfFrame([this] { trace->Add("end of frame"); }));
    }
    void LateUpdate() override {
        if (!lateSeen) trace->Add("late");
        lateSeen = true;
    }
    Recorder* trace = nullptr;
    bool started = false;
    bool lateSeen = false;
};

class RoutineHelperTest : public TestSupport::EngineTest {
protected:
    void SetUp() override { host = GameObject::Create("Host")->AddComponent<Host>(); }
    std::function<void()> Count() {
        // The callback refers to the fixture, so it can be handed to several routines and they all
        // add to the same counter.
        return [this] { ++calls; };
    }
    Host* host = nullptr;
    int calls = 0;
};

TEST_F(RoutineHelperTest, DelayedActionWithoutDelayRunsInsideTheStart) {
    // A delay of zero or less does not wait for a frame: the count is already up when StartRoutine
    // returns, with scaled and with real time alike.
    host->StartRoutine(RoutineHelper::DelayedAction(Count(), 0.0f, false));
    EXPECT_EQ(calls, 1);
    host->StartRoutine(RoutineHelper::DelayedAction(Count(), -1.0f, true));
    EXPECT_EQ(calls, 2);
}

TEST_F(RoutineHelperTest, DelayedActionWaitsScaledOrRealSeconds) {
    host->StartRoutine(RoutineHelper::DelayedAction(Count(), 1.0f, false));
    // The steps total 0.9 s and then 1.05 s, leaving a margin on both sides of the 1 s delay,
    // because time moves in whole frames.
    StepSeconds(0.9f);
    EXPECT_EQ(calls, 0);
    StepSeconds(0.15f);
    EXPECT_EQ(calls, 1);
    // A further 2 s shows that the action runs once and is not repeated.
    StepSeconds(2.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineHelperTest, DelayedActionAtTimeScaleZeroWaitsOnlyForRealTime) {
    // Scaled time stands still from here on, so the scaled delay cannot elapse however many frames
    // follow.
    Time::SetTimeScale(0.0f);
    int scaled = 0;
    int unscaled = 0;
    host->StartRoutine(RoutineHelper::DelayedAction([&] { ++scaled; }, 1.0f, false));
    host->StartRoutine(RoutineHelper::DelayedAction([&] { ++unscaled; }, 1.0f, true));
    StepSeconds(0.9f);
    EXPECT_EQ(unscaled, 0);
    StepSeconds(0.15f);
    EXPECT_EQ(unscaled, 1);
    StepSeconds(5.0f);
    EXPECT_EQ(scaled, 0);
}

TEST_F(RoutineHelperTest, DelayedActionOnConditionRunsInTheFirstFrameItHolds) {
    // The condition is first asked while the routine starts, so one that already holds needs no
    // frame.
    host->StartRoutine(RoutineHelper::DelayedAction(Count(), [] { return true; }));
    EXPECT_EQ(calls, 1);

    int asked = 0;
    // Asked once at the start and once per frame after that: the second answer is still false, and
    // the third, after two frames, is true. Once it has run, the condition is not asked again.
    host->StartRoutine(RoutineHelper::DelayedAction(Count(), [&] { return ++asked >= 3; }));
    EXPECT_EQ(asked, 1);
    StepFrames(1);
    EXPECT_EQ(calls, 1);
    StepFrames(1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(asked, 3);
    StepFrames(3);
    EXPECT_EQ(asked, 3);
}

TEST_F(RoutineHelperTest, EmptyCallbackOrConditionDoesNothing) {
    // With nothing to call or nothing to ask, each routine is already finished when StartRoutine
    // returns, rather than waiting for something that cannot happen.
    auto a = host->StartRoutine(RoutineHelper::DelayedAction(Count(), std::function<bool()>()));
    auto b = host->StartRoutine(RoutineHelper::DelayedAction(nullptr, [] { return true; }));
    auto c = host->StartRoutine(RoutineHelper::DelayedAction(nullptr, 1.0f, false));
    auto d = host->StartRoutine(RoutineHelper::RunOnEndOfFrame(nullptr));
    auto e = host->StartRoutine(RoutineHelper::AnimateInTime(1.0f, nullptr));
    // This is checked before any frame is stepped, so even the variants with a duration must end
    // inside the start.
    for (const auto& h : {a, b, c, d, e}) EXPECT_FALSE(h.IsRunning());
    StepFrames(3);
    EXPECT_EQ(calls, 0);
}

TEST_F(RoutineHelperTest, StoppedOrOrphanedRoutineNeverCallsBack) {
    auto stopped = host->StartRoutine(RoutineHelper::DelayedAction(Count(), 0.5f, false));
    host->StopRoutine(stopped);
    Host* doomed = GameObject::Create("Doomed")->AddComponent<Host>();
    doomed->StartRoutine(RoutineHelper::DelayedAction(Count(), 0.5f, true));
    // Destroying the object ends the routines of its components, including one that waits for real
    // time.
    Engine::Object::Destroy(doomed->GetGameObject());
    StepSeconds(1.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(RoutineHelperTest, AnimateInTimeReportsRisingProgressThenExactlyOne) {
    std::vector<float> reported;
    auto routine = host->StartRoutine(RoutineHelper::AnimateInTime(0.5f, [&](float p) { reported.push_back(p); }));
    // The start itself reports nothing; progress begins with the first frame after it.
    EXPECT_TRUE(reported.empty());
    StepSeconds(1.0f);
    EXPECT_FALSE(routine.IsRunning());
    // Half a second at about 1/60 s per frame makes 30 reports; the bounds allow for rounding at
    // either end.
    ASSERT_GE(reported.size(), 29u);
    ASSERT_LE(reported.size(), 32u);
    EXPECT_EQ(reported.back(), 1.0f);
    for (std::size_t i = 0; i + 1 < reported.size(); ++i) {
        // Everything before the last report lies strictly between 0 and 1, so the exact 1 comes
        // once and closes the sequence.
        EXPECT_GT(reported[i], 0.0f);
        EXPECT_LT(reported[i], 1.0f);
        if (i > 0) {
            EXPECT_GT(reported[i], reported[i - 1]);
        }
    }
}

// How long the program has run does not change how an animation plays: begun after an hour of
// frames it reports the very same progress, frame by frame, as begun at once (the clock's
// readings are not rounded to single precision before they are subtracted).
TEST_F(RoutineHelperTest, AnimateInTimePlaysTheSameWhateverTheClockReadsWhenItBegins) {
    constexpr float frame = 1.0f / 30.0f;
    const auto play = [&] {
        std::vector<float> reported;
        auto routine = host->StartRoutine(RoutineHelper::AnimateInTime(0.5f, [&](float p) { reported.push_back(p); }));
        // At 30 frames per second the animation needs about 15 frames; the limit of 40 keeps a
        // routine that does not finish from looping for ever.
        for (int i = 0; i < 40 && routine.IsRunning(); ++i) Step(frame);
        // The callback writes into a local list, so the routine has to be over before this
        // function returns.
        EXPECT_FALSE(routine.IsRunning());
        return reported;
    };
    const std::vector<float> atOnce = play();
    ASSERT_FALSE(atOnce.empty());
    // At 1/30 s per frame, 6000 frames are 200 s and 108000 frames are an hour. The steps add up,
    // so the last run begins later still.
    for (const int framesBefore : {6'000, 108'000}) {
        StepFrames(framesBefore, frame);
        EXPECT_EQ(play(), atOnce) << "begun at " << Time::ScaledTimeAsDouble() << " s";
    }
}

TEST_F(RoutineHelperTest, AnimateInTimeStandsStillAtTimeScaleZero) {
    std::vector<float> reported;
    host->StartRoutine(RoutineHelper::AnimateInTime(0.5f, [&](float p) { reported.push_back(p); }));
    Time::SetTimeScale(0.0f);
    StepFrames(5);
    // The callback still runs every frame while time stands still; each of the five reports is
    // zero.
    EXPECT_EQ(reported, std::vector<float>(5, 0.0f));
    Time::SetTimeScale(1.0f);
    StepSeconds(0.6f);
    EXPECT_EQ(reported.back(), 1.0f);
    EXPECT_GT(reported[5], 0.0f);
}

TEST_F(RoutineHelperTest, AnimateInTimeWithoutDurationReportsOneAfterAFrame) {
    std::vector<float> reported;
    host->StartRoutine(RoutineHelper::AnimateInTime(0.0f, [&](float p) { reported.push_back(p); }));
    EXPECT_TRUE(reported.empty());
    StepFrames(3);
    // A zero duration skips the rising part and reports 1 once, but still not inside the start.
    EXPECT_EQ(reported, std::vector<float>{1.0f});
}

TEST_F(RoutineHelperTest, RunOnEndOfFrameCallsAfterTheLateStep) {
    Recorder trace;
    auto* probe = GameObject::Create("Probe")->AddComponent<FrameProbe>();
    // The trace is attached after the component is created, which is early enough because its
    // first Update runs in the first stepped frame.
    probe->trace = &trace;
    StepFrames(2);
    EXPECT_EQ(trace.Entries(), (std::vector<std::string>{"update", "late", "end of frame"}));
}

// The flag is held by reference inside the suspended routine, so the caller's variable must
// outlive it.
Engine::Routine YieldTwoValues(bool& finished) {
    co_yield 1;
    co_await Engine::WaitForSeconds(0.5f);
    co_yield 2;
    finished = true;
}

Engine::Routine YieldThenFail(bool& resumed) {
    co_yield 1;
    // An exception yielded as a value is the last thing the wrapper accepts: it does not resume
    // the routine, so the lines below are not reached.
    co_yield std::make_exception_ptr(std::runtime_error("offline"));
    resumed = true;
    co_yield 3;
}

Engine::Routine NeverYield() { co_await Engine::NextFrame(); }

TEST_F(RoutineHelperTest, RoutineWithResultKeepsTheLastYield) {
    bool finished = false;
    RoutineWithResult wrapper = ScriptComponentExtensions::StartRoutineWithResult(host, YieldTwoValues(finished));
    // The first value is there without stepping a frame, as the routine runs up to its first yield
    // while starting.
    ASSERT_TRUE(wrapper.result().has_value());
    EXPECT_EQ(std::any_cast<int>(wrapper.result()), 1);
    EXPECT_TRUE(wrapper.routine().IsRunning());
    // The routine is still inside its half-second wait, so the earlier value stays available; the
    // next step carries it past the second yield.
    StepSeconds(0.3f);
    EXPECT_EQ(std::any_cast<int>(wrapper.result()), 1);
    StepSeconds(1.0f);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(wrapper.routine().IsRunning());
    EXPECT_EQ(std::any_cast<int>(wrapper.result()), 2);
    EXPECT_FALSE(wrapper.HasError());
}

TEST_F(RoutineHelperTest, RoutineWithResultEndsAtAnYieldedError) {
    bool resumed = false;
    // Constructing the wrapper directly starts the routine as well; no separate call is needed.
    RoutineWithResult wrapper(host, YieldThenFail(resumed));
    StepFrames(5);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(wrapper.routine().IsRunning());
    ASSERT_TRUE(wrapper.HasError());
    try {
        // The result holds the exception itself, so rethrowing it gives back the original type and
        // message.
        std::rethrow_exception(std::any_cast<std::exception_ptr>(wrapper.result()));
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "offline");
    }
}

TEST_F(RoutineHelperTest, RoutineWithResultWithoutYieldHasNoResult) {
    RoutineWithResult wrapper(host, NeverYield());
    StepFrames(2);
    EXPECT_FALSE(wrapper.routine().IsRunning());
    EXPECT_FALSE(wrapper.result().has_value());
}

}  // namespace RoutineHelperTests
