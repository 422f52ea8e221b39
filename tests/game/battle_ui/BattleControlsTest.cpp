/*
 * Presses the battle's on-screen controls (pause, quit, auto-play, skip) and feeds the wave
 * counter, against a real match director, window manager and scene loader. Each test calls Build
 * first, since it creates the scene and sets the pointers the other helpers use. A test then calls
 * a control, steps frames where the effect needs time, and reads the outcome from the director,
 * the time scale, the window manager or the loader's target scene. The time scale is global state
 * that pausing, tutorials and the skip all touch, so TearDown sets it back to 1.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "framework/utils/InputManager.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/GameSettingsData.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle/IGameplayTutorial.h"
#include "game/battle/MatchManager.h"
#include "game/battle_ui/AutoPlayToggleButton.h"
#include "game/battle_ui/BattleWindowTemplates.h"
#include "game/battle_ui/PauseGameplayWindow.h"
#include "game/battle_ui/PauseToggleButton.h"
#include "game/battle_ui/SkipMatchButton.h"
#include "game/battle_ui/WaveCounter.h"
#include "game/shell/SceneLoader.h"
#include "BattleUiTestSupport.h"
#include "../progression/CampaignTestSupport.h"

namespace BattleUiTests {
namespace {

using VL::WindowSystem::Window;
using VL::WindowSystem::WindowManager;

// Records the state of the battle at the moment the fight record reports an abort (its fail
// event), as "fail timescale=<t> paused=<p>".
class AbortHooks : public IFightHooks {
public:
    // One entry per abort. The quit test clears it before the press, so that its exact comparison
    // covers that press alone.
    std::vector<std::string> calls;
    // The state is read inside the callback, which is what makes the order of unpausing and
    // aborting visible: an abort raised while the battle is still paused would record "fail
    // timescale=0.000000 paused=true". The six decimals come from std::to_string.
    void Progression(VL::Analytics::AnalyticsProgression status, const std::vector<std::string>&,
                     std::optional<int32_t>) override {
        if (status != VL::Analytics::AnalyticsProgression::Fail) return;
        // Initialized is asked first, so a fail event raised with no director in the scene records
        // paused=false instead of reaching for an instance.
        const bool paused = MatchManager::Initialized() && MatchManager::Instance()->IsPaused();
        calls.push_back("fail timescale=" + std::to_string(Engine::Time::TimeScale()) +
                        " paused=" + (paused ? "true" : "false"));
    }
};

// A battle tutorial's runner, as far as the director can tell.
class FakeTutorial : public Engine::Component, public IGameplayTutorial {};

// Counts how often it is opened, so a test can tell one opening from none or two.
class CountingSettings : public ISettingsWindow {
public:
    int opened = 0;
    void Open() override { ++opened; }
};

// A battle scene over the campaign's fight record: the event bus, the battle settings, the match
// director with its real pause window, the scene loader (the current scene counting as the
// tutorial scene when asked), the back-key handler and the window manager.
class BattleControlsTest : public ProgressionTests::CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        LoadCampaign();
        // Installed after the campaign has loaded, so what loading reports does not end up in the
        // list of aborts.
        IFightHooks::Install(&abortHooks);
    }
    void TearDown() override {
        // A test may end paused or slowed; without this the next one would start at that speed.
        Engine::Time::SetTimeScale(1.0f);
        // The handle gives null when a test built no manager or it is already gone. The manager is
        // destroyed at once, before the base class takes down the campaign underneath it.
        if (WindowManager* live = windows.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        CampaignTest::TearDown();
    }

    // Creates the objects with activation held back, then steps until they have started. The two
    // tutorial flags are independent: tutorial makes the loader see the current scene as the
    // tutorial scene, while tutorialRunner adds the component the director looks for. With
    // settleLoader false the loading screen is still up on return.
    void Build(int waves = 5, bool tutorial = false, bool autoAbilities = true, bool settleLoader = true,
               bool tutorialRunner = false) {
        {
            // Nothing created in this block wakes until it closes, so the settings data, the waves
            // and the scene names are in place before a component reads them.
            Engine::DeferActivation defer;
            if (tutorialRunner) Engine::GameObject::Create("Tutorial")->AddComponent<FakeTutorial>();
            Engine::GameObject::Create("EventDispatcher")->AddComponent<EventDispatcher>();
            auto* settings = Engine::GameObject::Create("Settings")->AddComponent<GameSettingsManager>();
            auto data = std::make_shared<GameSettingsData>();
            data->allyAutoAbilityUsage = autoAbilities;
            settings->SetSettingsToLoad(data);
            match = Engine::GameObject::Create("Match")->AddComponent<MatchManager>();
            // The waves are made here: this scene has no fight to read them from.
            match->m_useDataFromMeta = false;
            // Empty waves are enough, because the tests depend only on how many there are.
            for (int i = 0; i < waves; ++i) match->m_enemyWaves.push_back(std::make_shared<CarWave>());
            input = Engine::GameObject::Create("InputManager")->AddComponent<VL::Utils::InputManager>();
            // The meta scene the loader may be asked for; nothing is stepped into it.
            Engine::SceneManager::SetBuildList({{"Meta", [](Engine::Scene&) {}}});
            Engine::GameObject* loaderObject = Engine::RectTransform::Create("SceneLoader")->GetGameObject();
            loaderObject->AddComponent<Engine::Canvas>();
            loaderObject->AddComponent<Engine::CanvasGroup>();
            loader = loaderObject->AddComponent<SceneLoader>();
            loader->metaScene = "Meta";
            // The tutorial is recognised by its scene name, so giving the loader the active
            // scene's own name turns this scene into the tutorial without loading another.
            loader->tutorialScene = tutorial ? Engine::SceneManager::GetActiveScene()->Name() : "Tutorial";
            windows = MakeWindowManager({BattleWindowTemplates::BuildPauseWindow()});
        }
        match->SetPauseWindow(std::make_shared<BattlePauseWindow>());
        Step();
        // Waits for the loading screen to hide, for 120 steps at most so that a screen that stays
        // up cannot hang the run. settleLoader is tested first, so with false no extra step is
        // taken.
        for (int i = 0; settleLoader && i < 120 && loader->isLoadingScreenVisible(); ++i) Step();
        // A failing ASSERT returns from Build only; the body of the calling test still runs on.
        ASSERT_TRUE(MatchManager::Initialized());
        ASSERT_TRUE(WindowManager::Initialized());
    }
    // The flag is set before the first step, in time for the button to read it when it starts.
    // During the two frames the button registers for the back key or, if told to stay out of the
    // tutorial, switches itself off.
    PauseToggleButton* MakePauseButton(bool disableInTutorial = false) {
        Engine::GameObject* object = Engine::GameObject::Create("PauseButton");
        object->AddComponent<Engine::Button>();
        auto* toggle = object->AddComponent<PauseToggleButton>();
        toggle->m_disableInTutorial = disableInTutorial;
        StepFrames(2);
        return toggle;
    }
    // Asks the manager anew on each call, so null after some frames is the tests' proof that the
    // window has closed.
    PauseGameplayWindow* PauseWindow() { return windows->GetOpenWindow<PauseGameplayWindow>(); }
    // The pause window opened by the director and fully opened.
    PauseGameplayWindow* OpenPause() {
        // Goes to the director directly, so tests that are not about the pause button need not
        // make one.
        match->Pause(true, true, true);
        StepFrames(30);
        return PauseWindow();
    }

    // Installed by address in SetUp, so it has to be a member that lasts for the whole test, not a
    // local.
    AbortHooks abortHooks;
    // This pointer and the next two stay null until Build has run.
    MatchManager* match = nullptr;
    VL::Utils::InputManager* input = nullptr;
    SceneLoader* loader = nullptr;
    Engine::Handle<WindowManager> windows;
};

// What one press of the pause button does.
// A battle tutorial's runner in the scene with the time scale it set: at 0.4 or below it holds
// the battle, and the pause button leaves it alone.
enum class PauseSetup { Running, WindowOpen, LoadingScreen, MatchEnded, TutorialSlowed, TutorialFrozen, TutorialAtHalfSpeed };

// One row: the situation before the press and what must hold thirty frames after it. The name
// becomes part of the test's name, so it must be unique and use only letters, digits or
// underscores.
struct PauseCase {
    const char* name;
    PauseSetup setup;
    bool pausedAfter;
    bool windowAfter;
    // A scale of 0 does not by itself mean paused: the frozen tutorial also ends at 0, but with
    // pausedAfter false. That is why each row states both.
    float timeScaleAfter;
};

class PauseToggleRuleTest : public BattleControlsTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseToggleRuleTest, TogglePauseFollowsItsRules) {
    const PauseCase& c = GetParam();
    // Worked out before Build, because the runner has to be created together with the rest of the
    // scene.
    const bool tutorialRunner = c.setup == PauseSetup::TutorialSlowed || c.setup == PauseSetup::TutorialFrozen ||
                                c.setup == PauseSetup::TutorialAtHalfSpeed;
    Build(5, false, true, c.setup != PauseSetup::LoadingScreen, tutorialRunner);
    // Checks the setup itself: if the director missed the runner, the tutorial rows would no
    // longer test the tutorial rule.
    ASSERT_EQ(match->IsTutorialPresent(), tutorialRunner);
    PauseToggleButton* button = MakePauseButton();
    // 0.4 lies exactly on the limit and still counts as held by the tutorial, so the press changes
    // nothing. 0.5 is above it, so that press pauses and brings the scale to 0.
    if (c.setup == PauseSetup::TutorialSlowed) Engine::Time::SetTimeScale(0.4f);
    if (c.setup == PauseSetup::TutorialFrozen) Engine::Time::SetTimeScale(0.0f);
    if (c.setup == PauseSetup::TutorialAtHalfSpeed) Engine::Time::SetTimeScale(0.5f);
    if (c.setup == PauseSetup::LoadingScreen) {
        // The screen must have outlasted three steps, one in Build and two for the button, or the
        // row would not be testing the loading case.
        ASSERT_TRUE(loader->isLoadingScreenVisible());
    }
    if (c.setup == PauseSetup::MatchEnded) match->SetHasMatchEnded(true);
    if (c.setup == PauseSetup::WindowOpen) {
        ASSERT_NE(OpenPause(), nullptr);
    }
    // Called directly instead of through a click, so only the toggle's own rules decide the
    // outcome.
    button->TogglePause();
    // Gives the window time to finish opening or closing before it is looked up.
    StepFrames(30);
    EXPECT_EQ(match->IsPaused(), c.pausedAfter);
    EXPECT_EQ(PauseWindow() != nullptr, c.windowAfter);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), c.timeScaleAfter);
}

// Two of the seven rows end paused. In the WindowOpen row OpenPause has already paused the match,
// so the same press works as a resume and the scale goes from 0 back to 1.
INSTANTIATE_TEST_SUITE_P(Table, PauseToggleRuleTest,
                         ::testing::Values(PauseCase{"Pauses", PauseSetup::Running, true, true, 0.0f},
                                           PauseCase{"ClosesTheWindowAndResumes", PauseSetup::WindowOpen, false, false, 1.0f},
                                           PauseCase{"IgnoredWhileLoading", PauseSetup::LoadingScreen, false, false, 1.0f},
                                           PauseCase{"IgnoredAfterTheMatch", PauseSetup::MatchEnded, false, false, 1.0f},
                                           PauseCase{"IgnoredWhileATutorialSlowsTime", PauseSetup::TutorialSlowed, false, false, 0.4f},
                                           PauseCase{"IgnoredWhileATutorialFreezesTime", PauseSetup::TutorialFrozen, false, false, 0.0f},
                                           PauseCase{"PausesATutorialAboveThatSpeed", PauseSetup::TutorialAtHalfSpeed, true, true, 0.0f}),
                         [](const ::testing::TestParamInfo<PauseCase>& c) { return std::string(c.param.name); });

TEST_F(BattleControlsTest, TheBackKeyOpensThePauseAndAgainResumes) {
    Build();
    PauseToggleButton* button = MakePauseButton();
    ASSERT_TRUE(button->IsRegistered());
    // The return value tells whether anything took the key. Both presses must be taken, the first
    // with only the battle on screen and the second with the pause window open.
    EXPECT_TRUE(input->InvokeCancelHandler());
    StepFrames(30);
    ASSERT_NE(PauseWindow(), nullptr);
    EXPECT_TRUE(match->IsPausedSeverly());
    EXPECT_TRUE(input->InvokeCancelHandler());
    StepFrames(30);
    EXPECT_EQ(PauseWindow(), nullptr);
    EXPECT_FALSE(match->IsPaused());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
}

// OnCancel returns whether the button took the key. A check of the active state in the hierarchy
// would fail the first half, because the inactive bar switches the button off there while its own
// flag stays true.
TEST_F(BattleControlsTest, OnlyTheButtonsOwnActiveFlagDecidesWhetherItTakesTheKey) {
    Build();
    Engine::GameObject* parent = Engine::GameObject::Create("Bar");
    PauseToggleButton* button = MakePauseButton();
    button->GetTransform()->SetParent(parent->GetTransform());
    parent->SetActive(false);
    EXPECT_TRUE(button->OnCancel()) << "an inactive parent does not matter";
    StepFrames(30);
    EXPECT_TRUE(match->IsPausedSeverly());
    // Closed without animation, so three frames are enough for the match to resume before the
    // second half begins.
    PauseWindow()->CloseWindowInstant();
    StepFrames(3);
    ASSERT_FALSE(match->IsPaused());

    // The bar is active again, which leaves the button's own flag as the only reason to refuse the
    // key.
    parent->SetActive(true);
    button->GetGameObject()->SetActive(false);
    EXPECT_FALSE(button->OnCancel());
    StepFrames(3);
    EXPECT_FALSE(match->IsPaused());
    // Destroyed while inactive, so leaving the back key must not depend on the button being
    // active. The count expected is 0 because no other handler is registered by then.
    Engine::Object::Destroy(button->GetGameObject());
    StepFrames(2);
    EXPECT_EQ(input->CancelHandlerCount(), 0u) << "a destroyed button leaves the back key";
}

TEST_F(BattleControlsTest, APauseButtonToldToStayOutOfTheTutorialDeactivates) {
    Build(3, true);
    PauseToggleButton* button = MakePauseButton(true);
    EXPECT_FALSE(button->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(button->IsRegistered());
}

TEST_F(BattleControlsTest, QuitUnpausesBeforeTheFightIsAbortedAndAsksForTheMeta) {
    // Puts a fight on the record, so that quitting has something to abort and the Empty state
    // checked below is a real change.
    fight->Run(Stage("Stage_Forest1"), {Car("Car_Alpha")}, true);
    Build();
    PauseGameplayWindow* window = OpenPause();
    ASSERT_NE(window, nullptr);
    ASSERT_FLOAT_EQ(Engine::Time::TimeScale(), 0.0f);
    abortHooks.calls.clear();
    // No frame is stepped after the press, so resuming, aborting and asking for the scene must all
    // happen within the click. The window has only begun to close at that point.
    window->quitButton->OnClick().Invoke();
    EXPECT_EQ(abortHooks.calls, (std::vector<std::string>{"fail timescale=1.000000 paused=false"}));
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Empty);
    EXPECT_EQ(loader->targetScene(), "Meta");
    EXPECT_EQ(window->state(), Window::State::Closing);
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

struct QuitCase {
    bool tutorial;
    bool interactable;
};

class QuitAvailabilityTest : public BattleControlsTest, public ::testing::WithParamInterface<QuitCase> {};

// The rows differ only in the loader's tutorial scene, so that alone decides. The button is still
// there in the tutorial but cannot be pressed.
TEST_P(QuitAvailabilityTest, QuitIsNotOfferedInTheTutorial) {
    Build(3, GetParam().tutorial);
    PauseGameplayWindow* window = OpenPause();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->quitButton->Interactable(), GetParam().interactable);
}

INSTANTIATE_TEST_SUITE_P(Table, QuitAvailabilityTest, ::testing::Values(QuitCase{true, false}, QuitCase{false, true}));

TEST_F(BattleControlsTest, ContinueClosesThePauseWindowAndTheMatchResumes) {
    Build();
    PauseGameplayWindow* window = OpenPause();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->settingsButton->GetGameObject()->ActiveSelf()) << "no settings window yet";
    // The checks wait thirty frames after the click, which gives the window time to close.
    window->continueButton->OnClick().Invoke();
    StepFrames(30);
    EXPECT_EQ(PauseWindow(), nullptr);
    EXPECT_FALSE(match->IsPaused());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(BattleControlsTest, TheSettingsButtonOpensTheSettingsWindowAboveThePause) {
    auto settings = std::make_shared<CountingSettings>();
    Build();
    // Replaces the template from Build. The settings window must be set on the template before the
    // director opens a window from it, as this is what makes the settings button appear.
    auto* pauseTemplate = static_cast<PauseGameplayWindow*>(BattleWindowTemplates::BuildPauseWindow());
    pauseTemplate->settingsWindow = settings;
    windows->SetWindowTemplates({pauseTemplate});
    PauseGameplayWindow* window = OpenPause();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->settingsButton->GetGameObject()->ActiveSelf());
    window->settingsButton->OnClick().Invoke();
    EXPECT_EQ(settings->opened, 1);
    EXPECT_NE(PauseWindow(), nullptr) << "the pause window stays";
}

// The auto-play toggle.
class AutoPlayTest : public BattleControlsTest {
protected:
    // The sprites are set before the first step. After two frames the toggle shows the one for the
    // current state or, where the settings forbid auto-play, has hidden itself.
    AutoPlayToggleButton* MakeToggle() {
        Engine::GameObject* object = Engine::GameObject::Create("AutoPlay");
        image = object->AddComponent<Engine::Image>();
        auto* toggle = object->AddComponent<AutoPlayToggleButton>();
        toggle->m_activeSprite = &on;
        toggle->m_inactiveSprite = &off;
        StepFrames(2);
        return toggle;
    }
    // Blank sprites will do, since the tests compare addresses only. As members they outlast
    // TearDown, so the toggle and the image do not point at dead sprites.
    Engine::Sprite on, off;
    Engine::Image* image = nullptr;
};

TEST_F(AutoPlayTest, TheToggleFlipsAutoPlayAndItsPicture) {
    Build();
    AutoPlayToggleButton* toggle = MakeToggle();
    EXPECT_TRUE(toggle->GetGameObject()->ActiveSelf());
    EXPECT_EQ(image->GetSprite(), &off);
    // No frame follows the call, so the flag and the picture must both change within it.
    toggle->ToggleAutoPlay();
    EXPECT_TRUE(match->AutoPlay());
    EXPECT_EQ(image->GetSprite(), &on);
    toggle->ToggleAutoPlay();
    EXPECT_FALSE(match->AutoPlay());
    EXPECT_EQ(image->GetSprite(), &off);
}

TEST_F(AutoPlayTest, ForbiddenBySettingsItOnlyWarnsAndHidesItself) {
    Build(5, false, false);
    AutoPlayToggleButton* toggle = MakeToggle();
    EXPECT_FALSE(toggle->GetGameObject()->ActiveSelf());
    // Called although the button is hidden: the method itself must refuse. The whole warning list
    // is compared, so hiding must not add a warning of its own.
    toggle->ToggleAutoPlay();
    EXPECT_FALSE(match->AutoPlay());
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"Can not toggle auto play - disabled in game settings."}));
}

TEST_F(BattleControlsTest, SkipInTheTutorialCompletesItAndAsksForTheMeta) {
    Build(3, true);
    // Starts from not completed, so the check below proves that the skip set it.
    fight->SetGameplayTutorialCompleted(false);
    OpenPause();
    // Neither 0 nor 1, so the 1 expected afterwards cannot be a leftover.
    Engine::Time::SetTimeScale(0.2f);
    Engine::GameObject::Create("Skip")->AddComponent<SkipMatchButton>()->SkipMatch(true);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(windows->OpenWindowCount(), 0) << "closed without animation";
    EXPECT_TRUE(fight->IsGameplayTutorialCompleted());
    EXPECT_EQ(loader->targetScene(), "Meta");
    EXPECT_FALSE(match->HasMatchEnded());
}

TEST_F(BattleControlsTest, SkipInABattleEndsTheMatchForTheGivenSide) {
    // Without the tutorial the skip goes to the director instead: no scene is asked for and the
    // tutorial stays uncompleted. With three waves built, the current wave becomes 3.
    Build(3);
    Engine::GameObject::Create("Skip")->AddComponent<SkipMatchButton>()->SkipMatch(true);
    EXPECT_TRUE(match->SkipWaitsFlag());
    EXPECT_EQ(match->CurrentWaveNumber(), 3) << "an allied win counts as reached on the last wave";
    EXPECT_FALSE(fight->IsGameplayTutorialCompleted());
    EXPECT_EQ(loader->targetScene(), "");
}

// The wave counter.
class WaveCounterTest : public BattleControlsTest {
protected:
    WaveCounter* MakeCounter() {
        WaveCounter* counter = nullptr;
        {
            Engine::DeferActivation defer;
            Engine::GameObject* object = Engine::GameObject::Create("WaveCounter");
            label = object->AddComponent<Engine::RichTextLabel>();
            // A visible placeholder, so an empty label later proves that the counter cleared it.
            label->SetText("?");
            background = Engine::GameObject::Create("Background")->AddComponent<Engine::Image>();
            counter = object->AddComponent<WaveCounter>();
            counter->m_background = background;
        }
        StepFrames(2);
        return counter;
    }
    Engine::RichTextLabel* label = nullptr;
    Engine::Image* background = nullptr;
};

TEST_F(WaveCounterTest, EmptyBeforeTheFirstWaveThenCurrentOverTotal) {
    Build(5);
    MakeCounter();
    EXPECT_EQ(label->Text(), "");
    EXPECT_FALSE(background->Enabled());
    // An allied win moves the current wave to the last one, so a single spawn event is enough to
    // read 5/5.
    match->SkipMatch(true);
    EventDispatcher::Instance()->EmitOnWaveSpawned();
    EXPECT_EQ(label->Text(), "5/5");
    EXPECT_TRUE(background->Enabled());
}

TEST_F(WaveCounterTest, TheTutorialCountsItsOwnWavesOutOfTwo) {
    // The director holds five waves, yet the total shown is 2: in the tutorial the counter goes by
    // the spawn events it receives, giving 1/2 and then 2/2.
    Build(5, true);
    WaveCounter* counter = MakeCounter();
    EXPECT_EQ(label->Text(), "");
    EventDispatcher::Instance()->EmitOnWaveSpawned();
    EXPECT_EQ(label->Text(), "1/2");
    EXPECT_TRUE(background->Enabled());
    EventDispatcher::Instance()->EmitOnWaveSpawned();
    EXPECT_EQ(label->Text(), "2/2");
    EXPECT_EQ(counter->CurrentWaveNumber(), 2);
}

TEST_F(WaveCounterTest, EveryWavePulsesTheLabelOnScaledTime) {
    Build(5);
    MakeCounter();
    EventDispatcher::Instance()->EmitOnWaveSpawned();
    StepSeconds(0.4f, 0.01f);
    EXPECT_NEAR(label->GetTransform()->LocalScale().x, 1.3f, 0.02f);
    Engine::Time::SetTimeScale(0.0f);
    // If this second counted, the pulse would be over and the scale back at 1.
    StepSeconds(1.0f, 0.01f);
    EXPECT_NEAR(label->GetTransform()->LocalScale().x, 1.3f, 0.02f) << "stands still at time scale 0";
    Engine::Time::SetTimeScale(1.0f);
    // Brings the running time to 0.9 s, by which the pulse has ended at exactly 1.
    StepSeconds(0.5f, 0.01f);
    EXPECT_FLOAT_EQ(label->GetTransform()->LocalScale().x, 1.0f);
}

}  // namespace
}  // namespace BattleUiTests
