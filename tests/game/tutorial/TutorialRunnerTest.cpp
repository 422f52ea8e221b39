/*
 * Checks how the tutorial runner carries its steps through activation, delays, finishing, failure
 * and analytics events. Each test hands StartTutorial a callback that fills the runner with probe
 * steps, then advances frames until a probe reaches the state under test. A probe stays active
 * until the test sets its canFinish, so the test decides when the runner may move on. The probes
 * write to one shared trace, which lets the order of events across steps be compared as a single
 * list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/utils/Development.h"
#include "game/tutorial/GameplayTutorial.h"
#include "game/tutorial/TutorialErrors.h"
#include "game/tutorial/TutorialStep.h"
#include "tests/game/tutorial/TutorialTestSupport.h"

namespace TutorialTests {
namespace {

using Status = TutorialStep::TutorialStepStatus;

class TutorialRunnerTest : public TutorialSceneTest {
protected:
    // The probe keeps a pointer to the fixture's trace, so entries from different probes end up in
    // one sequence.
    ProbeStep* Probe(GameplayTutorial* runner, const std::string& name) {
        ProbeStep* step = AddStep<ProbeStep>(runner, name);
        step->log = &trace;
        return step;
    }
    // The probe of that name, found again after the scene was built.
    static ProbeStep* Find(const std::string& name) {
        // A finishing step's object gets the done mark put before its name, so both forms are
        // compared: Find("Last") finds "Last" and later "[DONE]Last". Without the second form, a
        // test could not look up a step it has just let finish.
        for (ProbeStep* step : Engine::Runtime::Current()->FindObjectsOfType<ProbeStep>(true))
            if (step->GetGameObject()->Name() == name || step->GetGameObject()->Name() == TutorialStep::DonePrefix + name)
                return step;
        // Null means no probe has that name. A test that polls before the scene is sure to hold
        // its probes has to check for this before using the result.
        return nullptr;
    }

    // Entries stand in the order the probes wrote them, such as "Parent activate" and then
    // "[DONE]Parent finish".
    std::vector<std::string> trace;
};

TEST_F(TutorialRunnerTest, StepsRunInHierarchyOrderLeavingOutInactiveObjects) {
    // Child hangs below Parent, and UnderHidden below the inactive Hidden. The expected order is
    // therefore Parent, Child, Last: a parent comes before its children, and an inactive object
    // takes its whole branch out.
    StartTutorial([this](GameplayTutorial* runner) {
        ProbeStep* parent = Probe(runner, "Parent");
        Engine::GameObject::Create("Child", parent->GetTransform())->AddComponent<ProbeStep>()->log = &trace;
        ProbeStep* hidden = Probe(runner, "Hidden");
        Engine::GameObject::Create("UnderHidden", hidden->GetTransform())->AddComponent<ProbeStep>()->log = &trace;
        hidden->GetGameObject()->SetActive(false);
        Probe(runner, "Last");
    });
    ASSERT_TRUE(RunUntil([] { return Find("Parent") && Find("Parent")->IsActive(); }));
    std::vector<std::string> names;
    // Parent is active by now and has already left the queue, so only the steps still to come are
    // listed.
    for (const auto& step : Runner()->StepQueue()) names.push_back(step->GetGameObject()->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Child", "Last"}));
    // Numbers count from zero over the steps that take part. Parent holds 0, Child 1 and Last 2,
    // and the hidden branch uses up no number.
    EXPECT_EQ(Find("Child")->NumberInSequence(), 1);
    EXPECT_EQ(Find("Last")->NumberInSequence(), 2);
    for (const char* name : {"Parent", "Child", "Last"}) {
        Find(name)->canFinish = true;
        ASSERT_TRUE(RunUntil([name] { return Find(name)->IsFinished(); }, 1.0f)) << name;
    }
    // A finishing step is renamed before its OnFinish.
    EXPECT_EQ(trace, (std::vector<std::string>{"Parent activate", "[DONE]Parent finish", "Child activate",
                                                "[DONE]Child finish", "Last activate", "[DONE]Last finish"}));
    EXPECT_EQ(Find("Last")->GetGameObject()->Name(), "[DONE]Last");
    EXPECT_TRUE(RunUntil([] { return Runner()->RoutineEnded(); }, 1.0f));
}

TEST_F(TutorialRunnerTest, AStepStartingWithItsPredecessorStartsAFrameLaterAndIsWaitedForWithoutASecondStart) {
    StartTutorial([this](GameplayTutorial* runner) {
        Probe(runner, "First");
        Probe(runner, "Second")->m_canStartWithPrevious = true;
        Probe(runner, "Third");
    });
    ASSERT_TRUE(RunUntil([] { return Find("Second")->IsActive(); }));
    // The exact difference of one frame matters: the second step starts neither in the first one's
    // frame nor only once the first has finished.
    EXPECT_EQ(Find("Second")->activatedFrame, Find("First")->activatedFrame + 1);
    EXPECT_FALSE(Find("Third")->IsActive());
    Find("First")->canFinish = true;
    // Five frames give the runner time to finish First and reach Second, which is already active.
    // A count still at 1 shows that it was not activated again on its turn.
    StepFrames(5);
    EXPECT_EQ(Find("Second")->activations, 1);
    EXPECT_FALSE(Find("Third")->IsActive()) << "the runner waits for the second step";
    Find("Second")->canFinish = true;
    EXPECT_TRUE(RunUntil([] { return Find("Third")->IsActive(); }, 1.0f));
}

TEST_F(TutorialRunnerTest, TheLifeCycleRefusesMisuseWithItsFixedTexts) {
    StartTutorial([this](GameplayTutorial* runner) {
        Probe(runner, "Running");
        Probe(runner, "Waiting");
    });
    ASSERT_TRUE(RunUntil([] { return Find("Running")->IsActive(); }));
    ProbeStep* running = Find("Running");
    ProbeStep* waiting = Find("Waiting");
    // The calls capture the two step pointers by reference, so the table has to stay within the
    // scope that declares them.
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* error;
    };
    const Case cases[] = {
        {"ActivateActive", [&] { running->Activate(); }, TutorialStep::ActivateActiveError},
        {"FinishNotActive", [&] { waiting->Finish(); }, TutorialStep::FinishInactiveError},
        {"FinishInstantNotActive", [&] { waiting->FinishInstant(); }, TutorialStep::FinishInactiveError},
    };
    for (const Case& c : cases) {
        // The line after the call is reached only if nothing was thrown. An exception of another
        // type is not caught here and fails the test as well.
        try {
            c.call();
            ADD_FAILURE() << c.name << " did not throw";
        } catch (const TutorialStepError& error) {
            EXPECT_STREQ(error.what(), c.error) << c.name;
        }
    }
    // One frame is enough to finish because this probe is given no exit delay.
    running->canFinish = true;
    Step();
    ASSERT_TRUE(running->IsFinished());
    try {
        running->Activate();
        ADD_FAILURE() << "activating a finished step did not throw";
    } catch (const TutorialStepError& error) {
        EXPECT_STREQ(error.what(), TutorialStep::ActivateFinishedError);
    }
    // The refused call must leave the status as it was; otherwise the runner could take a finished
    // step for a running one.
    EXPECT_EQ(running->Status(), Status::FINISHED);
    StepFrames(2);
    EXPECT_EQ(waiting->Status(), Status::ACTIVE) << "the next step went on";
}

TEST_F(TutorialRunnerTest, DelaysRunOnRealTimeAlsoWhileTheBattleIsFrozen) {
    StartTutorial([this](GameplayTutorial* runner) {
        ProbeStep* step = Probe(runner, "Delayed");
        step->m_enterDelay = 0.5f;
        step->m_exitDelay = 1.0f;
        // The routine must not start by itself, because the battle has to be frozen before the
        // first delay begins.
        runner->m_activateOnStart = false;
    });
    Director()->Pause(true, false, true);
    Runner()->StartRoutine(Runner()->TutorialRoutine());
    // No frame has been stepped since StartRoutine, so the routine runs up to its first wait
    // within that call.
    ASSERT_EQ(Find("Delayed")->Status(), Status::ACTIVATING);
    // The checks stand on both sides of the 0.5 second enter delay: 0.4 is too early, and 0.4 +
    // 0.2 = 0.6 is past it.
    StepSeconds(0.4f);
    EXPECT_EQ(Find("Delayed")->Status(), Status::ACTIVATING);
    StepSeconds(0.2f);
    EXPECT_EQ(Find("Delayed")->Status(), Status::ACTIVE);
    Find("Delayed")->canFinish = true;
    Step();
    EXPECT_EQ(Find("Delayed")->Status(), Status::FINISHING);
    // The exit delay of 1.0 second is bracketed the same way, with 0.9 before its end and 1.1
    // after it.
    StepSeconds(0.9f);
    EXPECT_EQ(Find("Delayed")->Status(), Status::FINISHING);
    StepSeconds(0.2f);
    EXPECT_EQ(Find("Delayed")->Status(), Status::FINISHED);
    // The time scale is still zero at the end, so scaled time cannot have moved the delays on.
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.0f);
}

TEST_F(TutorialRunnerTest, AStepWhoseWorkFailsLogsTheErrorAndFinishesSoTheNextStepRuns) {
    StartTutorial([this](GameplayTutorial* runner) {
        // The test never lets this probe finish through canFinish, so After can become active only
        // because the failure itself ends the step.
        Probe(runner, "Broken")->throwOnActivate = true;
        Probe(runner, "After");
    });
    ASSERT_TRUE(RunUntil([] { return Find("After")->IsActive(); }));
    EXPECT_TRUE(Find("Broken")->IsFinished());
    EXPECT_TRUE(Find("Broken")->Failed());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "probe failed"));
}

TEST_F(TutorialRunnerTest, StepEventsNameTheScriptVersionAndTheStepOncePerInstallation) {
    StartTutorial([this](GameplayTutorial* runner) {
        for (int i = 0; i < 4; ++i) Probe(runner, "Step" + std::to_string(i));
    });
    GameplayTutorial* runner = Runner();
    ProbeStep* first = Find("Step0");
    first->m_sendOnCompleteEvent = true;
    first->canFinish = true;
    ASSERT_TRUE(RunUntil([first] { return first->IsFinished(); }));
    // The design event went out, so the same path is known as sent from now on.
    auto* analytics = VL::Analytics::AnalyticsManager::Instance();
    // The path is made of the event name, the version key and the step key. Step0's event has gone
    // out, so its path is known, while Step1 has sent nothing and its path is still new.
    EXPECT_TRUE(analytics->CheckIfAlreadySendAndAdd({GameplayTutorial::EventName, "001", "0000"}));
    EXPECT_FALSE(analytics->CheckIfAlreadySendAndAdd({GameplayTutorial::EventName, "001", "0001"}));
    EXPECT_EQ(runner->VersionKey(), "001");
    runner->m_version = 12;
    // The version is padded with zeros to three digits, so 12 gives "012".
    EXPECT_EQ(runner->VersionKey(), "012");
    ProbeStep* third = Find("Step3");
    // A step's key is its number in the sequence padded to four digits. Counting starts at zero,
    // so Step3, the fourth probe added, gives "0003".
    EXPECT_EQ(GameplayTutorial::StepKey(*third), "0003");
    third->m_customEventName = "Special";
    // A custom event name replaces the number altogether and is not padded.
    EXPECT_EQ(GameplayTutorial::StepKey(*third), "Special");
}

// The event names the step as it was before it was marked done.
TEST_F(TutorialRunnerTest, TheStepEventCarriesTheStepsNameBeforeTheDoneMark) {
    // The debug log takes part in development runs only.
    const bool development = VL::Utils::Development::developmentMode();
    // The mode has to be on before the tutorial starts and stay on until the step has finished, or
    // the line this test reads would not be logged.
    VL::Utils::Development::SetDevelopmentMode(true);
    StartTutorial([this](GameplayTutorial* runner) {
        Probe(runner, "Intro");
        Probe(runner, "Outro");
    });
    ProbeStep* intro = Find("Intro");
    intro->m_sendOnCompleteEvent = true;
    intro->canFinish = true;
    const bool finished = RunUntil([intro] { return intro->IsFinished(); });
    // The mode outlives this test, so it is put back before the assertion: a failing ASSERT_TRUE
    // returns at once and would leave it switched on for later tests.
    VL::Utils::Development::SetDevelopmentMode(development);
    ASSERT_TRUE(finished);
    EXPECT_EQ(intro->GetGameObject()->Name(), "[DONE]Intro");
    std::vector<std::string> events;
    // The run time differs from run to run, so each matching line is cut where that part begins.
    // Only Intro asks for an event, hence the single expected entry.
    for (const std::string& line : log.Messages(Engine::LogLevel::Info))
        if (line.rfind(GameplayTutorial::EventName, 0) == 0) events.push_back(line.substr(0, line.find(", RunTime(")));
    EXPECT_EQ(events, (std::vector<std::string>{std::string(GameplayTutorial::EventName) + ":001:0000{StepName(Intro)"}));
}

TEST_F(TutorialRunnerTest, AnEmptyTutorialWaitsForTheBattleAndEnds) {
    // The callback is given but adds nothing, which leaves the runner with no steps at all.
    StartTutorial([](GameplayTutorial*) {});
    EXPECT_TRUE(RunUntil([] { return Runner()->RoutineEnded(); }, 2.0f));
    EXPECT_EQ(Runner()->ActiveStep(), nullptr);
}

}  // namespace
}  // namespace TutorialTests
