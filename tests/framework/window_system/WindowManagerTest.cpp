/*
 * Drives a window manager through real engine objects and checks three things: the sorting orders
 * of stacked windows, the order of hooks, callbacks and events, and which calls are refused. A
 * test calls Build, sets times or cancel contexts on the templates, opens windows cloned from
 * them, steps time and compares what was recorded. Template settings must come before the opening,
 * since a window takes its values from the template at that moment. Hooks, callbacks and events
 * write into one shared trace, so a single list shows how they interleave; messages to the user go
 * to a separate log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WindowTestSupport.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace WindowTests {

// Adds nothing to the fixture; it only gives the sorting table a suite name of its own.
class WindowSortingTest : public WindowManagerTest {};

// One stack of windows with its expected orders. The callback receives the templates too, so a
// case can change them before it opens anything.
struct SortingCase {
    const char* description;
    std::function<std::vector<Window*>(WindowA&, WindowC&, WindowManager&)> arrange;  // the windows, bottom up
    std::vector<int32_t> windowOrders;  // -1: no canvas
    int32_t fadeOrder;
};

// Places count from the bottom, and the fade takes one itself, directly below the top window that
// is not closing. Three windows fill places 0, 1 and 3 with the fade at 2, hence 100, 110, 130 and
// 120. If the third is closing, the fade drops below the second: 100, fade 110, 120, 130.
TEST_F(WindowSortingTest, WindowsStackBy100Plus10PerPlaceWithTheFadeBelowTheTop) {
    const SortingCase cases[] = {
        {"one window", [](WindowA&, WindowC&, WindowManager& m) { return std::vector<Window*>{m.OpenWindow<WindowA>()}; },
         {110}, 100},
        {"two windows",
         [](WindowA&, WindowC&, WindowManager& m) {
             return std::vector<Window*>{m.OpenWindow<WindowA>(), m.OpenWindow<WindowB>()};
         },
         {100, 120}, 110},
        {"three windows",
         [](WindowA&, WindowC&, WindowManager& m) {
             return std::vector<Window*>{m.OpenWindow<WindowA>(), m.OpenWindow<WindowB>(), m.OpenWindow<WindowC>()};
         },
         {100, 110, 130}, 120},
        {"the top of three closing: the fade goes two below the top",
         [](WindowA&, WindowC& c, WindowManager& m) {
             // The time goes on the template before opening, so the clone is still closing when
             // its order is read.
             c.closeSeconds = 1.0f;
             std::vector<Window*> w{m.OpenWindow<WindowA>(), m.OpenWindow<WindowB>(), m.OpenWindow<WindowC>()};
             w[2]->CloseWindow();
             return w;
         },
         {100, 120, 130}, 110},
        {"the top of two closing",
         [](WindowA&, WindowC& c, WindowManager& m) {
             c.closeSeconds = 1.0f;
             std::vector<Window*> w{m.OpenWindow<WindowA>(), m.OpenWindow<WindowC>()};
             w[1]->CloseWindow();
             return w;
         },
         {110, 120}, 100},
        {"after the top one has closed the rest close ranks",
         [](WindowA&, WindowC&, WindowManager& m) {
             std::vector<Window*> w{m.OpenWindow<WindowA>(), m.OpenWindow<WindowB>()};
             // The closed window is left out of the result, so only the two survivors are
             // measured: 100 and 120, the same as if the third had never opened.
             m.OpenWindow<WindowC>()->CloseWindowInstant();
             return w;
         },
         {100, 120}, 110},
        {"a window without a canvas keeps its place but gets no order",
         [](WindowA&, WindowC&, WindowManager& m) {
             // The middle window still uses up place 1, which is why the last one gets 130 and not
             // 120.
             return std::vector<Window*>{m.OpenWindow<WindowA>(), m.OpenWindow<WindowPlain>(), m.OpenWindow<WindowB>()};
         },
         {100, -1, 130}, 120},
        {"other base and step",
         [](WindowA&, WindowC&, WindowManager& m) {
             // Set before any window opens. The formula is the same with 10 and 5: place 0 gives
             // 10, the fade at place 1 gives 15, the top at place 2 gives 20.
             m.SetWindowSortingOrder(10);
             m.SetWindowSortingOrderOffset(5);
             return std::vector<Window*>{m.OpenWindow<WindowA>(), m.OpenWindow<WindowB>()};
         },
         {10, 20}, 15},
    };
    for (const SortingCase& c : cases) {
        SCOPED_TRACE(c.description);
        Build();
        const std::vector<Window*> windows = c.arrange(*templateA, *templateC, *manager);
        std::vector<int32_t> orders;
        // Order reads through the canvas pointer, so a window without one has to be caught here.
        for (Window* w : windows) orders.push_back(w->canvas() ? Order(w) : -1);
        EXPECT_EQ(orders, c.windowOrders);
        EXPECT_EQ(FadeOrder(), c.fadeOrder);
        // The next Build overwrites the handle that TearDown uses to destroy the manager, so each
        // case must remove its own.
        Engine::Object::DestroyImmediate(manager->GetGameObject());
    }
}

// Follows one window through its whole life with a tenth of a second for each timed stage, so that
// every state can be seen between two steps.
TEST_F(WindowManagerTest, OpeningAndClosingRunTheStatesHooksEventsAndCallbacksInOrder) {
    Build();
    RecordEvents();
    templateA->beforeOpenSeconds = 0.1f;
    templateA->openSeconds = 0.1f;
    templateA->closeSeconds = 0.1f;
    templateA->recordStart = true;

    WindowA* a = Open<WindowA>(std::string("ctx"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->state(), State::BeforeOpen);
    EXPECT_EQ(ValueText(a->context()), "ctx");
    EXPECT_EQ(a->GetTransform()->Parent(), manager->GetTransform());
    EXPECT_EQ(manager->OpenWindowCount(), 1);
    EXPECT_EQ(manager->GetTopWindow(), a);
    // 0.12 s passes the 0.1 s wait before opening but not the opening animation after it; the next
    // 0.1 s brings the total to 0.22 s and finishes that too.
    StepSeconds(0.12f);
    EXPECT_EQ(a->state(), State::Opening);
    EXPECT_TRUE(a->canvas()->Enabled());
    StepSeconds(0.1f);
    EXPECT_EQ(a->state(), State::Opened);
    EXPECT_TRUE(a->canvas()->OverrideSorting());
    // The "(canvas off)" suffix is added when the canvas is disabled as the wait begins, so this
    // entry shows that the window stays hidden until it starts opening. The event comes before the
    // caller's own callback here; on closing it is the other way round.
    EXPECT_THAT(trace.Take(), ElementsAre("A:BeforeOpen(canvas off)", "A:Start", "A:Opening", "A:OpeningAnim",
                                          "A:Opened", "event-opened:A", "A:cb-opened"));

    EXPECT_TRUE(manager->CloseWindow(a, std::string("done"), true));
    EXPECT_EQ(a->state(), State::Closing);
    // Halfway through the closing animation the window still counts as open.
    StepSeconds(0.05f);
    EXPECT_EQ(manager->OpenWindowCount(), 1);
    // The raw pointer must not be used once the window is destroyed; the handle turns false
    // instead and can be tested.
    Engine::Handle<WindowA> handle(a);
    StepSeconds(0.1f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(manager->OpenWindowCount(), 0);
    EXPECT_THAT(trace.Take(),
                ElementsAre("A:Closing", "A:ClosingAnim", "A:Closed", "A:cb-closed(done)", "event-closed:A"));
}

TEST_F(WindowManagerTest, WithoutAnimationWindowsOpenAndCloseInsideTheCall) {
    Build();
    RecordEvents();
    // A full second each way would leave the window in Opening or Closing if the animate flag were
    // ignored, as no time is stepped in this test.
    templateA->openSeconds = 1.0f;
    templateA->closeSeconds = 1.0f;
    WindowA* a = Open<WindowA>({}, false);
    EXPECT_EQ(a->state(), State::Opened);
    EXPECT_THAT(trace.Take(), ElementsAre("A:Opening", "A:Opened", "event-opened:A", "A:cb-opened"));
    a->CloseWindowInstant(std::string("x"));
    // The window has left the manager's count, but its object outlives the call and can still be
    // read here.
    EXPECT_EQ(a->state(), State::Closed);
    EXPECT_EQ(manager->OpenWindowCount(), 0);
    EXPECT_THAT(trace.Take(), ElementsAre("A:Closing", "A:Closed", "A:cb-closed(x)", "event-closed:A"));
}

TEST_F(WindowManagerTest, LookupsAreByExactClassAndUnknownClassesAreRefused) {
    Build();
    WindowA* a = manager->OpenWindow<WindowA>();
    EXPECT_EQ(manager->GetOpenWindow<WindowA>(), a);
    // RecordingWindow is a base of the open WindowA, yet neither this lookup nor the opening by
    // typeid below accepts a base class in place of the exact one.
    EXPECT_EQ(manager->GetOpenWindow<RecordingWindow>(), nullptr);
    EXPECT_EQ(manager->GetOpenWindow<WindowB>(), nullptr);

    EXPECT_EQ(manager->OpenWindow<WindowMissing>(), nullptr);
    EXPECT_EQ(manager->OpenWindow(typeid(RecordingWindow)), nullptr);
    EXPECT_THAT(log.Errors(), ElementsAre("Window of type 'WindowTests.WindowMissing does not exists.",
                                          "Window of type 'WindowTests.RecordingWindow does not exists."));
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].context, "WindowManager");
    EXPECT_EQ(manager->OpenWindowCount(), 1);
}

TEST_F(WindowManagerTest, OpeningAClassThatIsOpenReturnsItWithoutUsingTheArguments) {
    Build();
    WindowA* a = Open<WindowA>(std::string("first"));
    StepSeconds(0.1f);
    trace.Clear();
    // The "#2" tag would mark this call's callbacks in the trace. None shows up below, so they
    // were dropped along with the context.
    EXPECT_EQ(Open<WindowA>(std::string("second"), true, "#2"), a);
    EXPECT_THAT(log.Warnings(), ElementsAre("Window of type 'WindowTests.WindowA already open."));
    EXPECT_EQ(ValueText(a->context()), "first");
    a->CloseWindowInstant();
    EXPECT_THAT(trace.Take(), ElementsAre("A:Closing", "A:Closed", "A:cb-closed(null)"));
}

// A closing window cannot be reused, but the late caller may be waiting for its close callback, so
// that callback is added to the window's own instead of being dropped.
TEST_F(WindowManagerTest, OpeningAClassThatIsClosingKeepsItsCallbacksAndStillAnswersTheNewCaller) {
    Build();
    RecordEvents();
    templateA->closeSeconds = 0.1f;
    // With no opening times set, the window is already Opened when this returns; otherwise the
    // close on the next line would be refused.
    WindowA* a = Open<WindowA>(std::string("first"));
    a->CloseWindow(std::string("value"));
    trace.Clear();

    EXPECT_EQ(Open<WindowA>(std::string("second"), true, "#2"), a);
    EXPECT_THAT(log.Warnings(), ElementsAre("Window of type 'WindowTests.WindowA already open."));
    EXPECT_EQ(a->state(), State::Closing);
    EXPECT_EQ(ValueText(a->context()), "first");
    StepSeconds(0.2f);
    // The window's own callback first, with its value; the late caller's with none; the event last.
    EXPECT_THAT(trace.Take(), ElementsAre("A:Closed", "A:cb-closed(value)", "A#2:cb-closed(null)", "event-closed:A"));
    EXPECT_EQ(manager->OpenWindowCount(), 0);

    // A fresh request after that opens a new window.
    WindowA* again = Open<WindowA>(std::string("third"));
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(ValueText(again->context()), "third");
}

// A window state in which closing must fail, and the two steps that bring a window there: one
// before it is opened, one after.
struct RefusedCase {
    const char* description;
    std::function<void(RecordingWindow&)> configure;  // on the template
    std::function<void(Window&)> before;               // after opening
    State state;
};

TEST_F(WindowManagerTest, OnlyAnOpenedWindowCanBeClosed) {
    const RefusedCase cases[] = {
        {"before it opens", [](RecordingWindow& t) { t.beforeOpenSeconds = 1.0f; }, [](Window&) {}, State::BeforeOpen},
        {"while it opens", [](RecordingWindow& t) { t.openSeconds = 1.0f; }, [](Window&) {}, State::Opening},
        {"while it closes", [](RecordingWindow& t) { t.closeSeconds = 1.0f; }, [](Window& w) { w.CloseWindow(); },
         State::Closing},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.description);
        Build();
        c.configure(*templateA);
        WindowA* a = manager->OpenWindow<WindowA>();
        c.before(*a);
        // Cleared after the set-up, so that the single error and the empty trace below belong to
        // the refused call alone.
        log.Clear();
        trace.Clear();
        EXPECT_FALSE(manager->CloseWindow(a, std::string("x"), true));
        EXPECT_THAT(log.Errors(), ElementsAre("Can't close window 'A(Clone)', window not opened."));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].context, "A(Clone)");
        // A refused close leaves everything as it was: same state, no hook run, window still
        // counted.
        EXPECT_EQ(a->state(), c.state);
        EXPECT_THAT(trace.Entries(), IsEmpty());
        EXPECT_EQ(manager->OpenWindowCount(), 1);
        Engine::Object::DestroyImmediate(manager->GetGameObject());
    }
}

// WindowC has no cancel context, so its callback gets "null" while the others get their own. Each
// window finishes closing before the one below it starts.
TEST_F(WindowManagerTest, CloseAllWindowsClosesTopDownWithEachCancelContext) {
    Build();
    templateA->cancelContext = std::string("cancel-a");
    templateB->cancelContext = std::string("cancel-b");
    Open<WindowA>({}, false);
    Open<WindowB>({}, false);
    Open<WindowC>({}, false);
    trace.Clear();
    manager->CloseAllWindows(false);
    EXPECT_THAT(trace.Take(), ElementsAre("C:Closing", "C:Closed", "C:cb-closed(null)", "B:Closing", "B:Closed",
                                          "B:cb-closed(cancel-b)", "A:Closing", "A:Closed", "A:cb-closed(cancel-a)"));
    EXPECT_EQ(manager->OpenWindowCount(), 0);
    EXPECT_THAT(log.Errors(), IsEmpty());
}

// Closing one window requires it to be Opened, but closing all also takes those in BeforeOpen and
// Opening. Only a window that is already Closing is refused, with the usual error.
TEST_F(WindowManagerTest, CloseAllWindowsAlsoClosesWindowsThatAreStillOpening) {
    Build();
    templateA->closeSeconds = 1.0f;
    templateB->beforeOpenSeconds = 1.0f;
    templateC->openSeconds = 1.0f;
    templateC->cancelContext = std::string("cancel-c");
    WindowA* a = Open<WindowA>({}, false);
    a->CloseWindow();  // already closing: refused, goes on closing
    WindowB* b = Open<WindowB>();
    WindowC* c = Open<WindowC>();
    ASSERT_EQ(b->state(), State::BeforeOpen);
    ASSERT_EQ(c->state(), State::Opening);
    trace.Clear();

    manager->CloseAllWindows(false);
    EXPECT_THAT(trace.Take(), ElementsAre("C:Closing", "C:Closed", "C:cb-closed(cancel-c)", "B:Closing", "B:Closed",
                                          "B:cb-closed(null)"));
    EXPECT_THAT(log.Errors(), ElementsAre("Can't close window 'A(Clone)', window not opened."));
    EXPECT_EQ(manager->OpenWindowCount(), 1);
    // The canvas is off while a window waits to open, and this one never reached Opening, so
    // closing it must have switched the canvas on.
    EXPECT_TRUE(b->canvas()->Enabled());

    // Their opening never resumes, and the closing window finishes on its own.
    StepSeconds(1.5f);
    EXPECT_THAT(trace.Take(), ElementsAre("A:Closed", "A:cb-closed(null)"));
    EXPECT_EQ(manager->OpenWindowCount(), 0);
}

// The one-second opening is cut short: closing starts inside the call, and neither the Opened hook
// nor the opened callback ever runs.
TEST_F(WindowManagerTest, AnimatedCloseAllLetsOpeningWindowsCloseWithTheirAnimation) {
    Build();
    templateA->openSeconds = 1.0f;
    templateA->closeSeconds = 0.1f;
    Open<WindowA>();
    trace.Clear();
    manager->CloseAllWindows(true);
    EXPECT_THAT(trace.Take(), ElementsAre("A:Closing", "A:ClosingAnim"));
    StepSeconds(0.2f);
    EXPECT_THAT(trace.Take(), ElementsAre("A:Closed", "A:cb-closed(null)"));
    EXPECT_EQ(manager->OpenWindowCount(), 0);
}

}  // namespace WindowTests
