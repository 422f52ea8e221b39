/*
 * Runs coroutines on a component and checks when they resume, end or are stopped. The fixture's
 * host writes to the same trace from LateUpdate as the routine bodies do, so the order of the
 * strings shows where in a frame a routine ran. A test starts a routine, steps frames and takes
 * the trace; taking or clearing it empties it, so the next comparison covers just what happened
 * since.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "support/EngineTest.h"
#include "support/Recorder.h"

using namespace Engine;
using TestSupport::Recorder;

namespace {

class Host : public Component {
public:
    void LateUpdate() override { trace->Add("LateUpdate"); }
    Recorder* trace = nullptr;
};

class RoutineTest : public TestSupport::EngineTest {
protected:
    RoutineTest() {
        host = GameObject::Create("Host")->AddComponent<Host>();
        // LateUpdate follows this pointer without a check, so it has to be set before the first
        // frame is stepped.
        host->trace = &trace;
    }
    Recorder trace;
    Host* host;
};

// The coroutine keeps a reference to the recorder, not a copy, so the recorder must outlive the
// routine.
Routine Steps(Recorder& trace) {
    trace.Add("step 1");
    co_await NextFrame();
    trace.Add("step 2");
    co_await NextFrame();
    trace.Add("step 3");
}

Routine Inner(Recorder& trace) {
    trace.Add("inner begins");
    co_await NextFrame();
    trace.Add("inner ends");
}

Routine Outer(Recorder& trace) {
    trace.Add("outer begins");
    co_await Inner(trace);
    trace.Add("outer resumes");
}

Routine Waits(Recorder& trace, bool realtime, float seconds) {
    if (realtime)
        co_await WaitForSecondsRealtime(seconds);
    else
        co_await WaitForSeconds(seconds);
    trace.Add(realtime ? "real" : "scaled");
}

Routine EndOfFrame(Recorder& trace) {
    co_await WaitForEndOfFrame();
    trace.Add("end of frame");
}

Routine ThrowsAfterAFrame(Recorder& trace) {
    co_await NextFrame();
    trace.Add("about to throw");
    throw std::runtime_error("routine failed");
}

Routine NestedThrow(Recorder& trace) {
    try {
        co_await ThrowsAfterAFrame(trace);
    } catch (const std::runtime_error& e) {
        trace.Add(std::string("caught ") + e.what());
    }
}

Routine Yields() {
    co_yield 1;
    co_yield std::string("two");
}

}  // namespace

TEST_F(RoutineTest, FirstStepRunsInsideStartAndLaterStepsOncePerFrame) {
    host->StartRoutine(Steps(trace));
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"step 1"}));
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"step 2", "LateUpdate"}));
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"step 3", "LateUpdate"}));
    EXPECT_EQ(runtime.RoutineCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterResumes) {
    RoutineHandle h = host->StartRoutine(Outer(trace));
    // The inner routine starts inside the co_await, so both openings are recorded before a frame
    // is stepped.
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"outer begins", "inner begins"}));
    EXPECT_TRUE(h.IsRunning());
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"inner ends", "outer resumes", "LateUpdate"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, ScaledWaitStandsStillAtTimeScaleZeroWhileRealtimeWaitRuns) {
    host->StartRoutine(Waits(trace, false, 0.5f));
    host->StartRoutine(Waits(trace, true, 0.5f));
    Time::SetTimeScale(0.0f);
    // Two seconds pass at scale 0: enough for the 0.5 second realtime wait, while the scaled wait
    // gains nothing. The later 0.6 seconds at scale 1 then complete it.
    StepSeconds(2.0f);
    auto seen = trace.Take();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "real"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "scaled"), 0);
    Time::SetTimeScale(1.0f);
    StepSeconds(0.6f);
    seen = trace.Take();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "scaled"), 1);
}

TEST_F(RoutineTest, EndOfFrameRoutinesRunAfterLateUpdate) {
    host->StartRoutine(EndOfFrame(trace));
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"LateUpdate", "end of frame"}));
}

TEST_F(RoutineTest, WaitUntilChecksAtOnceThenOncePerFrame) {
    bool flag = true;
    int resumed = 0;
    // A coroutine lambda reaches its captures through the closure object, so the closure is a
    // named local that is still alive when later frames resume the routine.
    auto body = [&]() -> Routine {
        WaitUntil first([&] { return flag; });
        co_await first;
        ++resumed;
        flag = false;
        WaitUntil second([&] { return flag; });
        co_await second;
        ++resumed;
    };
    host->StartRoutine(body());
    EXPECT_EQ(resumed, 1) << "a condition already true does not wait";
    StepFrames(3);
    EXPECT_EQ(resumed, 1);
    flag = true;
    Step();
    EXPECT_EQ(resumed, 2);
}

TEST_F(RoutineTest, RoutineDiesWithItsOwnerAndOnDeactivation) {
    auto* other = GameObject::Create("Other")->AddComponent<Host>();
    other->trace = &trace;
    RoutineHandle onDeactivated = host->StartRoutine(Steps(trace));
    RoutineHandle onDestroyed = other->StartRoutine(Steps(trace));
    // Both routines recorded "step 1" inside StartRoutine. With that cleared, any later entry
    // would have to come from a routine or host that should have stopped.
    trace.Clear();
    host->GetGameObject()->SetActive(false);
    GameObject::DestroyImmediate(other->GetGameObject());
    EXPECT_FALSE(onDeactivated.IsRunning());
    EXPECT_FALSE(onDestroyed.IsRunning());
    StepFrames(3);
    EXPECT_TRUE(trace.Take().empty());
}

TEST_F(RoutineTest, StopByHandleEndsOnlyThatRoutine) {
    RoutineHandle first = host->StartRoutine(Steps(trace));
    // A wait of zero seconds still gives up the current frame: "scaled" arrives after the trace is
    // cleared, not inside StartRoutine.
    RoutineHandle second = host->StartRoutine(Waits(trace, false, 0.0f));
    host->StopRoutine(first);
    trace.Clear();
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"scaled", "LateUpdate"}));
    EXPECT_FALSE(first.IsRunning());
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineOrReachesTheAwaitingOne) {
    RoutineHandle h = host->StartRoutine(ThrowsAfterAFrame(trace));
    Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Routine ended by an exception: routine failed"});
    trace.Clear();
    // Here the exception surfaces at the co_await inside the outer routine's try block, so that
    // routine catches it and runs on to its end in the same frame.
    host->StartRoutine(NestedThrow(trace));
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"about to throw", "caught routine failed", "LateUpdate"}));
}

TEST_F(RoutineTest, YieldedValuesReachTheHandleAndTheObserver) {
    RoutineHandle h = host->StartRoutine(Yields());
    EXPECT_EQ(std::any_cast<int>(h.LastYield()), 1);
    Step();
    EXPECT_EQ(std::any_cast<std::string>(h.LastYield()), "two");
    // The routine is still suspended at its last co_yield, so it takes one more frame to run off
    // its end.
    Step();
    EXPECT_FALSE(h.IsRunning());

    std::vector<std::string> seen;
    RoutineHandle observed = host->StartRoutine(Yields(), [&](const std::any& v) {
        seen.push_back(v.type() == typeid(int) ? "int" : "other");
        return false;
    });
    EXPECT_FALSE(observed.IsRunning()) << "an observer returning false ends the routine at once";
    EXPECT_EQ(seen, std::vector<std::string>{"int"});
}

TEST_F(RoutineTest, AwaitingAStartedRoutineWaitsForItsEnd) {
    RoutineHandle worker = host->StartRoutine(Steps(trace));
    auto waiter = [&]() -> Routine {
        co_await worker;
        trace.Add("worker done");
    };
    host->StartRoutine(waiter());
    trace.Clear();
    StepFrames(3);
    auto seen = trace.Take();
    auto done = std::find(seen.begin(), seen.end(), "worker done");
    auto last = std::find(seen.begin(), seen.end(), "step 3");
    ASSERT_NE(done, seen.end());
    // Both iterators point into one vector, so the smaller one is the earlier entry. A missing
    // "step 3" fails as well, since last would then be the end iterator.
    EXPECT_LT(last, done);
}
