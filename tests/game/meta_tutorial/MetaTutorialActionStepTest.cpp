/*
 * Runs single action steps of the meta tutorial against a live but idle runner and checks when
 * each kind completes, fails or keeps waiting. A test creates a step under the runner, fills in
 * its public fields, and only then activates it, since the instant kinds act inside that call. The
 * test then moves the game on by frames or seconds and reads the step's completion back. Steps act
 * on state that belongs to the runner (input block, fade, dialogue box, lifted elements), so
 * within one test a later step meets whatever an earlier one left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/meta_tutorial/MetaTutorialStepAction.h"
#include "game/meta_ui/QuestionWindow.h"
#include "game/shell/NamedObject.h"
#include "game/tutorial/Dialogue.h"
#include "tests/game/meta_tutorial/MetaTutorialTestSupport.h"

namespace MetaTutorialTests {
namespace {

using Kind = MetaTutorialStepAction::ActionType;
using State = MetaTutorialDialogue::DialogueState;
using Role = CanvasScreenManager::ScreenRole;

class MetaTutorialActionStepTest : public MetaTutorialTest {
protected:
    // Steps are created as children of the runner, so the runner has to exist before a test body
    // begins.
    void SetUp() override {
        MetaTutorialTest::SetUp();
        StartIdleRunner();
    }
    // An action step under the runner, not yet started.
    MetaTutorialStepAction* Action(Kind kind) {
        // The object's name is part of the failure text that the missing-rect test compares, so
        // renaming it here breaks that test.
        auto* step = Engine::GameObject::Create("Action", runner->GetTransform())->AddComponent<MetaTutorialStepAction>();
        step->m_type = kind;
        return step;
    }
    // Fits only kinds whose default fields will do: anything set on the returned step comes after
    // its activation.
    MetaTutorialStepAction* Started(Kind kind) {
        MetaTutorialStepAction* step = Action(kind);
        step->ActivateSelf();
        return step;
    }
    // Seconds of real time until the step completes, in steps of 10 ms.
    float TimeToComplete(MetaTutorialStep* step, float limit = 5.0f) {
        // A step that is already complete gives 0, and one that never completes gives about the
        // limit instead of hanging the test. The result is a multiple of 10 ms, which is why
        // callers compare it with a tolerance of 0.02.
        float elapsed = 0.0f;
        while (!step->IsCompleted() && elapsed < limit) {
            Step(0.01f);
            elapsed += 0.01f;
        }
        return elapsed;
    }
    Engine::RectTransform* Named(const std::string& name, bool withRect = true) {
        Engine::GameObject* object = withRect ? Engine::RectTransform::Create(name)->GetGameObject() : Engine::GameObject::Create(name);
        // Holds activation back until the function returns, so the component already has its
        // global name when it wakes up.
        Engine::DeferActivation defer;
        object->AddComponent<NamedObject>()->globalName = name;
        // An object made without a rect still exists and can be found by its name; the null result
        // only says that there is no rect to hand back.
        return withRect ? object->GetComponent<Engine::RectTransform>() : nullptr;
    }
    MetaTutorialDialogue::Dialogue Line(const char* key) {
        MetaTutorialDialogue::Dialogue line;
        line.text = VL::LocaleSystem::LocaleString(key);
        line.speaker = speaker;
        return line;
    }

    std::shared_ptr<DialogueNPC> speaker = std::make_shared<DialogueNPC>();
};

TEST_F(MetaTutorialActionStepTest, TheInstantKindsSwitchTheToolboxAndEndAtOnce) {
    MetaTutorialStepAction* step = Started(Kind::DISABLE_INPUT);
    // No frame has run since the activation, so this proves that the step completes within
    // ActivateSelf itself.
    EXPECT_TRUE(step->IsCompleted());
    EXPECT_TRUE(runner->IsInputBlocked());
    Started(Kind::ENABLE_INPUT);
    EXPECT_FALSE(runner->IsInputBlocked());
    Started(Kind::SHOW_FADE);
    StepSeconds(0.2f);
    EXPECT_TRUE(runner->IsFadeActive());
    Started(Kind::HIDE_FADE);
    StepSeconds(0.2f);
    EXPECT_FALSE(runner->IsFadeActive());
    MetaTutorialStepAction* order = Action(Kind::SET_FADE_SORTING_ORDER);
    order->m_intValue = 140;
    order->ActivateSelf();
    EXPECT_EQ(runner->m_blockingFade->GetGameObject()->GetComponentInParent<Engine::Canvas>(true)->SortingOrder(), 140);
    MetaTutorialStepAction* show = Action(Kind::SHOW_DIALOGUE);
    show->m_dialogue = Line("Line.10");
    show->ActivateSelf();
    EXPECT_TRUE(show->IsCompleted());
    EXPECT_EQ(runner->DialogueManager()->State(), State::OPENING);
    MetaTutorialStepAction* hide = Action(Kind::HIDE_DIALOGUE);
    // An instant hide skips the closing animation: the box is CLOSED as soon as the call returns,
    // with no CLOSING phase to step through.
    hide->m_instant = true;
    hide->ActivateSelf();
    EXPECT_EQ(runner->DialogueManager()->State(), State::CLOSED);
}

TEST_F(MetaTutorialActionStepTest, AFreshStepWaitsOneRealSecondEvenWithTheGameFrozen) {
    Engine::Time::SetTimeScale(0.0f);
    // The duration is left unset, so the second measured here is the field's default. With the
    // time scale at 0 a wait on scaled time would never advance and would run into the 5 s limit.
    MetaTutorialStepAction* step = Started(Kind::WAIT_TIME);
    EXPECT_NEAR(TimeToComplete(step), 1.0f, 0.02f);
    // The scale is global to the engine, so it is put back before anything else runs.
    Engine::Time::SetTimeScale(1.0f);
    // A zero or negative duration completes during activation, without needing a frame.
    for (float seconds : {0.0f, -2.0f}) {
        MetaTutorialStepAction* none = Action(Kind::WAIT_TIME);
        none->m_floatValue = seconds;
        none->ActivateSelf();
        EXPECT_TRUE(none->IsCompleted()) << seconds;
    }
}

TEST_F(MetaTutorialActionStepTest, TheScreenWaitTakesOnlyTheRolesOwnClassAndOptionallyItsShownState) {
    BuildManager();
    StepSeconds(1.0f);
    // The two waits differ only in m_waitToFullyLoad: this one accepts the screen as soon as it is
    // current, while the other keeps the default and also needs the Shown state.
    MetaTutorialStepAction* early = Action(Kind::WAIT_FOR_SCREEN);
    early->m_screen = Role::MetaMap;
    early->m_waitToFullyLoad = false;
    early->ActivateSelf();
    MetaTutorialStepAction* full = Action(Kind::WAIT_FOR_SCREEN);
    full->m_screen = Role::MetaMap;
    full->ActivateSelf();
    StepSeconds(0.5f);
    EXPECT_FALSE(early->IsCompleted());
    manager->SwitchScreen(Role::MetaMap);
    ASSERT_TRUE(RunUntil([this] { return manager->IsScreenCurrent(Role::MetaMap); }, 1.0f));
    // The screen becomes current before it is Shown. The test depends on that gap, for without it
    // the two waits could not be told apart.
    EXPECT_NE(manager->Current()->state(), VL::ScreenSystem::Screen::State::Shown);
    // The limit of 0.3 s leaves room for one quarter-second poll and little more. The state check
    // that follows shows that the step ended ahead of Shown.
    ASSERT_TRUE(RunUntil([early] { return early->IsCompleted(); }, 0.3f)) << "a test every quarter second";
    EXPECT_NE(manager->Current()->state(), VL::ScreenSystem::Screen::State::Shown);
    EXPECT_FALSE(full->IsCompleted());
    EXPECT_TRUE(RunUntil([full] { return full->IsCompleted(); }, 1.0f));

    MetaTutorialStepAction* hubWait = Action(Kind::WAIT_FOR_SCREEN);
    hubWait->m_screen = Role::Hub;
    hubWait->ActivateSelf();
    // The match is on the exact class. A test that accepted derived classes, as dynamic_cast does,
    // would end this wait on the variant.
    manager->SwitchScreen(typeid(MetaScreenTests::FakeHubVariant));
    StepSeconds(1.0f);
    EXPECT_FALSE(hubWait->IsCompleted()) << "a subclass of the hub is not the hub";
}

TEST_F(MetaTutorialActionStepTest, TheWindowWaitsFollowOneWindowFromOpeningToClosing) {
    MetaTutorialStepAction* open = Action(Kind::WAIT_FOR_WINDOW);
    // A pointer to the type_info is enough, because typeid results live until the program ends.
    open->m_windowType = &typeid(QuestionWindow);
    open->ActivateSelf();
    MetaTutorialStepAction* closed = Action(Kind::WAIT_FOR_WINDOW_TO_CLOSE);
    closed->m_windowType = &typeid(QuestionWindow);
    closed->ActivateSelf();
    // With nothing open this kind completes on activation. The wait for one window's closing
    // differs: it first has to see such a window.
    MetaTutorialStepAction* all = Action(Kind::WAIT_FOR_ALL_WINDOWS_TO_CLOSE);
    all->ActivateSelf();
    EXPECT_TRUE(all->IsCompleted()) << "no window is open";
    StepFrames(3);
    EXPECT_FALSE(open->IsCompleted());
    VL::WindowSystem::Window* window = windows->OpenWindow<QuestionWindow>();
    ASSERT_NE(window, nullptr);
    Step();
    EXPECT_FALSE(open->IsCompleted()) << "it waits for the window to be opened";
    ASSERT_TRUE(RunUntil([open] { return open->IsCompleted(); }, 2.0f));
    EXPECT_FALSE(closed->IsCompleted());
    // Same kind as before, but started while the window is open, so this time it has something to
    // wait for.
    MetaTutorialStepAction* all2 = Started(Kind::WAIT_FOR_ALL_WINDOWS_TO_CLOSE);
    MetaTutorialStepAction* late = Action(Kind::WAIT_FOR_WINDOW_TO_CLOSE);
    late->m_windowType = &typeid(QuestionWindow);
    windows->CloseWindow(window, {}, true);
    // Activated after the close request for the same window. Whether it still catches that window
    // is left open: completed and running are both accepted, while a failed step is not.
    late->ActivateSelf();
    ASSERT_TRUE(RunUntil([closed] { return closed->IsCompleted(); }, 2.0f));
    ASSERT_TRUE(RunUntil([all2] { return all2->IsCompleted(); }, 2.0f));
    StepSeconds(1.0f);
    EXPECT_TRUE(late->IsCompleted() || late->IsRunning());
}

// The step must not take "no such window" for "closed". It stays pending through a second without
// a window and a second with one open, and ends only after the close.
TEST_F(MetaTutorialActionStepTest, ACloseWaitStartedAfterTheWindowWentWaitsForTheNextOne) {
    MetaTutorialStepAction* late = Action(Kind::WAIT_FOR_WINDOW_TO_CLOSE);
    late->m_windowType = &typeid(QuestionWindow);
    late->ActivateSelf();
    StepSeconds(1.0f);
    EXPECT_FALSE(late->IsCompleted());
    VL::WindowSystem::Window* window = windows->OpenWindow<QuestionWindow>();
    StepSeconds(1.0f);
    EXPECT_FALSE(late->IsCompleted());
    windows->CloseWindow(window, {}, true);
    EXPECT_TRUE(RunUntil([late] { return late->IsCompleted(); }, 2.0f));
}

// A window on its way out counts as closed: the step does not wait for the closing animation.
TEST_F(MetaTutorialActionStepTest, TheCloseWaitEndsWhileTheWindowIsStillClosing) {
    VL::WindowSystem::Window* window = windows->OpenWindow<QuestionWindow>();
    ASSERT_NE(window, nullptr);
    // A handle rather than the raw pointer, because the window can be destroyed while frames run;
    // the handle then tests false instead of dangling.
    const Engine::Handle<VL::WindowSystem::Window> handle(window);
    ASSERT_TRUE(RunUntil([handle] { return handle && handle->state() == VL::WindowSystem::Window::State::Opened; }, 2.0f));
    MetaTutorialStepAction* closed = Action(Kind::WAIT_FOR_WINDOW_TO_CLOSE);
    closed->m_windowType = &typeid(QuestionWindow);
    closed->ActivateSelf();
    StepFrames(3);
    ASSERT_FALSE(closed->IsCompleted());
    windows->CloseWindow(window, {}, true);
    ASSERT_TRUE(handle);
    ASSERT_EQ(handle->state(), VL::WindowSystem::Window::State::Closing);
    // Stops at whichever comes first, the step's completion or the window leaving Closing. The
    // result is ignored because the checks below tell which of the two it was.
    RunUntil([closed, handle] {
        return closed->IsCompleted() || !handle || handle->state() != VL::WindowSystem::Window::State::Closing;
    }, 2.0f);
    EXPECT_TRUE(closed->IsCompleted());
    ASSERT_TRUE(handle) << "the window is still there";
    EXPECT_EQ(handle->state(), VL::WindowSystem::Window::State::Closing);
}

TEST_F(MetaTutorialActionStepTest, OnlyATapOnTheFadeEndsTheTapWait) {
    runner->BlockInput();
    // The runner may have handlers of its own, so the step's handler is counted relative to this
    // number.
    const std::size_t handlers = runner->OnFadeClicked.Count();
    MetaTutorialStepAction* step = Started(Kind::WAIT_FOR_TAP);
    EXPECT_EQ(runner->OnFadeClicked.Count(), handlers + 1);
    Engine::RectTransform* element = Named("Lifted");
    auto* button = element->GetGameObject()->AddComponent<Engine::Button>();
    // Lifts the element above the fade. Neither its click nor the arrow's may count as the awaited
    // tap.
    runner->OverlayOverFade(element);
    button->OnClick().Invoke();
    runner->m_highlightArrow->GetGameObject()->GetComponent<Engine::Button>()->OnClick().Invoke();
    StepFrames(2);
    EXPECT_FALSE(step->IsCompleted());
    runner->m_blockingFade->GetGameObject()->GetComponent<Engine::Button>()->OnClick().Invoke();
    StepFrames(2);
    EXPECT_TRUE(step->IsCompleted());
    EXPECT_EQ(runner->OnFadeClicked.Count(), handlers) << "the step's handler is gone";
    int listeners = 0;
    // The event has to stay usable once the step has left it: a listener added afterwards is
    // called exactly once.
    runner->OnFadeClicked.Add([&listeners] { ++listeners; });
    runner->OnFadeClicked.Invoke();
    EXPECT_EQ(listeners, 1) << "the step's listener removed itself";
}

TEST_F(MetaTutorialActionStepTest, ALiftLooksForItsObjectEveryHalfSecondOfRealTime) {
    MetaTutorialStepAction* step = Action(Kind::MOVE_OBJECT_TO_OVERLAY);
    step->m_name = "LateButton";
    step->ActivateSelf();
    // The looks fall at 0, 0.5, 1.0 and 1.5 s. Creating the object at 1.2 s means three have
    // missed it and the next is 0.3 s away.
    StepSeconds(1.2f, 0.01f);
    Engine::RectTransform* element = Named("LateButton");
    EXPECT_FALSE(step->IsCompleted());
    EXPECT_NEAR(TimeToComplete(step), 0.3f, 0.02f) << "the fourth look, 1.5 s after the start";
    EXPECT_TRUE(runner->IsOverlayed(element));
}

TEST_F(MetaTutorialActionStepTest, ALiftOfAnObjectWithoutALayoutRectFailsTheStepWithItsText) {
    Named("Plain", false);
    MetaTutorialStepAction* step = Action(Kind::MOVE_OBJECT_TO_OVERLAY);
    step->m_name = "Plain";
    step->ActivateSelf();
    // An object that is found but has no rect fails the step on activation, whereas one that is
    // not found yet keeps it looking.
    EXPECT_TRUE(step->IsFailed());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Meta tutorial step 'Action' failed: Object Plain does not contain a LayoutRect component."));
}

TEST_F(MetaTutorialActionStepTest, AnUnknownKindFailsTheStepInsteadOfHoldingTheSequence) {
    MetaTutorialStepAction* step = Action(static_cast<Kind>(999));
    step->ActivateSelf();
    EXPECT_TRUE(step->IsFailed());
}

TEST_F(MetaTutorialActionStepTest, ALinePendingForTheNextTapShowsOnThatTapAndEndsTheStep) {
    MetaTutorialDialogue* box = runner->DialogueManager();
    MetaTutorialStepAction* first = Action(Kind::SHOW_DIALOGUE);
    first->m_dialogue = Line("Line.60");
    first->ActivateSelf();
    MetaTutorialStepAction* next = Action(Kind::SHOW_DIALOGUE_ON_NEXT_TAP);
    next->m_dialogue = Line("Line.5");
    next->ActivateSelf();
    StepFrames(5);
    EXPECT_FALSE(next->IsCompleted());
    EXPECT_EQ(box->State(), State::OPENING);
    // The pending line takes this advance for itself. Text and state have changed when the call
    // returns, but the step's completion is checked a frame later.
    box->AdvanceDialogue();
    EXPECT_EQ(box->State(), State::OPENING) << "another speaker: the box closed and opens with the new line";
    EXPECT_EQ(box->m_dialogueText->Text(), "aaaaa");
    StepFrames(1);
    EXPECT_TRUE(next->IsCompleted());
    MetaTutorialStepAction* wait = Action(Kind::WAIT_FOR_DIALOUGE_STATE);
    wait->m_state = State::OPEN;
    wait->ActivateSelf();
    EXPECT_FALSE(wait->IsCompleted());
    // Five characters at 30 a second give 0 whole seconds of typing, so little more than the 0.2 s
    // opening has to pass before OPEN.
    EXPECT_TRUE(RunUntil([wait] { return wait->IsCompleted(); }, 1.0f));
}

TEST_F(MetaTutorialActionStepTest, TheUnlockWaitEndsWhenTheCarIsUnlocked) {
    MetaTutorialStepAction* step = Action(Kind::WAIT_FOR_CAR_UNLOCK);
    step->m_car = Car("Car_Beta");
    step->ActivateSelf();
    StepFrames(3);
    EXPECT_FALSE(step->IsCompleted());
    Car("Car_Beta")->SetUnlocked(true);
    StepFrames(2);
    EXPECT_TRUE(step->IsCompleted());
    // The test raises no loading screen, and the wait then ends within two frames instead of
    // holding out for one to appear.
    MetaTutorialStepAction* loading = Started(Kind::WAIT_FOR_LOADING_SCREEN);
    StepFrames(2);
    EXPECT_TRUE(loading->IsCompleted());
}

}  // namespace
}  // namespace MetaTutorialTests
