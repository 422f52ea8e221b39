/*
 * Checks the match's pause levels and what hangs on them: the time scale, tagged tweens, pausable
 * components, the pause window and the automatic pause on lost focus. The level is 0 while
 * running, 1 in a soft pause and 2 in a complete one, and a further complete pause adds one more.
 * A resume takes one level off while the level is above 2 and ends everything from 2 or 1. Probes,
 * window and match events write to one shared trace in which order counts, so tests empty it
 * before the step they want to look at.
 */
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle/GameplayConsts.h"
#include "game/effects/BattleQueries.h"
#include "game/shell/SceneLoader.h"
#include "tests/game/support/MatchFixture.h"

namespace {

using namespace ArenaTest;
using Trace = std::vector<std::string>;
const Trace kNoErrors;
// The match's exact log line for a resume at level 0, compared word for word.
const Trace kUnpauseError{"Trying to unpause an already unpaused game."};

// A match with three pausable components: one acting on every pause and always reporting
// true ("mover", like the movement), one acting on complete pauses only ("anim", like the
// animation) and one that ignores every pause ("deaf").
class MatchPauseTest : public MatchFixture {
protected:
    // BuildMatch comes first because the tests and probes work on its match. Taking the trace at
    // the end drops what was recorded while setting up, so each test starts with an empty one.
    void SetUp() override {
        BuildMatch();
        RecordMatchEvents();
        // The first two flags say whether the probe acts on soft and on complete pauses; mover's
        // third is its constant report of true. Mover is added before anim, and the expected
        // traces list them in that order.
        mover = AddProbe("mover", true, true, true);
        anim = AddProbe("anim", false, true);
        deaf = AddProbe("deaf", false, false);
        trace.Take();
    }

    // "soft", "complete" (as the battle tutorial asks), "player" (the pause toggle, with the
    // window) and "unpause" (Unpause(true)); returns the last Unpause's result.
    int Run(const std::vector<std::string>& ops) {
        // -1 lies outside the results Unpause gives here. In the table the last result equals the
        // number of probes that call resumed: 1 after a soft pause, 2 after a complete one, 0
        // while still nested.
        int result = -1;
        for (const auto& op : ops) {
            if (op == "soft") {
                // The arguments are complete, with window, and with time scale. Each Pause must
                // return true, even a repeated or nested one.
                EXPECT_TRUE(match->Pause(false, false, true));
            } else if (op == "complete") {
                EXPECT_TRUE(match->Pause(true, false, true));
            } else if (op == "player") {
                EXPECT_TRUE(match->Pause(true, true, true));
            } else if (op == "unpause") {
                result = match->Unpause(true);
            }
        }
        return result;
    }

