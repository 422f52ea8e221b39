/*
 * Drives the window manager through opening and closing while watching the fade behind the
 * windows, the back key, the scaling animation and the close buttons. Tests set up the window
 * templates, open windows through the manager, advance time in steps, and then compare window
 * states and the recorded trace of callbacks. Opened windows are clones, so a template's settings
 * must be in place before the window is opened. The trace is cleared before the action under test
 * so that only its own entries are compared. The ways of closing differ in the value they hand to
 * the closed callback: a tap on the fade passes the window's cancel context, while the back key
 * and close buttons pass null.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Pointer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "framework/utils/IInputCancelHandler.h"
#include "framework/utils/InputManager.h"
#include "WindowTestSupport.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace WindowTests {

class WindowFadeTest : public WindowManagerTest {
protected:
    float Alpha() const { return fade->GetCanvasGroup()->Alpha(); }
    bool FadeEnabled() const { return fade->GetCanvas()->Enabled(); }
    // Presses and releases at one spot and then steps a frame, so the tap has been handled when
    // this returns.
    void Tap() {
        Engine::Pointer::Down(Engine::Vector2(640, 360));
        Engine::Pointer::Up(Engine::Vector2(640, 360));
        Step();
    }
};

TEST_F(WindowFadeTest, TheFadeTakesOneTenthOfARealSecondEvenAtTimeScaleZero) {
    Build();
    Step();
    EXPECT_FALSE(FadeEnabled());
    EXPECT_EQ(Alpha(), 0.0f);
    Engine::Time::SetTimeScale(0.0f);

    WindowA* a = manager->OpenWindow<WindowA>();
    // The canvas is switched on at once, before the alpha has had any time to rise.
    EXPECT_TRUE(FadeEnabled());
    // 0.05 s is half of the 0.1 s fade, so the alpha must be near the middle; the further 0.07 s
    // makes 0.12 s and takes it past the end.
    StepSeconds(0.05f);
    EXPECT_GT(Alpha(), 0.3f);
    EXPECT_LT(Alpha(), 0.7f);
    StepSeconds(0.07f);
    EXPECT_EQ(Alpha(), 1.0f);

    a->CloseWindowInstant();
    // The targets change as soon as the window closes, while the visible alpha and the canvas
    // follow over the next tenth of a second.
    EXPECT_EQ(fade->TargetAlpha(), 0.0f);
    EXPECT_FALSE(fade->TargetActivity());
    StepSeconds(0.05f);
    EXPECT_TRUE(FadeEnabled());  // still fading out
    EXPECT_GT(Alpha(), 0.3f);
    EXPECT_LT(Alpha(), 0.7f);
    StepSeconds(0.07f);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(FadeEnabled());
}

TEST_F(WindowFadeTest, TheFadeFollowsTheTopOpenedWindowsSetting) {
    Build();
    templateB->SetAllowFade(false);
    // A one-second close keeps B in its closing state while the fade's new target is checked
    // below.
    templateB->closeSeconds = 1.0f;
    manager->OpenWindow<WindowA>();
    StepSeconds(0.2f);
    EXPECT_EQ(Alpha(), 1.0f);

    // A window without the fade keeps it active, so it still catches taps, but clear.
    WindowB* b = manager->OpenWindow<WindowB>();
    StepSeconds(0.2f);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_TRUE(FadeEnabled());

    // While B closes, A is the top opened window again.
    b->CloseWindow();
    EXPECT_EQ(fade->TargetAlpha(), 1.0f);
    EXPECT_TRUE(fade->TargetActivity());
}

TEST_F(WindowFadeTest, ATapOnTheFadeRaisesFadeClickedAndClosesTheTopWindowWhenItAllows) {
    Build();
    int clicks = 0;
    manager->FadeClicked().Add([&] { ++clicks; });
    templateA->cancelContext = std::string("cancel-a");
    templateB->cancelContext = std::string("cancel-b");
    templateB->SetAllowCloseOnFade(false);
    Open<WindowA>();
    WindowB* b = Open<WindowB>();
    Step();
    trace.Clear();

    // B is on top and refuses to close on a tap. The click is still raised, and A beneath it is
    // not closed in its place.
    Tap();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->state(), State::Opened);
    EXPECT_THAT(trace.Take(), IsEmpty());

    b->CloseWindowInstant();
    trace.Clear();
    Tap();
    EXPECT_EQ(clicks, 2);
    EXPECT_THAT(trace.Take(), ElementsAre("A:Closing", "A:Closed", "A:cb-closed(cancel-a)"));
    EXPECT_EQ(manager->OpenWindowCount(), 0);
}

// Fast taps on the fade while the top window still opens or already closes ask nothing of it: the
// window goes on as it was, no close is refused with an error, and FadeClicked is raised all the
// same.
TEST_F(WindowFadeTest, ATapOnTheFadeWhileTheTopWindowOpensOrClosesIsLetGoWithoutAnError) {
    Build();
    int clicks = 0;
    manager->FadeClicked().Add([&] { ++clicks; });
    templateA->openSeconds = 0.2f;
    templateA->closeSeconds = 0.2f;
    templateA->cancelContext = std::string("cancel-a");
    WindowA* a = Open<WindowA>();
    ASSERT_EQ(a->state(), State::Opening);
    trace.Clear();
    Tap();
    Tap();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(a->state(), State::Opening);
    // 0.3 s is longer than the 0.2 s opening, so the window finishes normally although it was
    // tapped twice on the way.
    StepSeconds(0.3f);
    EXPECT_EQ(a->state(), State::Opened);
    EXPECT_THAT(trace.Take(), ElementsAre("A:Opened", "A:cb-opened"));

    a->CloseWindow();
    ASSERT_EQ(a->state(), State::Closing);
    trace.Clear();
    Tap();
    Tap();
    EXPECT_EQ(clicks, 4);
    StepSeconds(0.3f);
    // The null comes from the CloseWindow call. Had a tap taken over the close, the value would be
    // cancel-a.
    EXPECT_THAT(trace.Take(), ElementsAre("A:Closed", "A:cb-closed(null)")) << "closed once, as asked";
    EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(WindowFadeTest, WithoutAFadeWindowsStillOpenAndSort) {
    Build(false);
    EXPECT_EQ(manager->Fade(), nullptr);
    WindowA* a = manager->OpenWindow<WindowA>();
    WindowB* b = manager->OpenWindow<WindowB>();
    // The sort orders skip a step of 10 right beneath the top window even with no fade: 110 lies
    // free between A and B, and once B is gone A moves up to 110 itself.
    EXPECT_EQ(Order(a), 100);
    EXPECT_EQ(Order(b), 120);
    b->CloseWindowInstant();
    EXPECT_EQ(Order(a), 110);
}

// A back handler beneath the windows, to see whether the key got past them.
class Beneath : public Engine::Component, public VL::Utils::IInputCancelHandler {
public:
    // Rises by one each time the key gets this far, so zero means that a window took it.
    int asked = 0;
    bool OnCancel() override {
        ++asked;
        return true;
    }
};

class WindowBackKeyTest : public WindowManagerTest {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        beneath = Engine::GameObject::Create("Beneath")->AddComponent<Beneath>();
        // Registered before any window opens, so the windows come later in the order of handlers
        // and are asked first.
        VL::Utils::InputManager::AddCancelHandler(beneath);
    }
    void PressBack() {
        Engine::Input::PressKey(Engine::KeyCode::Escape);
        Step();
    }
    Beneath* beneath = nullptr;
};

TEST_F(WindowBackKeyTest, TheBackKeyClosesTheOpenedTopWindowWithNoValue) {
    Build();
    templateA->cancelContext = std::string("cancel-a");
    templateB->cancelContext = std::string("cancel-b");
    Open<WindowA>();
    Open<WindowB>();
    trace.Clear();
    // Each press closes one window, from the top down. The cancel contexts set above are not used
    // on this path, so the callback receives null.
    PressBack();
    EXPECT_THAT(trace.Take(), ElementsAre("B:Closing", "B:Closed", "B:cb-closed(null)"));
    PressBack();
    EXPECT_THAT(trace.Take(), ElementsAre("A:Closing", "A:Closed", "A:cb-closed(null)"));
    EXPECT_EQ(beneath->asked, 0);
    // With no window left, the third press is the first to reach the handler beneath.
    PressBack();
    EXPECT_EQ(beneath->asked, 1);
}

TEST_F(WindowBackKeyTest, TheBackKeyWhileAWindowOpensIsTakenAndTheCloseRefused) {
    Build();
    templateA->openSeconds = 0.2f;
    WindowA* a = Open<WindowA>();
    trace.Clear();
    // Unlike a tap on the fade, the back key does ask an opening window to close. The refusal is
    // logged as an error, but the key still counts as taken and the opening runs to its end.
    PressBack();
    EXPECT_EQ(beneath->asked, 0);
    EXPECT_THAT(log.Errors(), ElementsAre("Can't close window 'A(Clone)', window not opened."));
    StepSeconds(0.3f);
    EXPECT_EQ(a->state(), State::Opened);
    EXPECT_THAT(trace.Take(), ElementsAre("A:Opened", "A:cb-opened"));
}

TEST_F(WindowBackKeyTest, AWindowLeavesTheBackKeyWhenItHasClosed) {
    Build();
    templateA->closeSeconds = 0.2f;
    WindowA* a = Open<WindowA>();
    a->CloseWindow();
    PressBack();  // still registered while it closes: taken, refused
    EXPECT_EQ(beneath->asked, 0);
    // The 0.2 s close is over after this wait, so the window no longer takes the key and the next
    // press goes through.
    StepSeconds(0.3f);
    PressBack();
    EXPECT_EQ(beneath->asked, 1);
}

class ScalingWindowTest : public WindowManagerTest {};

TEST_F(ScalingWindowTest, ItScalesInOverPointTwoAndOutOverPointOneSecondsAtTimeScaleZero) {
    Build();
    Engine::Time::SetTimeScale(0.0f);
    auto* w = manager->OpenWindow<ScalingWindow>(std::string("ctx"));
    Engine::Transform* t = w->GetTransform();
    EXPECT_EQ(t->LocalScale().x, 0.0f);
    EXPECT_EQ(w->state(), State::Opening);
    // Half of the 0.2 s opening; the later 0.12 s brings the total to 0.22 s, just past its end.
    StepSeconds(0.1f);
    EXPECT_GT(t->LocalScale().x, 0.5f);  // the exponential ease-out is far along at half time
    EXPECT_LT(t->LocalScale().x, 1.0f);
    EXPECT_EQ(w->state(), State::Opening);
    StepSeconds(0.12f);
    EXPECT_EQ(w->state(), State::Opened);
    EXPECT_EQ(t->LocalScale(), Engine::Vector3::One());

    // The window is destroyed once it has closed, so a handle is needed to ask about it
    // afterwards; w and t must not be used after that point.
    Engine::Handle<ScalingWindow> handle(w);
    w->CloseWindow();
    StepSeconds(0.05f);
    EXPECT_GT(t->LocalScale().x, 0.5f);  // the exponential ease-in has hardly begun at half time
    EXPECT_EQ(w->state(), State::Closing);
    // 0.05 s and 0.07 s make 0.12 s, which is past the 0.1 s closing time.
    StepSeconds(0.07f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(manager->OpenWindowCount(), 0);
}

TEST_F(ScalingWindowTest, ItReadsItsContextByType) {
    struct Record {
        int value;
    };
    Build();
    auto* w = manager->OpenWindow<ScalingWindow>(Record{7}, {}, {}, false);
    ASSERT_NE(w->GetContext<Record>(), nullptr);
    EXPECT_EQ(w->GetContext<Record>()->value, 7);
    // Asking for a type other than the one stored gives null instead of an error.
    EXPECT_EQ(w->GetContext<std::string>(), nullptr);
    EXPECT_EQ(w->GetContext<Engine::GameObject>(), nullptr);
    w->CloseWindowInstant();

    Engine::GameObject* object = Engine::GameObject::Create("Thing");
    // The context is stored as a handle to the base Object type, yet it can be asked for as the
    // GameObject it really is.
    w = manager->OpenWindow<ScalingWindow>(Engine::Handle<Engine::Object>(object), {}, {}, false);
    EXPECT_EQ(w->GetContext<Engine::GameObject>(), object);
    Engine::Object::DestroyImmediate(object);
    // The handle notices that the object is gone, so the caller gets null and not a stale pointer.
    EXPECT_EQ(w->GetContext<Engine::GameObject>(), nullptr);
    w->CloseWindowInstant();

    // A null context counts as none at all: the stored value is empty instead of holding a null.
    w = manager->OpenWindow<ScalingWindow>(nullptr, {}, {}, false);
    EXPECT_FALSE(w->GetContext().has_value());
}

TEST_F(ScalingWindowTest, ClosingAllWhileItOpensStopsItsOpeningTween) {
    Build();
    auto* w = manager->OpenWindow<ScalingWindow>();
    Engine::Transform* t = w->GetTransform();
    StepSeconds(0.05f);
    // Remembers the scale reached partway through the opening, to show that stopping the tween
    // neither finishes nor resets it.
    const Engine::Vector3 cut = t->LocalScale();
    manager->CloseAllWindows(false);
    // Zero means that the opening tween was stopped and that no closing tween was started in its
    // place.
    EXPECT_EQ(Engine::Tween::ActiveCount(), 0);
    EXPECT_EQ(t->LocalScale(), cut);
}

TEST_F(WindowManagerTest, CloseButtonsCloseTheWindowWithNoValueAndUnsetOnesAreSkipped) {
    Build();
    Engine::GameObject* buttonObject = Engine::GameObject::Create("Close", templateA->GetTransform());
    auto* button = buttonObject->AddComponent<Engine::Button>();
    // The unset entry comes first, so the real button is wired only if the null is skipped and the
    // loop goes on.
    templateA->SetCloseButtons({nullptr, button});
    templateA->cancelContext = std::string("cancel-a");
    WindowA* a = Open<WindowA>();
    Step();  // the start step wires the buttons
    trace.Clear();
    // The opened clone carries its own copy of the button. The checks below make sure that this
    // copy is clicked and not the template's.
    auto* copy = a->GetGameObject()->GetComponentInChildren<Engine::Button>();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, button);
    copy->OnClick().Invoke();
    EXPECT_THAT(trace.Take(), ElementsAre("A:Closing", "A:Closed", "A:cb-closed(null)"));
}

}  // namespace WindowTests
