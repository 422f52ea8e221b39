/*
 * Checks how anchors, pivot, anchored position and size delta together give a rect's place in its
 * parent, and how that place follows changes of the parent, the screen or the transform. The tests
 * set the layout values and compare world corners, which are numbered 0 lower-left, 1 upper-left,
 * 2 upper-right and 3 lower-right. Most results can be read straight after a setter; only the
 * change of screen size needs a Step first. Coordinates are screen pixels with the origin at the
 * lower left.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "UiTestSupport.h"

using namespace Engine;

namespace {

class RectTransformTest : public UiTestSupport::UiTest {};

struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedWorld;  // in the 400 x 200 parent placed at (100, 50)
};

TEST_F(RectTransformTest, AnchorsAndPivotPlaceTheRectInItsParent) {
    // The parent spans x 100 to 500 and y 50 to 250. Centred, the pivot lands at (300, 150) and
    // the rect starts at (300 - 50, 150 - 20) = (250, 130). At the upper right the pivot lands at
    // (490, 240), which gives 440 and 220 after taking off 50 x 20. On a stretched axis the size
    // delta is added to the anchored span: 400 - 20 = 380.
    const AnchorCase cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
        {"centre offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 40}, {260, 110, 100, 40}},
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 20}, {105, 55, 50, 20}},
        {"upper-right corner, pivot at its top right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 20}, {440, 220, 50, 20}},
        {"full stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60, 380, 180}},
        {"horizontal stretch along the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {100, 220, 400, 30}},
    };
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* parent = MakeRect("Parent", canvas->GetTransform(), 100, 50, 400, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* rect = RectTransform::Create("Child", parent);
        rect->SetAnchors(c.anchorMin, c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetSizeDelta(c.sizeDelta);
        rect->SetAnchoredPosition(c.anchoredPosition);
        auto corners = rect->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, c.expectedWorld.XMin(), 1e-3f);
        EXPECT_NEAR(corners[0].y, c.expectedWorld.YMin(), 1e-3f);
        EXPECT_NEAR(corners[1].y, c.expectedWorld.YMax(), 1e-3f);
        EXPECT_NEAR(corners[2].x, c.expectedWorld.XMax(), 1e-3f);
        EXPECT_NEAR(corners[3].y, c.expectedWorld.YMin(), 1e-3f);
        // Reading the value back shows that placing the rect did not alter what was set.
        EXPECT_NEAR(rect->AnchoredPosition().x, c.anchoredPosition.x, 1e-3f);
        EXPECT_NEAR(rect->AnchoredPosition().y, c.anchoredPosition.y, 1e-3f);
        Object::DestroyImmediate(rect->GetGameObject());
    }
}

// The layout values of the children are not touched after the resize. Stretched becomes 400 - 10
// by 300 - 10 with a margin of 5 on each side, so the grandchild pinned to its upper-right corner
// ends at (395, 295), still with an anchored position of 0.
TEST_F(RectTransformTest, ChildrenFollowTheirAnchorsWhenTheParentResizes) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* parent = MakeRect("Parent", canvas->GetTransform(), 0, 0, 200, 100);
    auto* stretched = RectTransform::Create("Stretched", parent);
    stretched->SetAnchors(Vector2(0, 0), Vector2(1, 1));
    stretched->SetSizeDelta(Vector2(-10, -10));
    auto* grandchild = RectTransform::Create("Corner", stretched);
    grandchild->SetAnchors(Vector2(1, 1), Vector2(1, 1));
    grandchild->SetPivot(Vector2(1, 1));
    grandchild->SetSizeDelta(Vector2(10, 10));
    grandchild->SetAnchoredPosition(Vector2(0, 0));

    parent->SetSizeDelta(Vector2(400, 300));

    EXPECT_FLOAT_EQ(stretched->GetRect().width, 390.0f);
    EXPECT_FLOAT_EQ(stretched->GetRect().height, 290.0f);
    auto corners = grandchild->GetWorldCorners();
    EXPECT_FLOAT_EQ(corners[2].x, 395.0f);
    EXPECT_FLOAT_EQ(corners[2].y, 295.0f);
    EXPECT_FLOAT_EQ(grandchild->AnchoredPosition().x, 0.0f);
}

TEST_F(RectTransformTest, MovingThroughTheTransformMovesTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rect = MakeRect("Rect", canvas->GetTransform(), 10, 20, 50, 50);
    // The anchor is at the canvas's lower-left corner, so the world position of the pivot and the
    // anchored position are the same numbers here.
    rect->SetPosition(Vector3(300, 400, 0));
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, 400.0f);
    // Changing the anchors keeps the anchored position, so the rect moves with them.
    rect->SetAnchors(Vector2(1, 1), Vector2(1, 1));
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 300.0f);
    // The anchor is now at the right edge, x = 1280, and the unchanged offset of 300 is counted
    // from there.
    EXPECT_FLOAT_EQ(rect->GetWorldCorners()[0].x, 1280.0f + 300.0f);
}

TEST_F(RectTransformTest, OffsetsAndEdgeInsetsSetTheStretchedRect) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* parent = MakeRect("Parent", canvas->GetTransform(), 0, 0, 200, 100);
    auto* rect = RectTransform::Create("Rect", parent);
    rect->SetAnchors(Vector2(0, 0), Vector2(1, 1));
    // The offsets are measured from the anchors to the matching corners of the rect: the minimum
    // from (0, 0), the maximum from (200, 100), which gives (180, 85).
    rect->SetOffsetMin(Vector2(10, 5));
    rect->SetOffsetMax(Vector2(-20, -15));
    EXPECT_EQ(rect->GetWorldCorners()[0], Vector3(10, 5, 0));
    EXPECT_EQ(rect->GetWorldCorners()[2], Vector3(180, 85, 0));

    // Measured from the parent's top edge: the rect's top lies at 100 - 10 = 90 and its height
    // becomes 30, whatever the vertical offsets were.
    rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
    EXPECT_FLOAT_EQ(rect->GetWorldCorners()[1].y, 90.0f);
    EXPECT_FLOAT_EQ(rect->GetRect().height, 30.0f);
    // The rect is still stretched horizontally over 200 units, so the method has to find the size
    // delta that leaves a width of 50, which is not 50 itself.
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
    EXPECT_FLOAT_EQ(rect->GetRect().width, 50.0f);
}

TEST_F(RectTransformTest, ScreenCanvasCoversTheScreenAndFollowsItsSize) {
    Canvas* canvas = MakeCanvas("Canvas");
    // Local units are screen pixels divided by the factor: 1280 / 2 = 640 wide, while the world
    // corners stay in pixels. The child's upper-right corner at (110, 60) in local units is
    // therefore at (220, 120).
    canvas->SetScaleFactor(2.0f);
    auto* rect = canvas->GetRectTransform();
    EXPECT_FLOAT_EQ(rect->GetRect().width, 640.0f);
    EXPECT_EQ(rect->GetWorldCorners()[2], Vector3(1280, 720, 0));
    RectTransform* child = MakeRect("Child", rect, 10, 10, 100, 50);
    EXPECT_EQ(child->GetWorldCorners()[2], Vector3(220, 120, 0));

    Screen::SetSize(800, 600);
    // The canvas takes over the new screen size during the frame. The factor of 2 stays, so the
    // height is 600 / 2 = 300.
    Step();
    EXPECT_EQ(rect->GetWorldCorners()[2], Vector3(800, 600, 0));
    EXPECT_FLOAT_EQ(rect->GetRect().height, 300.0f);
}

TEST_F(RectTransformTest, ScreenPointsConvertToLocalPointsOfRotatedRects) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rect = MakeRect("Rect", canvas->GetTransform(), 100, 100, 100, 40);
    // The rect turns about its lower-left corner at (100, 100), so its x axis points up and its y
    // axis to the left. The screen point (90, 150) is 10 to the left and 50 up, hence local (50,
    // 10).
    rect->SetLocalEulerAngles(Vector3(0, 0, 90));
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, Vector2(90, 150), nullptr, local));
    EXPECT_NEAR(local.x, 50.0f, 1e-3f);
    EXPECT_NEAR(local.y, 10.0f, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rect, Vector2(90, 150), nullptr));
    // This point would be inside the rect if it were not rotated. Turned, the rect covers only x
    // 60 to 100.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rect, Vector2(150, 110), nullptr));
}

TEST_F(RectTransformTest, InstantiatedCopyKeepsTheLayoutSettings) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rect = MakeRect("Rect", canvas->GetTransform(), 10, 20, 30, 40);
    // An uneven pivot makes a copy that fell back to some even value show up. The anchored
    // position belongs to the pivot, so it stays (10, 20).
    rect->SetPivot(Vector2(0.25f, 0.75f));
    GameObject* copy = GameObject::Instantiate(rect->GetGameObject(), canvas->GetTransform());
    auto* copied = RectTransform::Of(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Pivot(), Vector2(0.25f, 0.75f));
    EXPECT_EQ(copied->SizeDelta(), Vector2(30, 40));
    EXPECT_EQ(copied->AnchoredPosition(), Vector2(10, 20));
}

}  // namespace
