/*
 * Drives a meta tutorial runner frame by frame through short sequences of probe steps, then checks
 * which steps started, what was logged, announced or saved, and when the back key was held. A test
 * writes its sequences and step templates, loads the campaign and only then starts the runner on a
 * list of sequence names. A probe whose hold flag is set keeps running until the flag is cleared,
 * which lets a test stop the runner at a chosen step and look at it. The runner, the trace of
 * probe calls and the captured log come from the shared fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/InstallId.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/analytics/DebugProvider.h"
#include "framework/meta_system/Meta.h"
#include "tests/game/meta_tutorial/MetaTutorialTestSupport.h"

namespace MetaTutorialTests {
namespace {

using Status = MetaTutorialStep::MetaTutorialStepStatus;
using Strings = std::vector<std::string>;

// Adds helpers that look probes up by name at the moment of the call, so a condition polled by
// RunUntil can name a step that does not exist yet.
class MetaTutorialRunnerTest : public MetaTutorialTest {
protected:
    // A template of probes named by `names`; the ones in `withPrevious` run with the previous.
    void ProbeTemplate(const std::string& name, Strings names, Strings withPrevious = {}, Strings aborts = {}) {
        // The name lists are captured by copy, so the builder does not depend on how long the
        // arguments live.
        Template(name, [this, names, withPrevious, aborts](Engine::Transform* parent) {
            for (const std::string& step : names) {
                ProbeStep* probe = Probe(parent, step);
                probe->hold = true;
                // A name listed in withPrevious or aborts but not in names matches no probe and is
                // silently ignored, so spelling matters here.
                probe->m_canRunWithPrevious = std::find(withPrevious.begin(), withPrevious.end(), step) != withPrevious.end();
                probe->abortStep = std::find(aborts.begin(), aborts.end(), step) != aborts.end();
            }
        });
    }
    // Clears the hold so the step can complete on a later pass; no frame is stepped here, so
    // callers follow it with RunUntil or StepFrames. A failed ASSERT leaves only this helper, and
    // the calling test goes on.
    void Release(const std::string& name) {
        ASSERT_NE(Find(name), nullptr) << name;
        Find(name)->hold = false;
    }
    // Any status other than READY counts, so a completed step still reads as started. A step that
    // cannot be found reads as not started.
    bool Started(const std::string& name) const { return Find(name) && Find(name)->Status() != Status::READY; }
    bool Done(const std::string& name) const { return Find(name) && Find(name)->IsCompleted(); }
};

// A step's completion event: "TutorialMeta/<version>/<sequence>/<step number>", once per
// installation, naming the step as it stands completed.
TEST_F(MetaTutorialRunnerTest, ACompletedStepSendsItsEventWithTheCompletedName) {
    WriteSequence("Tutorial_A", "Probes");
    Template("Probes", [this](Engine::Transform* parent) {
        Probe(parent, "Welcome")->m_sendOnCompleteEvent = true;
        // Holding the second step keeps the sequence from ending while Welcome is polled. Its
        // event flag is not set, so it must add nothing to the expected list.
        Probe(parent, "Silent")->hold = true;
    });
    LoadCampaign();
    Engine::SetInstallIdForTesting("0123456789abcdef0123456789abcdef");
    Engine::GameObject* analytics = Engine::GameObject::Create("AnalyticsManager");
    auto* debug = Engine::GameObject::Create("Debug", analytics->GetTransform())->AddComponent<VL::Analytics::DebugProvider>();
    debug->production.Allowed = debug->development.Allowed = true;
    analytics->AddComponent<VL::Analytics::AnalyticsManager>();
    StepFrames(3);
    StartRunner({"Tutorial_A"});
    ASSERT_TRUE(RunUntil([this] { return Done("Welcome"); }, 1.0f));
    std::vector<std::string> events;
    // The search from position 0 is a prefix test. Cutting at the run time removes the part that
    // varies between runs; a line without that marker would be kept whole.
    for (const std::string& line : log.Messages(Engine::LogLevel::Info))
        if (line.rfind("TutorialMeta", 0) == 0) events.push_back(line.substr(0, line.find(", RunTime(")));
    // Version 1, sequence 0 and step 0 appear padded to three, three and four digits. The brace
    // stays open because the cut dropped the rest of the line.
    EXPECT_EQ(events, (Strings{"TutorialMeta:001:000:0000{StepName([COMPLETE] Welcome)"}));
    Engine::SetInstallIdForTesting("");
}

// Completion is saved: the change is announced under "completed" and a save is asked for.
TEST_F(MetaTutorialRunnerTest, CompletingASequenceAnnouncesTheChangeAndAsksForASave) {
    WriteSequence("Tutorial_A", "Probes");
    ProbeTemplate("Probes", {"A"});
    LoadCampaign();
    MetaTutorialSequence* sequence = Sequence("Tutorial_A");
    int notices = 0;
    // The listener is tied to this one sequence and its completed property, so the counter ignores
    // changes to other objects.
    VL::MetaSystem::Meta::AddObjectPropertyListener(
        *sequence, MetaTutorialSequence::completedProperty,
        VL::MetaSystem::MetaAction([&](VL::MetaSystem::MetaObject&, const std::string&) { ++notices; }));
    VL::MetaSystem::Meta* meta = VL::MetaSystem::Meta::Instance();
    // Clears any save request left over from loading, so the request seen after SetCompleted can
    // only come from that call.
    meta->ForceSave();
    ASSERT_FALSE(meta->SaveNeeded());
    sequence->SetCompleted(true);
    EXPECT_TRUE(sequence->completed());
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(meta->SaveNeeded());
    // The request is cleared again before the repeated call; otherwise the flag from the first
    // change would hide whether the second one asked for a save.
    meta->ForceSave();
    sequence->SetCompleted(true);
    EXPECT_EQ(notices, 1) << "the same value again changes nothing";
    EXPECT_FALSE(meta->SaveNeeded());
}

// Completion is set before the runner starts. The runner then has nothing to play, so it finishes
// without building the template and holds neither the scene nor the back key.
TEST_F(MetaTutorialRunnerTest, WithEverySequenceCompletedTheRunnerFinishesAndLetsEverythingGo) {
    WriteSequence("Tutorial_A", "Probes");
    ProbeTemplate("Probes", {"A"});
    LoadCampaign();
    Sequence("Tutorial_A")->SetCompleted(true);
    StartRunner({"Tutorial_A"});
    ASSERT_TRUE(RunUntil([this] { return runner->Finished(); }, 1.0f));
    EXPECT_FALSE(runner->IsLoading());
    EXPECT_FALSE(runner->IsUnloading());
    EXPECT_FALSE(BackKeyTaken());
    EXPECT_EQ(Find("A"), nullptr) << "no step was built";
}

// Follows the two waiting states through one sequence: IsLoading is true until the first step can
// start, and IsUnloading is true from then until the sequence ends. The back key is taken
// throughout both.
TEST_F(MetaTutorialRunnerTest, TheLoaderWaitsForInitialisationAndASwitchWaitsForTheRunningSequence) {
    WriteSequence("Tutorial_A", "Probes");
    ProbeTemplate("Probes", {"A"});
    LoadCampaign();
    // This test does not go through StartRunner, so it asks for these instances itself, ahead of
    // the scope that defers activation.
    VL::Utils::InputManager::Instance();
    SceneLoader::EarlyInstance();
    {
        // The sequence list has to be filled before the runner becomes active. The inner scope
        // ends before the checks, so they see an activated runner that has not yet been stepped by
        // a frame.
        Engine::DeferActivation defer;
        runner = MetaTutorialCanvas::Build();
        runner->m_sequences.emplace_back(Sequence("Tutorial_A"));
    }
    runnerHandle = runner;
    EXPECT_TRUE(runner->IsLoading()) << "the speech box waits a frame before it looks for the UI camera";
    EXPECT_TRUE(BackKeyTaken());
    ASSERT_TRUE(RunUntil([this] { return Started("A"); }, 1.0f));
    EXPECT_FALSE(runner->IsLoading());
    EXPECT_TRUE(runner->IsUnloading());
    EXPECT_TRUE(BackKeyTaken());
    EXPECT_EQ(runner->GetCancelPriority(), 2147483547);
    EXPECT_TRUE(runner->OnCancel());
    Release("A");
    ASSERT_TRUE(RunUntil([this] { return runner->Finished(); }, 1.0f));
    EXPECT_TRUE(Sequence("Tutorial_A")->completed());
    EXPECT_FALSE(runner->IsUnloading());
    EXPECT_FALSE(BackKeyTaken());
    Relaunch();
    EXPECT_TRUE(Sequence("Tutorial_A")->completed()) << "completion is saved";
}

// B and C join A's group, so all three share one start frame, while D, which is not marked, has to
// wait until the whole group is complete.
TEST_F(MetaTutorialRunnerTest, StepsMarkedToRunWithThePreviousStartInTheSamePassAndTheNextWaitsForAll) {
    WriteSequence("Tutorial_A", "Probes");
    ProbeTemplate("Probes", {"A", "B", "C", "D"}, {"B", "C"});
    LoadCampaign();
    StartRunner({"Tutorial_A"});
    ASSERT_TRUE(RunUntil([this] { return Started("A"); }, 1.0f));
    EXPECT_EQ(Find("B")->startedFrame, Find("A")->startedFrame);
    EXPECT_EQ(Find("C")->startedFrame, Find("A")->startedFrame);
    EXPECT_FALSE(Started("D"));
    // The first and last members of the group are released and the middle one is kept, which rules
    // out a runner that waits only for the step it started first or last.
    Release("A");
    Release("C");
    StepFrames(5);
    EXPECT_FALSE(Started("D")) << "B still runs";
    Release("B");
    ASSERT_TRUE(RunUntil([this] { return Started("D"); }, 1.0f));
    Release("D");
    ASSERT_TRUE(RunUntil([this] { return Sequence("Tutorial_A")->completed(); }, 1.0f));
    // Steps are also told when their whole sequence completes, after their own run; D, the last
    // step, makes the final entry in the trace.
    EXPECT_EQ(trace.back(), "D sequence completed");
}

// A has no hold, so it is complete within the pass that starts it. B must still join that pass, as
// equal start frames show, and C must then wait for B even though A is long done.
TEST_F(MetaTutorialRunnerTest, AStepThatCompletesAtOnceStillTakesItsJoinedFollowerInTheSamePass) {
    WriteSequence("Tutorial_A", "Probes");
    Template("Probes", [this](Engine::Transform* parent) {
        Probe(parent, "A");
        ProbeStep* b = Probe(parent, "B");
        b->m_canRunWithPrevious = true;
        b->hold = true;
        Probe(parent, "C")->hold = true;
    });
    LoadCampaign();
    StartRunner({"Tutorial_A"});
    ASSERT_TRUE(RunUntil([this] { return Started("B"); }, 1.0f));
    EXPECT_TRUE(Done("A"));
    EXPECT_EQ(Find("A")->GetGameObject()->Name(), "[COMPLETE] A");
    EXPECT_EQ(Find("B")->startedFrame, Find("A")->startedFrame);
    EXPECT_EQ(Find("B")->GetGameObject()->Name(), "[INITIALIZING] B") << "the name keeps the initialising marker while running";
    StepFrames(3);
    EXPECT_FALSE(Started("C"));
}

// An abort step in the first sequence has its abort called up front and is then left out of the
// run; in the second sequence the same kind of step is started in its normal place.
TEST_F(MetaTutorialRunnerTest, TheFirstSequenceOfAVisitAbortsItsAbortStepsAndLaterOnesRunThem) {
    WriteSequence("Tutorial_A", "First");
    WriteSequence("Tutorial_B", "Second");
    ProbeTemplate("First", {"A0", "A1", "A2", "A3"}, {}, {"A2"});
    ProbeTemplate("Second", {"B0", "B1"}, {}, {"B0"});
    LoadCampaign();
    StartRunner({"Tutorial_A", "Tutorial_B"});
    ASSERT_TRUE(RunUntil([this] { return Started("A0"); }, 1.0f));
    // A2 stands third in the template, yet its abort comes before A0 is even initialised.
    EXPECT_EQ(trace, (Strings{"A2 abort", "A0 init", "A0 run"})) << "the abort ran before any step";
    EXPECT_EQ(Find("A3")->NumberInSequence, 3) << "numbers stay those of the template";
    EXPECT_EQ(runner->EventPath(*Find("A3")), (Strings{"TutorialMeta", "001", "000", "0003"}));
    // A2 is missing from this list because it never runs here: once A1 is done the runner goes
    // straight on to A3.
    for (const char* name : {"A0", "A1", "A3"}) {
        Release(name);
        ASSERT_TRUE(RunUntil([this, name] { return Done(name); }, 1.0f)) << name;
    }
    // Aborting does not count as running, so the status is untouched although the sequence has
    // moved past this step.
    EXPECT_EQ(Find("A2")->Status(), Status::READY);
    ASSERT_TRUE(RunUntil([this] { return Started("B0"); }, 1.0f));
    EXPECT_EQ(trace.back(), "B0 run") << "in a later sequence the abort step runs as an ordinary step";
    // The third part is the sequence's position in the runner's list, here 1 for Tutorial_B, and
    // step numbers begin again at 0.
    EXPECT_EQ(runner->EventPath(*Find("B0")), (Strings{"TutorialMeta", "001", "001", "0000"}));
}

TEST_F(MetaTutorialRunnerTest, TheEventPathFormatsVersionSequenceAndStepOrTheTrimmedCustomName) {
    WriteSequence("Tutorial_A", "Probes");
    ProbeTemplate("Probes", {"S0", "S1", "S2", "S3", "S4", "S5"});
    LoadCampaign();
    StartRunner({"Tutorial_A"});
    ASSERT_TRUE(RunUntil([this] { return Started("S0"); }, 1.0f));
    // S5 has not started while S0 is held; its path can be asked for anyway, since it depends on
    // numbers and names and not on progress.
    ProbeStep* fifth = Find("S5");
    EXPECT_EQ(runner->EventPath(*fifth), (Strings{"TutorialMeta", "001", "000", "0005"}));
    fifth->m_customEventName = "   ";
    EXPECT_EQ(runner->EventPath(*fifth).back(), "0005") << "a blank custom name counts as empty";
    fifth->m_customEventName = "  HubOpened ";
    EXPECT_EQ(runner->EventPath(*fifth).back(), "HubOpened");
    // The version is read on each call, so the change shows at once: 12 becomes 012.
    runner->m_version = 12;
    EXPECT_EQ(runner->EventPath(*fifth)[1], "012");
}

// Sequences are played strictly in list order: Tutorial_C has no requirements of its own but still
// waits behind Tutorial_B, which needs the stage. While waiting, the runner holds neither the
// scene nor the back key, and it takes the key again once B starts.
TEST_F(MetaTutorialRunnerTest, ASequenceWaitingForAStageHoldsTheLaterOnesAndLeavesTheBackKeyAlone) {
    WriteSequence("Tutorial_A", "First");
    // The last list names the sequences required first. It includes Tutorial_B itself, which could
    // never be met if it were taken literally.
    WriteSequence("Tutorial_B", "Second", {"Stage_Forest1"}, {"Tutorial_B", "Tutorial_A"});
    WriteSequence("Tutorial_C", "Third");
    ProbeTemplate("First", {"A"});
    ProbeTemplate("Second", {"B"});
    ProbeTemplate("Third", {"C"});
    LoadCampaign();
    StartRunner({"Tutorial_A", "Tutorial_B", "Tutorial_C"});
    ASSERT_TRUE(RunUntil([this] { return Started("A"); }, 1.0f));
    Release("A");
    ASSERT_TRUE(RunUntil([this] { return Sequence("Tutorial_A")->completed(); }, 1.0f));
    StepFrames(30);
    EXPECT_FALSE(Started("B"));
    EXPECT_FALSE(Started("C"));
    EXPECT_FALSE(runner->IsUnloading());
    EXPECT_FALSE(BackKeyTaken()) << "windows, screens and the exit question keep the back key while the runner waits";
    // One star is enough to meet the stage requirement, and the runner notices it without being
    // restarted.
    Stage("Stage_Forest1")->SetStars(1);
    ASSERT_TRUE(RunUntil([this] { return Started("B"); }, 1.0f)) << "the sequence requiring itself is not held by that";
    EXPECT_TRUE(BackKeyTaken());
    Release("B");
    ASSERT_TRUE(RunUntil([this] { return Started("C"); }, 1.0f));
}

// The meta scene's gates: nothing starts before the start condition holds (the back key left
// alone meanwhile), and a sequence the scene cannot play is passed over, uncompleted.
TEST_F(MetaTutorialRunnerTest, NothingStartsBeforeTheStartConditionAndASequenceTheSceneCannotPlayIsPassedOver) {
    WriteSequence("Tutorial_A", "First");
    WriteSequence("Tutorial_B", "Second");
    WriteSequence("Tutorial_C", "Third");
    ProbeTemplate("First", {"A"});
    ProbeTemplate("Second", {"B"});
    ProbeTemplate("Third", {"C"});
    LoadCampaign();
    bool ready = false;
    StartRunner({"Tutorial_A", "Tutorial_B", "Tutorial_C"}, [&ready](MetaTutorial& tutorial) {
        // Captured by reference, so setting the local flag later in the test is what opens the
        // gate.
        tutorial.m_startCondition = [&ready] { return ready; };
        // Refusing a sequence here differs from an unmet stage requirement: the runner skips it
        // and goes on to Tutorial_C instead of waiting.
        tutorial.m_canPlay = [](const MetaTutorialSequence& sequence) { return sequence.m_steps != "Second"; };
    });
    StepFrames(30);
    EXPECT_FALSE(Started("A"));
    EXPECT_FALSE(runner->IsUnloading());
    EXPECT_FALSE(BackKeyTaken());
    ready = true;
    ASSERT_TRUE(RunUntil([this] { return Started("A"); }, 1.0f));
    Release("A");
    ASSERT_TRUE(RunUntil([this] { return Started("C"); }, 1.0f));
    Release("C");
    ASSERT_TRUE(RunUntil([this] { return runner->Finished(); }, 1.0f));
    EXPECT_FALSE(Started("B"));
    EXPECT_FALSE(Sequence("Tutorial_B")->completed()) << "it waits for a game that can play it";
    EXPECT_TRUE(Sequence("Tutorial_C")->completed());
}

// A missing template ends the whole visit, not just its own sequence: Tutorial_B has a valid
// template and still does not start. The broken sequence stays uncompleted, and the scene and back
// key are released.
TEST_F(MetaTutorialRunnerTest, ASequenceWithoutItsStepsTemplateIsLeftWithAnErrorAndLetsTheSceneGo) {
    WriteSequence("Tutorial_A", "Missing");
    WriteSequence("Tutorial_B", "Probes");
    ProbeTemplate("Probes", {"B"});
    LoadCampaign();
    StartRunner({"Tutorial_A", "Tutorial_B"});
    ASSERT_TRUE(RunUntil([this] { return runner->Finished(); }, 1.0f));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Meta tutorial: the sequence 'Tutorial_A' cannot go on and is left for this visit: Tutorial has no steps!"));
    EXPECT_FALSE(Sequence("Tutorial_A")->completed());
    EXPECT_FALSE(runner->IsUnloading());
    EXPECT_FALSE(BackKeyTaken());
    EXPECT_FALSE(Started("B"));
}

// Only the completion of a whole sequence is kept. A had finished before the cut, yet after the
// relaunch it is initialised and run again, with the abort step called first to restore the
// starting state.
TEST_F(MetaTutorialRunnerTest, ASequenceCutShortPlaysAgainFromItsStartStateOnTheNextLoad) {
    WriteSequence("Tutorial_A", "Probes");
    ProbeTemplate("Probes", {"Restore", "A", "B"}, {}, {"Restore"});
    LoadCampaign();
    StartRunner({"Tutorial_A"});
    ASSERT_TRUE(RunUntil([this] { return Started("A"); }, 1.0f));
    Release("A");
    ASSERT_TRUE(RunUntil([this] { return Started("B"); }, 1.0f));
    // The meta scene goes (or the application closes) in the middle of the sequence.
    Engine::Object::DestroyImmediate(runner->GetGameObject());
    Relaunch();
    EXPECT_FALSE(Sequence("Tutorial_A")->completed());
    // Drops the entries of the first run, so the comparison below covers the second run alone.
    trace.clear();
    StartRunner({"Tutorial_A"});
    ASSERT_TRUE(RunUntil([this] { return Started("A"); }, 1.0f));
    EXPECT_EQ(trace, (Strings{"Restore abort", "A init", "A run"}));
    EXPECT_TRUE(runner->IsUnloading());
}

// An exception in a step's run is turned into two log errors, one with the exception's text and
// one for the sequence. The visit then ends as it does for a missing template, with input
// unblocked as well.
TEST_F(MetaTutorialRunnerTest, AThrowingPhaseFailsTheStepNamingItAndGivesTheScreensBack) {
    WriteSequence("Tutorial_A", "Probes");
    Template("Probes", [this](Engine::Transform* parent) {
        Probe(parent, "Broken")->throwOnRun = true;
        Probe(parent, "After");
    });
    LoadCampaign();
    StartRunner({"Tutorial_A"});
    ASSERT_TRUE(RunUntil([this] { return runner->Finished(); }, 1.0f));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Meta tutorial step 'Broken' failed: probe broke"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Meta tutorial: the sequence 'Tutorial_A' cannot go on and is left for this visit: its step "
                             "'Broken' failed"));
    EXPECT_FALSE(Sequence("Tutorial_A")->completed());
    EXPECT_FALSE(runner->IsUnloading());
    EXPECT_FALSE(BackKeyTaken());
    EXPECT_FALSE(runner->IsInputBlocked());
    EXPECT_EQ(Find("After"), nullptr) << "the sequence's steps are gone";
}

// Activating a step that is already running only logs an error. The step stays RUNNING, and a
// normal release must still complete the sequence, which shows that the refused call left no trace
// in the runner.
TEST_F(MetaTutorialRunnerTest, ASecondActivationIsRefusedWithItsTextAndChangesNothing) {
    WriteSequence("Tutorial_A", "Probes");
    ProbeTemplate("Probes", {"A"});
    LoadCampaign();
    StartRunner({"Tutorial_A"});
    ASSERT_TRUE(RunUntil([this] { return Started("A"); }, 1.0f));
    ProbeStep* step = Find("A");
    step->ActivateSelf();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Can't activate this step"));
    EXPECT_EQ(step->Status(), Status::RUNNING);
    Release("A");
    EXPECT_TRUE(RunUntil([this] { return Sequence("Tutorial_A")->completed(); }, 1.0f));
}

TEST_F(MetaTutorialRunnerTest, GatheringSkipsInactiveSubtreesAndNumbersParentsBeforeChildren) {
    WriteSequence("Tutorial_A", "Tree");
    Template("Tree", [this](Engine::Transform* parent) {
        ProbeStep* top = Probe(parent, "Top");
        Probe(top->GetTransform(), "Child");
        ProbeStep* hidden = Probe(parent, "Hidden");
        Probe(hidden->GetTransform(), "UnderHidden");
        // Deactivated only after its child was added, so the test covers both a step that is
        // inactive itself and one that merely sits under an inactive parent.
        hidden->GetGameObject()->SetActive(false);
        Probe(parent, "Last");
        // Holding the probes keeps Top running, so the sequence cannot move on while the step list
        // is read.
        for (ProbeStep* step : parent->GetGameObject()->GetComponentsInChildren<ProbeStep>(true)) step->hold = true;
    });
    LoadCampaign();
    StartRunner({"Tutorial_A"});
    ASSERT_TRUE(RunUntil([this] { return Started("Top"); }, 1.0f));
    Strings names;
    for (const auto& step : runner->AllSteps()) names.push_back(step->SceneObjectName() + "#" + std::to_string(step->NumberInSequence));
    // Numbering goes depth first: Top is 0, its Child 1, and only then Last 2. Hidden and
    // UnderHidden use up no numbers, unlike abort steps, which keep theirs.
    EXPECT_EQ(names, (Strings{"Top#0", "Child#1", "Last#2"}));
}

}  // namespace
}  // namespace MetaTutorialTests
