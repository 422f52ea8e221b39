/*
 * Checks which objects hear a press, click or drag when canvases, siblings and parents overlap.
 * Probes on the images write entries such as "Item:down" into a shared event list, the simulated
 * pointer produces the input, and Take hands over what was recorded and leaves the list empty for
 * the next round. Exact lists are compared, so an extra, missing or reordered event fails a test.
 * Where Pointer::Down, Move and Up are used directly, the input reaches the handlers only with a
 * following Step.
 */
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiSystem.h"
#include "UiTestSupport.h"

using namespace Engine;
using Entries = std::vector<std::string>;

namespace {

class PointerRoutingTest : public UiTestSupport::UiTest {
public:
    // Two full-screen panels, "Low" on a canvas of order 0 and "High" on one of order 10,
    // each with a probe.
    void BuildOverlappingCanvases() {
        low = MakeCanvas("LowCanvas", 0);
        high = MakeCanvas("HighCanvas", 10);
        lowImage = MakeImage("Low", low->GetTransform(), 0, 0, 400, 400);
        highImage = MakeImage("High", high->GetTransform(), 0, 0, 400, 400);
        AddProbe(lowImage);
        AddProbe(highImage);
    }
    // These are set anew by each BuildOverlappingCanvases call and are valid only until the case
    // destroys its canvases. They are public because the case lambdas reach them through a
    // PointerRoutingTest reference, which protected access from the test's derived class would not
    // allow.
    Canvas* low = nullptr;
    Canvas* high = nullptr;
    Image* lowImage = nullptr;
    Image* highImage = nullptr;
};

TEST_F(PointerRoutingTest, TopmostGraphicTakesThePressAcrossSortingOrdersAndHierarchy) {
    struct Case {
        const char* name;
        std::function<void(PointerRoutingTest&)> arrange;
        Entries expected;
    };
    // Each case changes one thing in the same arrangement, where High would take the tap. The
    // blocker has no probe and no handler above it, so an empty list shows that a hit without a
    // handler does not fall through to the graphics behind it.
    const Case cases[] = {
        {"higher sorting order wins although created later", [](PointerRoutingTest&) {},
         {"High:down", "High:up", "High:click"}},
        {"raising the lower canvas above", [](PointerRoutingTest& t) { t.low->SetSortingOrder(20); },
         {"Low:down", "Low:up", "Low:click"}},
        {"a group that does not block lets hits through",
         [](PointerRoutingTest& t) {
             t.highImage->GetGameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         },
         {"Low:down", "Low:up", "Low:click"}},
        {"a graphic that is not a raycast target lets hits through",
         [](PointerRoutingTest& t) { t.highImage->SetRaycastTarget(false); }, {"Low:down", "Low:up", "Low:click"}},
        {"a canvas without a raycaster is not hit",
         [](PointerRoutingTest& t) { t.high->GetComponent<GraphicRaycaster>()->SetEnabled(false); },
         {"Low:down", "Low:up", "Low:click"}},
        {"a plain image on top absorbs everything",
         [](PointerRoutingTest& t) { t.MakeImage("Blocker", t.high->GetTransform(), 0, 0, 1280, 720); }, {}},
        {"a disabled canvas is neither drawn nor hit", [](PointerRoutingTest& t) { t.high->SetEnabled(false); },
         {"Low:down", "Low:up", "Low:click"}},
        {"a later sibling in one canvas is on top",
         [](PointerRoutingTest& t) {
             // Two rules meet here: Low's order 0 now beats High's -5, and within Low the image
             // added last lies over its earlier sibling.
             auto* top = t.MakeImage("LowTop", t.low->GetTransform(), 0, 0, 400, 400);
             t.AddProbe(top);
             t.high->SetSortingOrder(-5);
         },
         {"LowTop:down", "LowTop:up", "LowTop:click"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildOverlappingCanvases();
        c.arrange(*this);
        // The point lies inside every image of every case, so the outcome depends on order and
        // settings and not on geometry.
        Tap(Vector2(50, 50));
        EXPECT_EQ(events.Take(), c.expected);
        Object::DestroyImmediate(low->GetGameObject());
        Object::DestroyImmediate(high->GetGameObject());
        // A frame passes without the destroyed canvases before the next case presses again.
        Step();
    }
}

TEST_F(PointerRoutingTest, NestedCanvasNeedsItsOwnRaycasterAndSortsByItsOverride) {
    Canvas* root = MakeCanvas("Root", 0);
    AddProbe(MakeImage("Fade", root->GetTransform(), 0, 0, 1280, 720));
    // Created second, so it is child 1 of the root and would lie over the fade. Moving it to the
    // first place puts it underneath.
    Image* lifted = MakeImage("Lifted", root->GetTransform(), 100, 100, 50, 50);
    AddProbe(lifted);
    // Under the fade the element gets nothing.
    root->GetTransform()->GetChild(1)->SetAsFirstSibling();
    Tap(Vector2(110, 110));
    EXPECT_EQ(events.Take(), (Entries{"Fade:down", "Fade:up", "Fade:click"}));

    // Lifted with a canvas of its own above the fade, but without a raycaster: the fade still
    // takes the tap, as the element is drawn on top but not hit-tested.
    auto* canvas = lifted->GetGameObject()->AddComponent<Canvas>();
    // Without the override the nested canvas would sort with its parent, and the order of 90 would
    // not lift it above the fade.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(90);
    Tap(Vector2(110, 110));
    EXPECT_EQ(events.Take(), (Entries{"Fade:down", "Fade:up", "Fade:click"}));

    // The raycaster is the only change since the last tap, so it alone makes the lifted element
    // take the hit.
    lifted->GetGameObject()->AddComponent<GraphicRaycaster>();
    Tap(Vector2(110, 110));
    EXPECT_EQ(events.Take(), (Entries{"Lifted:down", "Lifted:up", "Lifted:click"}));
}

TEST_F(PointerRoutingTest, MaskClipsHitsOnItsChildren) {
    Canvas* root = MakeCanvas("Root");
    Image* viewport = MakeImage("Viewport", root->GetTransform(), 0, 0, 100, 100);
    // The viewport is no target itself, yet its mask still limits where its child can be hit.
    viewport->SetRaycastTarget(false);
    viewport->GetGameObject()->AddComponent<Mask>();
    AddProbe(MakeImage("Item", viewport->GetTransform(), 0, 0, 300, 100));
    Tap(Vector2(50, 50));
    // x = 200 is inside the 300 wide item but outside the 100 wide viewport. This tap must add
    // nothing, so the list holds the events of the first tap only.
    Tap(Vector2(200, 50));
    EXPECT_EQ(events.Take(), (Entries{"Item:down", "Item:up", "Item:click"}));
}

// (55, 55) lies inside all four images. D comes first through its canvas order of 5, B lies over
// its parent A, and C is left out because it is not a raycast target.
TEST_F(PointerRoutingTest, RaycastAllListsEveryHitTopmostFirst) {
    Canvas* root = MakeCanvas("Root");
    Image* a = MakeImage("A", root->GetTransform(), 0, 0, 200, 200);
    MakeImage("B", a->GetTransform(), 0, 0, 100, 100);
    MakeImage("C", root->GetTransform(), 50, 50, 100, 100)->SetRaycastTarget(false);
    Canvas* over = MakeCanvas("Over", 5);
    MakeImage("D", over->GetTransform(), 0, 0, 60, 60);
    std::vector<std::string> names;
    for (const auto& hit : EventSystem::Current()->RaycastAll(Vector2(55, 55))) names.push_back(hit.gameObject->Name());
    EXPECT_EQ(names, (Entries{"D", "B", "A"}));
}

TEST_F(PointerRoutingTest, MovementBelowTheDragThresholdStillClicks) {
    struct Case {
        float move;
        Entries expected;
    };
    // A move of 9 is still a click and a move of exactly 10 is already a drag. When the drag goes
    // to the list, the item loses its press: it hears the up right after the drag begins, before
    // the first drag event, and gets no click on release.
    const Case cases[] = {
        {9.0f, {"Item:down", "Item:up", "Item:click"}},
        {10.0f, {"Item:down", "List:begin", "Item:up", "List:drag", "List:end"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        Canvas* root = MakeCanvas("Root");
        Image* list = MakeImage("List", root->GetTransform(), 0, 0, 400, 400);
        AddDragProbe(list);
        AddProbe(MakeImage("Item", list->GetTransform(), 0, 0, 100, 100));
        // All three inputs are queued before one Step, so a quick swipe within a single frame must
        // still yield the whole sequence in order.
        Pointer::Down(Vector2(50, 50));
        Pointer::Move(Vector2(50 + c.move, 50));
        Pointer::Up(Vector2(50 + c.move, 50));
        Step();
        EXPECT_EQ(events.Take(), c.expected);
        Object::DestroyImmediate(root->GetGameObject());
    }
}

TEST_F(PointerRoutingTest, DragGoesToTheFirstDragHandlerUpTheHierarchy) {
    Canvas* root = MakeCanvas("Root");
    Image* outer = MakeImage("Outer", root->GetTransform(), 0, 0, 400, 400);
    AddDragProbe(outer);
    Image* inner = MakeImage("Inner", outer->GetTransform(), 0, 0, 200, 200);
    AddDragProbe(inner);
    // The leaf has no handler, so the search goes up from it and stops at Inner. Outer handles
    // drags too but must hear nothing.
    MakeImage("Leaf", inner->GetTransform(), 0, 0, 100, 100);
    Pointer::Down(Vector2(20, 20));
    Step();
    Pointer::Move(Vector2(60, 20));
    Step();
    Pointer::Move(Vector2(90, 20));
    // The release is at a new position outside Inner, whose side is 200. Inner keeps the drag
    // nevertheless and gets a third drag event for this last move, after those for x = 60 and x =
    // 90, and then the end.
    Pointer::Up(Vector2(300, 300));
    Step();
    EXPECT_EQ(events.Take(), (Entries{"Inner:begin", "Inner:drag", "Inner:drag", "Inner:drag", "Inner:end"}));
    EXPECT_FALSE(EventSystem::Current()->PointerData().dragging);
}

// The press is not cancelled at the start of the drag, unlike when another object takes it,
// because the card handles both. After a move of 60 units it still gets its click, as the release
// is over the same object.
TEST_F(PointerRoutingTest, SameObjectHandlingClickAndDragHearsTheClickBeforeTheEndOfTheDrag) {
    Canvas* root = MakeCanvas("Root");
    Image* card = MakeImage("Card", root->GetTransform(), 0, 0, 200, 200);
    AddProbe(card);
    AddDragProbe(card);
    Pointer::Down(Vector2(20, 20));
    Pointer::Move(Vector2(80, 20));
    Pointer::Up(Vector2(80, 20));
    Step();
    EXPECT_EQ(events.Take(), (Entries{"Card:down", "Card:begin", "Card:drag", "Card:up", "Card:click", "Card:end"}));
}

// The up goes to the object that was pressed, wherever the release happens, while a click needs
// both on the same object. B hears nothing. The long move gives no drag events either, as no
// object here handles drags.
TEST_F(PointerRoutingTest, ReleaseOverAnotherObjectDoesNotClick) {
    Canvas* root = MakeCanvas("Root");
    AddProbe(MakeImage("A", root->GetTransform(), 0, 0, 100, 100));
    AddProbe(MakeImage("B", root->GetTransform(), 200, 0, 100, 100));
    Pointer::Down(Vector2(50, 50));
    Pointer::Up(Vector2(250, 50));
    Step();
    EXPECT_EQ(events.Take(), (Entries{"A:down", "A:up"}));
}

// A click handler that fails, with a message the test can find again in the log.
class Thrower : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { throw std::runtime_error("boom"); }
};

TEST_F(PointerRoutingTest, HandlerExceptionIsLoggedAndOtherHandlersStillRun) {
    Canvas* root = MakeCanvas("Root");
    Image* target = MakeImage("Target", root->GetTransform(), 0, 0, 100, 100);
    // Added before the probe on the same object. The probe's click entry then shows that the
    // exception did not cut short the round of handlers.
    target->GetGameObject()->AddComponent<Thrower>();
    AddProbe(target);
    Tap(Vector2(10, 10));
    EXPECT_EQ(events.Take(), (Entries{"Target:down", "Target:up", "Target:click"}));
    EXPECT_EQ(log.Errors(), (Entries{"Exception in an interface event handler: boom"}));
}

}  // namespace