    ProbePausable* mover = nullptr;
    ProbePausable* anim = nullptr;
    ProbePausable* deaf = nullptr;
};

struct LevelCase {
    const char* name;
    std::vector<std::string> ops;
    int level;
    int lastUnpause;  // -1: no Unpause in the case
    Trace trace;
    Trace errors;
};

// Lets GoogleTest print a case by its name instead of its raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

// In the nested cases three complete pauses go through levels 2, 3 and 4, and two resumes through
// 3 and 2, without touching a probe or sending an event. The resume after that goes from 2
// straight to 0, never stopping at 1, even if a soft pause came first. A second soft pause stays
// at 1 and sends no event, but still asks the probes again.
const LevelCase kLevelCases[] = {
    {"SoftPauseStopsOnlyWhatActsOnIt", {"soft"}, 1, -1, {"pause mover soft", "paused false"}, kNoErrors},
    {"CompletePauseStopsEveryTaker",
     {"complete"},
     2,
     -1,
     {"pause mover complete", "pause anim complete", "paused true"},
     kNoErrors},
    {"SecondSoftPauseAsksAgainWithoutEvent",
     {"soft", "soft"},
     1,
     -1,
     {"pause mover soft", "paused false", "pause mover soft"},
     kNoErrors},
    {"SoftThenCompleteThenOneResumeEndsAll",
     {"soft", "complete", "unpause"},
     0,
     2,
     {"pause mover soft", "paused false", "pause mover complete", "pause anim complete", "paused true", "unpause mover",
      "unpause anim", "unpaused true"},
     kNoErrors},
    {"SoftPauseResumes",
     {"soft", "unpause"},
     0,
     1,
     {"pause mover soft", "paused false", "unpause mover", "unpaused false"},
     kNoErrors},
    {"NestedCompletePausesOnlyDeepen",
     {"complete", "complete", "complete"},
     4,
     -1,
     {"pause mover complete", "pause anim complete", "paused true"},
     kNoErrors},
    {"NestedResumeCountsDownByOne",
     {"complete", "complete", "complete", "unpause", "unpause"},
     2,
     0,
     {"pause mover complete", "pause anim complete", "paused true"},
     kNoErrors},
    {"LastNestedResumeEndsAll",
     {"complete", "complete", "unpause", "unpause"},
     0,
     2,
     {"pause mover complete", "pause anim complete", "paused true", "unpause mover", "unpause anim", "unpaused true"},
     kNoErrors},
    // A resume of a running match is logged and completes as a resume of nothing.
    {"UnpauseWhileRunningLogsAndReportsAnOrdinaryResume", {"unpause"}, 0, 0, {"unpaused false"}, kUnpauseError},
    {"UnpauseAfterTheEndLogsAndReportsAnOrdinaryResume",
     {"soft", "unpause", "unpause"},
     0,
     0,
     {"pause mover soft", "paused false", "unpause mover", "unpaused false", "unpaused false"},
     kUnpauseError},
};

class MatchPauseLevelTest : public MatchPauseTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(MatchPauseLevelTest, LevelEventsAndComponentsFollowTheTable) {
    const LevelCase& c = GetParam();
    EXPECT_EQ(Run(c.ops), c.lastUnpause);
    EXPECT_EQ(match->PauseLevel(), c.level);
    EXPECT_EQ(match->IsPaused(), c.level > 0);
    // Severe means level 2 or more, so a soft pause counts as paused but not as severe, and the
    // free query has to agree with the match.
    EXPECT_EQ(match->IsPausedSeverly(), c.level > 1);
    EXPECT_EQ(BattleQueries::GetIsPausedSeverly(), c.level > 1);
    EXPECT_EQ(trace.Take(), c.trace);
    EXPECT_EQ(log.Errors(), c.errors);
    EXPECT_FALSE(deaf->paused);
}

INSTANTIATE_TEST_SUITE_P(Table, MatchPauseLevelTest, ::testing::ValuesIn(kLevelCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Both tweens ignore the time scale through SetUpdate(true), so a scale of 0 alone would stop
// neither. Only the tagged one stands still, which shows that the pause stops it by its id.
TEST_F(MatchPauseTest, CompletePauseFreezesTimeAndTaggedTweensAndTheWindowResumesIt) {
    float tagged = 0.0f, untagged = 0.0f;
    Engine::Tween::To([&] { return tagged; }, [&](float v) { tagged = v; }, 1.0f, 1.0f)
        .SetEase(Engine::Ease::Linear)
        .SetUpdate(true)
        .SetId(GameplayConsts::GAMEPLAY_PAUSABLE_TWEEN);
    Engine::Tween::To([&] { return untagged; }, [&](float v) { untagged = v; }, 1.0f, 1.0f)
        .SetEase(Engine::Ease::Linear)
        .SetUpdate(true);
    Step(0.1f);
    const float taggedBefore = tagged;

    EXPECT_TRUE(match->Pause(true, true, true));
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(window->open);
    StepSeconds(0.3f, 0.1f);
    EXPECT_EQ(tagged, taggedBefore);
    // At one unit per second, 0.3 s adds 0.3; asking for more than 0.2 leaves some slack.
    EXPECT_GT(untagged, taggedBefore + 0.2f);

    trace.Take();
    // Closing the window is the resume here; the test calls no Unpause itself.
    window->Close();
    EXPECT_EQ(match->PauseLevel(), 0);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(trace.Take(), (Trace{"window closed", "unpause mover", "unpause anim", "unpaused true"}));
    Step(0.1f);
    EXPECT_GT(tagged, taggedBefore);
}

// Three rounds on one match: a pause that stores the scale and brings it back, one that never
// touches it, and one whose stored scale is thrown away by the resume.
TEST_F(MatchPauseTest, ResumeRestoresTheScaleItsOwnPauseStoredNeverAnEarlierOne) {
    Engine::Time::SetTimeScale(0.5f);
    match->Pause(true, false, true);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    match->Unpause(true);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.5f);

    // A complete pause that leaves the time scale alone restores nothing.
    Engine::Time::SetTimeScale(0.8f);
    match->Pause(true, false, false);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.8f);
    // Changed during the pause to tell a scale left alone (0.3) from one wrongly restored (0.8).
    Engine::Time::SetTimeScale(0.3f);
    match->Unpause(true);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.3f);

    // Without withTimescale the stored scale is dropped, not kept for a later resume.
    match->Pause(true, false, true);
    match->Unpause(false);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    // The pause above stored 0.3. If that value had outlived Unpause(false), the last resume would
    // bring back 0.3 instead of leaving 0.7.
    Engine::Time::SetTimeScale(0.7f);
    match->Pause(true, false, false);
    match->Unpause(true);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.7f);
}

