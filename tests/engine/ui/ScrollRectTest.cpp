#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "UiTestSupport.h"

using namespace Engine;

namespace {

// A 200 x 100 viewport at (100, 100) over a content of 600 x 400, pivoted at its top left.
class ScrollRectTest : public UiTestSupport::UiTest {
public:
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    void SetUp() override {
        Canvas* canvas = MakeCanvas("Canvas");
        Image* view = MakeImage("Scroll", canvas->GetTransform(), 100, 100, 200, 100);
        view->GetGameObject()->AddComponent<Mask>();
        scroll = view->GetGameObject()->AddComponent<ScrollRect>();
        content = RectTransform::Create("Content", view->GetTransform());
        content->SetAnchors(Vector2(0, 1), Vector2(0, 1));
        content->SetPivot(Vector2(0, 1));
        content->SetSizeDelta(Vector2(600, 400));
        content->SetAnchoredPosition(Vector2(0, 0));
        scroll->SetContent(content);
    }
};

TEST_F(ScrollRectTest, NormalisedPositionMapsTheContentRangeOntoTheViewport) {
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    scroll->SetNormalizedPosition(Vector2(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -200.0f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 300.0f);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.5f, 1e-5f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-5f);
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 225.0f);

    // Content no larger than the view along an axis reads 1 while it sits left of the view's
    // edge, and any position puts it back at that edge (reading 0 from then on).
    content->SetSizeDelta(Vector2(150, 400));
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 1.0f);
    scroll->SetHorizontalNormalizedPosition(0.7f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollRectTest, ValueChangedReportsMovementInTheLateStep) {
    Step();
    std::vector<Vector2> reported;
    scroll->OnValueChanged().Add([&](Vector2 v) { reported.push_back(v); });
    Step();
    EXPECT_TRUE(reported.empty());
    scroll->SetNormalizedPosition(Vector2(1.0f, 0.5f));
    Step();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NEAR(reported[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(reported[0].y, 0.5f, 1e-5f);
}

TEST_F(ScrollRectTest, DraggingMovesTheContentAndAButtonUnderneathDoesNotClick) {
    scroll->SetInertia(false);
    Image* item = MakeImage("Item", content, 0, 300, 100, 100);
    auto* button = item->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick().Add([&] { ++clicks; });
    Pointer::Down(Vector2(150, 150));
    Step();
    Pointer::Move(Vector2(130, 160));
    Step();
    Pointer::Move(Vector2(90, 170));
    Pointer::Up(Vector2(90, 170));
    Step();
    // The drag starts where the threshold was crossed: the first 20 x 10 pixels do not move it.
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -40.0f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 10.0f);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.1f, 1e-5f);
    EXPECT_FALSE(scroll->IsDragging());
}

TEST_F(ScrollRectTest, ClampedAndElasticMovementStayWithinTheEnds) {
    scroll->SetInertia(false);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    Pointer::Down(Vector2(150, 150));
    Pointer::Move(Vector2(160, 150));
    Pointer::Move(Vector2(260, 150));
    Pointer::Up(Vector2(260, 150));
    Step();
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0.0f) << "cannot pull past the left end";

    scroll->SetMovementType(ScrollRect::MovementType::Elastic);
    Pointer::Down(Vector2(150, 150));
    Pointer::Move(Vector2(160, 150));
    Pointer::Move(Vector2(260, 150));
    Step();
    float stretched = content->AnchoredPosition().x;
    EXPECT_GT(stretched, 0.0f);
    EXPECT_LT(stretched, 100.0f);
    Pointer::Up(Vector2(260, 150));
    StepSeconds(2.0f);
    EXPECT_NEAR(content->AnchoredPosition().x, 0.0f, 0.5f) << "springs back";
}

// A wheel notch (a delta of 1 from the window) moves a vertical list by a row of cards, not a
// pixel: down the list for a notch towards the user, clamped at the ends; a finer delta (a
// trackpad's) moves it in proportion, and the sensitivity scales the step.
TEST_F(ScrollRectTest, AWheelNotchScrollsByARow) {
    scroll->SetHorizontal(false);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    content->SetSizeDelta(Vector2(200, 1000));
    Pointer::Scroll(Vector2(150, 150), Vector2(0, -1));
    Step();
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, ScrollRect::WheelNotchStep);
    Pointer::Scroll(Vector2(150, 150), Vector2(0, 0.25f));
    Step();
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, ScrollRect::WheelNotchStep * 0.75f);
    for (int i = 0; i < 20; ++i) Pointer::Scroll(Vector2(150, 150), Vector2(0, -1));
    Step();
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 900.0f) << "stops at the list's end";
    scroll->SetScrollSensitivity(50.0f);
    Pointer::Scroll(Vector2(150, 150), Vector2(0, 2));
    Step();
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 800.0f);
}

// A wheel turned down, or to the right, moves on through the content whichever way the list
// scrolls: a row's content to the left, a column's up; turned back, the other way. A list that
// scrolls one way only takes either turn of the wheel.
TEST_F(ScrollRectTest, AWheelTurnedDownOrToTheRightMovesOnInARowAsInAColumn) {
    struct Case {
        const char* what;
        bool horizontal, vertical;
        Vector2 turn;
        Vector2 move;  // the content's move in notches
    };
    const Case cases[] = {
        {"a row, the wheel down", true, false, {0, -1}, {-1, 0}},
        {"a row, the wheel up", true, false, {0, 1}, {1, 0}},
        {"a row, the wheel to the right", true, false, {1, 0}, {-1, 0}},
        {"a column, the wheel down", false, true, {0, -1}, {0, 1}},
        {"a column, the wheel to the right", false, true, {1, 0}, {0, 1}},
        {"both ways, the wheel down and to the right", true, true, {1, -1}, {-1, 1}},
    };
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->SetScrollSensitivity(10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scroll->SetHorizontal(c.horizontal);
        scroll->SetVertical(c.vertical);
        content->SetAnchoredPosition(Vector2(-200, 150));
        Pointer::Scroll(Vector2(150, 150), c.turn);
        Step();
        EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -200.0f + c.move.x * 10.0f);
        EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 150.0f + c.move.y * 10.0f);
    }
}

}  // namespace
