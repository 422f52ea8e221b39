#include <gtest/gtest.h>

#include <cmath>

#include "MetaUiTestSupport.h"
#include "engine/ui/Image.h"
#include "game/meta_ui/ScrollRectTweener.h"

namespace {

// A view of 200 x 400 at (100, 100) over a content of `contentSize`, pivoted at its top left.
class ScrollRectTweenerTest : public MetaUiTests::MetaUiTest {
protected:
    void Build(Engine::Vector2 contentSize, bool lock = false) {
        Engine::RectTransform* view = MakeRect("Scroll", canvas, 100, 100, 200, 400);
        view->GetGameObject()->AddComponent<Engine::Image>();
        scroll = view->GetGameObject()->AddComponent<Engine::ScrollRect>();
        scroll->SetInertia(false);
        content = Engine::RectTransform::Create("Content", view);
        content->SetAnchors(Engine::Vector2(0, 1), Engine::Vector2(0, 1));
        content->SetPivot(Engine::Vector2(0, 1));
        content->SetSizeDelta(contentSize);
        scroll->SetContent(content);
        tweener = view->GetGameObject()->AddComponent<ScrollRectTweener>();
        tweener->disableDragWhileTweening = lock;
        Step();
    }

    // A row of the list, pivoted at its top, `top` pixels below the content's top edge.
    Engine::RectTransform* Item(float top, float height = 100.0f) {
        Engine::RectTransform* item = Engine::RectTransform::Create("Item", content);
        item->SetAnchors(Engine::Vector2(0, 1), Engine::Vector2(0, 1));
        item->SetPivot(Engine::Vector2(0, 1));
        item->SetSizeDelta(Engine::Vector2(200, height));
        item->SetAnchoredPosition(Engine::Vector2(0, -top));
        return item;
    }

    Engine::ScrollRect* scroll = nullptr;
    Engine::RectTransform* content = nullptr;
    ScrollRectTweener* tweener = nullptr;
};

TEST_F(ScrollRectTweenerTest, AMoveTakesItsContentDistanceOverTheSpeedAndEasesOut) {
    Build({1000, 1000});
    scroll->SetNormalizedPosition({0.0f, 1.0f});
    // 500 content pixels down: half a second, a tenth fast.
    EXPECT_FLOAT_EQ(tweener->GetScrollDuration({0.0f, 0.5f}, false), 0.5f);
    EXPECT_FLOAT_EQ(tweener->GetScrollDuration({0.0f, 0.5f}, true), 0.1f);
    tweener->ScrollVertical(0.5f, false);
    StepSeconds(0.25f);
    // Sine ease-out: past the straight line's half way.
    const float y = scroll->VerticalNormalizedPosition();
    EXPECT_LT(y, 0.75f);
    EXPECT_GT(y, 0.5f);
    EXPECT_TRUE(tweener->IsMoving());
    StepSeconds(0.3f);
    EXPECT_FALSE(tweener->IsMoving());
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.5f);
    const Engine::Vector2 eased = ScrollRectTweener::EaseVector(1.0f, {1, 0}, {2, 4}, 2.0f);
    EXPECT_NEAR(eased.x, 1.0f + std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(eased.y, 2.0f * std::sqrt(2.0f), 1e-5f);
}

TEST_F(ScrollRectTweenerTest, AMoveTooShortToAnimateLandsAtOnceAndUnlocks) {
    Build({1000, 1000}, true);
    scroll->SetNormalizedPosition({0.0f, 1.0f});
    // 40 content pixels: 0.04 s at normal speed.
    tweener->ScrollVertical(0.96f, false);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.96f);
    EXPECT_FALSE(tweener->IsMoving());
    EXPECT_TRUE(scroll->Vertical());
    EXPECT_TRUE(scroll->Horizontal());
    // A fast move to where it is moves nothing and leaves the flags as they were.
    tweener->Scroll(tweener->GetCurrentPos(), true);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.96f);
    EXPECT_TRUE(scroll->Vertical());
}

TEST_F(ScrollRectTweenerTest, ALockedMoveIgnoresDragsAndAnUnlockedOneStopsForThem) {
    Build({1000, 1000}, true);
    scroll->SetNormalizedPosition({0.0f, 1.0f});
    tweener->ScrollVertical(0.0f, false);
    EXPECT_FALSE(scroll->Vertical());
    Engine::PointerEventData drag;
    tweener->OnDrag(drag);
    StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);
    EXPECT_TRUE(scroll->Vertical());

    tweener->disableDragWhileTweening = false;
    tweener->ScrollVertical(1.0f, false);
    StepSeconds(0.3f);
    tweener->OnDrag(drag);
    const float stopped = scroll->VerticalNormalizedPosition();
    StepSeconds(0.5f);
    EXPECT_FALSE(tweener->IsMoving());
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), stopped);
    EXPECT_LT(stopped, 1.0f);
}

TEST_F(ScrollRectTweenerTest, DistanceToShowIsZeroInsideAndPointsTowardsTheElement) {
    Build({200, 1000});
    Engine::RectTransform* inside = Item(100);
    Engine::RectTransform* below = Item(600);
    scroll->SetNormalizedPosition({0.0f, 1.0f});
    EXPECT_EQ(tweener->CalculateDistanceToShow(inside), Engine::Vector2(0, 0));
    // Below the viewport: move towards 0 by half the range; the element's top then shows at the top.
    EXPECT_NEAR(tweener->CalculateDistanceToShow(below).y, 0.5f, 1e-5f);
    EXPECT_NEAR(tweener->CalculateMaxPosition(below).y, 0.0f, 1e-5f);
    scroll->SetNormalizedPosition({0.0f, 0.0f});
    // Above it: towards 1.
    EXPECT_NEAR(tweener->CalculateDistanceToShow(inside).y, -(1.0f - 100.0f / 600.0f), 1e-5f);
    // The content is no wider than the view: x stays where it is.
    EXPECT_FLOAT_EQ(tweener->CalculateMinPosition(inside).x, scroll->HorizontalNormalizedPosition());
    EXPECT_FLOAT_EQ(tweener->CalculateDistanceToShow(inside).x, 0.0f);

    // A margin above the element counts: 60 px scrolled leaves 100 px above it, 50 are wanted.
    scroll->SetNormalizedPosition({0.0f, 0.9f});
    EXPECT_EQ(tweener->CalculateDistanceToShow(inside), Engine::Vector2(0, 0));
    tweener->bounds.top = 50;
    EXPECT_NEAR(tweener->CalculateDistanceToShow(inside).y, 0.9f - (1.0f - 50.0f / 600.0f), 1e-5f);

    tweener->Scroll(below, 0.2f);
    StepSeconds(0.3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), tweener->CalculateMaxPosition(below).y, 1e-5f);
}

}  // namespace