// Both pauses reach mover and gone, yet a component gets at most one resume. Gone is destroyed
// while it is paused, so the resume has to pass over it: the result is 2, not 3.
TEST_F(MatchPauseTest, PausedComponentsAreResumedOnceAndDestroyedOnesSkipped) {
    ProbePausable* gone = AddProbe("gone", true, true);
    match->Pause(false, false, true);
    match->Pause(true, false, true);
    Engine::Object::DestroyImmediate(gone->GetGameObject());
    // Drops the pause lines, leaving just the resume to compare.
    trace.Take();
    EXPECT_EQ(match->Unpause(true), 2);
    EXPECT_EQ(trace.Take(), (Trace{"unpause mover", "unpause anim", "unpaused true"}));
}

// The level goes 2, 3, 2, 0. The window belongs to the outer pause, so closing it takes one level
// off, but the match stays frozen until the tutorial's own Unpause.
TEST_F(MatchPauseTest, PlayerPauseOutlastsANestedTutorialPauseUntilTheTutorialResumes) {
    match->Pause(true, true, true);
    match->Pause(true, false, true);
    EXPECT_EQ(match->PauseLevel(), 3);
    EXPECT_EQ(window->opened, 1);

    window->Close();
    EXPECT_EQ(match->PauseLevel(), 2);
    EXPECT_TRUE(match->IsPausedSeverly());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(anim->paused);

    EXPECT_EQ(match->Unpause(true), 2);
    EXPECT_EQ(match->PauseLevel(), 0);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(log.Errors(), kNoErrors);
}

// The reverse of the case above: the tutorial paused first and the window came with the nested
// pause, so closing it leaves the level at 3 and the resume stays with the tutorial.
TEST_F(MatchPauseTest, WindowOfANestedPauseResumesNothing) {
    match->Pause(true, false, true);
    match->Pause(true, true, true);
    EXPECT_EQ(match->PauseLevel(), 3);
    ASSERT_TRUE(window->open);
    window->Close();
    EXPECT_EQ(match->PauseLevel(), 3);
    // With the window already open a further pause opens no second one.
    match->Pause(true, true, true);
    // The first window was closed, so this pause opened another, which makes two; the next pause
    // finds it still open and adds none.
    EXPECT_EQ(window->opened, 2);
    match->Pause(true, true, true);
    EXPECT_EQ(window->opened, 2);
}

// The match is resumed while its window is still open. A close that called Unpause at level 0
// would add an "unpaused false" line and log an error, so both the trace and the log are checked.
TEST_F(MatchPauseTest, ClosingTheWindowAfterThePauseEndedDoesNothing) {
    match->Pause(true, true, true);
    match->Unpause(true);
    trace.Take();
    window->Close();
    EXPECT_EQ(trace.Take(), Trace{"window closed"});
    EXPECT_EQ(log.Errors(), kNoErrors);
}

// The pause window as a real window of the window manager.
class TestPauseWindow : public VL::WindowSystem::Window {};

// Puts a real window manager behind the pause, so opening and closing get a few frames to settle
// before they are checked. In the first round the level goes 2, 3, back to 2 by the window and to
// 0 by Unpause; in the second it goes to 2 and the window alone brings it back to 0.
TEST_F(MatchPauseTest, RealPauseWindowNestsWithATutorialPause) {
    using VL::WindowSystem::WindowManager;
    WindowManager* manager = nullptr;
    {
        // Canvas and window templates are given to the manager before the guard ends, so it
        // activates with both in place.
        Engine::DeferActivation defer;
        Engine::GameObject* object = Engine::RectTransform::Create("WindowManager")->GetGameObject();
        object->AddComponent<Engine::Canvas>();
        manager = object->AddComponent<WindowManager>();
        Engine::GameObject* templateObject = Engine::GameObject::CreateTemplate("PauseWindow");
        templateObject->AddComponent<Engine::RectTransform>();
        templateObject->AddComponent<Engine::Canvas>();
        manager->SetWindowTemplates({templateObject->AddComponent<TestPauseWindow>()});
    }
    StepFrames(2);
    ASSERT_TRUE(WindowManager::Initialized());
    match->SetPauseWindow(std::make_shared<WindowManagerPauseWindow<TestPauseWindow>>());
    match->Pause(true, true, true);
    StepFrames(3);
    auto* open = manager->GetOpenWindow<TestPauseWindow>();
    ASSERT_NE(open, nullptr);
    // Raises the level to 3 but must not open a second window.
    match->Pause(true, true, true);
    EXPECT_EQ(manager->OpenWindowCount(), 1);

    open->CloseWindowInstant();
    StepFrames(3);
    EXPECT_EQ(manager->GetOpenWindow<TestPauseWindow>(), nullptr);
    EXPECT_EQ(match->PauseLevel(), 2);
    match->Unpause(true);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);

    // The same pause window object has to open again after its first window is gone.
    match->Pause(true, true, true);
    StepFrames(3);
    manager->GetOpenWindow<TestPauseWindow>()->CloseWindowInstant();
    StepFrames(3);
    EXPECT_EQ(match->PauseLevel(), 0);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    // This test made the manager, which is reachable through a static call, so it is removed here
    // rather than left for the tests that follow.
    Engine::Object::DestroyImmediate(manager->GetGameObject());
}

// Focus loss and application pause: when they pause the match completely with the window.
enum class FocusSetup { Running, LoaderSwitching, LoaderScreenFading, LoaderIdle, AutoPauseOff, SoftPaused, CompletePaused, MatchEnded };

struct FocusCase {
    const char* name;
    FocusSetup setup;
    // Whether the event itself pauses and opens the window; false does not mean the match is
    // running, since the setup can have paused it.
    bool pauses;
    // Includes what the setup left: a soft pause goes from 1 to 2, a complete one stays at 2.
    int levelAfter;
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

const FocusCase kFocusCases[] = {
    {"Running", FocusSetup::Running, true, 2},
    {"WhileASceneSwitchRuns", FocusSetup::LoaderSwitching, false, 0},
    {"WhileTheLoadingScreenFades", FocusSetup::LoaderScreenFading, false, 0},
    {"AfterTheLoaderFinished", FocusSetup::LoaderIdle, true, 2},
    {"WithAutoPauseOff", FocusSetup::AutoPauseOff, false, 0},
    {"DuringASoftPause", FocusSetup::SoftPaused, true, 2},
    {"DuringACompletePause", FocusSetup::CompletePaused, false, 2},
    {"AfterTheMatchEnded", FocusSetup::MatchEnded, false, 0},
};

// The bool chooses the event: true for lost focus, false for a paused application. Eight setups
// with two events each give 16 tests.
class MatchFocusTest : public MatchPauseTest,
                       public ::testing::WithParamInterface<std::tuple<FocusCase, bool>> {
protected:
    void Prepare(FocusSetup setup) {
        switch (setup) {
            case FocusSetup::Running: break;
            case FocusSetup::LoaderSwitching: MakeLoader(); break;
            case FocusSetup::LoaderScreenFading:
                MakeLoader();
                // Stops on the step where loading ends, while the screen is still fading. The
                // bound of 60 steps keeps a stuck loader from hanging the test.
                for (int i = 0; i < 60 && SceneLoader::Instance()->loading(); ++i) Step();
                ASSERT_TRUE(SceneLoader::Instance()->isLoadingScreenVisible());
                break;
            case FocusSetup::LoaderIdle:
                MakeLoader();
                // Waits for the screen rather than for loading(), because the screen outlasts it
                // and blocks the automatic pause until it is gone.
                for (int i = 0; i < 120 && SceneLoader::Instance()->isLoadingScreenVisible(); ++i) Step();
                ASSERT_FALSE(SceneLoader::Instance()->loading());
                break;
            case FocusSetup::AutoPauseOff: match->m_autoPause = false; break;
            case FocusSetup::SoftPaused: match->Pause(false, false, true); break;
            case FocusSetup::CompletePaused: match->Pause(true, false, true); break;
            case FocusSetup::MatchEnded: match->SetHasMatchEnded(true); break;
        }
    }
    // The loader's first pass runs from here; its display fades out over 0.3 s at its end.
    void MakeLoader() {
        Engine::GameObject* object = Engine::GameObject::Create("SceneLoader");
        object->AddComponent<Engine::Canvas>();
        object->AddComponent<Engine::CanvasGroup>();
        object->AddComponent<SceneLoader>();
        ASSERT_TRUE(SceneLoader::Initialized());
        // Loading is already under way once the component is added, so the scene switch case needs
        // no step.
        ASSERT_TRUE(SceneLoader::Instance()->loading());
    }
};

TEST_P(MatchFocusTest, PausesCompletelyWithTheWindowOnlyWhenAllowed) {
    const auto& [c, byFocus] = GetParam();
    Prepare(c.setup);
    // Compared as a difference, so a window opened by the setup would not be counted.
    const int windowsBefore = window->opened;
    if (byFocus)
        runtime.SetFocus(false);
    else
        runtime.SetPaused(true);
    EXPECT_EQ(window->opened - windowsBefore, c.pauses ? 1 : 0);
    EXPECT_EQ(match->PauseLevel(), c.levelAfter);
    // Regaining focus or resuming the application resumes nothing.
    runtime.SetFocus(true);
    runtime.SetPaused(false);
    EXPECT_EQ(match->PauseLevel(), c.levelAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, MatchFocusTest, ::testing::Combine(::testing::ValuesIn(kFocusCases), ::testing::Bool()),
                         [](const auto& p) {
                             // Gives names such as Running_FocusLost; the suffix keeps the two
                             // events of a setup apart, as GoogleTest needs unique names.
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) ? "_FocusLost" : "_ApplicationPaused");
                         });

}  // namespace
