/*
 * Checks how far a list must scroll to reveal the row bound to a given object, using a real scroll
 * rect, its tweener and one row. The row shows a single stage, so other objects stand for the case
 * without a view.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/meta_ui/MetaScrollRect.h"
#include "game/meta_views/MetaStageMarkViews.h"
#include "../meta_views/MetaViewsTestSupport.h"

namespace MetaViewsTests {
namespace {

// A vertical list of 200 x 400 over a content of 1,000 with one stage row far below the view.
class MetaScrollRectTest : public MetaViewsTest {
protected:
    void SetUp() override {
        MetaViewsTest::SetUp();
        Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
        canvas->GetGameObject()->AddComponent<Engine::Canvas>();
        Engine::RectTransform* view = Engine::RectTransform::Create("Scroll", canvas);
        view->SetSizeDelta({200.0f, 400.0f});
        view->GetGameObject()->AddComponent<Engine::Image>();
        scroll = view->GetGameObject()->AddComponent<Engine::ScrollRect>();
        // Without inertia the list rests where it is put.
        scroll->SetInertia(false);
        scroll->SetHorizontal(false);
        content = Engine::RectTransform::Create("Content", view);
        // Anchor and pivot at the top left make offsets count downwards from the content's top as
        // negative y.
        content->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        content->SetPivot({0.0f, 1.0f});
        content->SetSizeDelta({200.0f, 1000.0f});
        scroll->SetContent(content);
        view->GetGameObject()->AddComponent<ScrollRectTweener>();
        list = view->GetGameObject()->AddComponent<MetaScrollRect>();

        MetaContext* row = Element("Row", content);
        auto* rect = Engine::RectTransform::Of(row->GetGameObject());
        rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rect->SetPivot({0.0f, 1.0f});
        rect->SetSizeDelta({200.0f, 100.0f});
        // The row takes up 800 to 900 below the content's top, while the view shows 0 to 400 of
        // it. Its lower end is thus 500 units out of sight.
        rect->SetAnchoredPosition({0.0f, -800.0f});
        AddView<MetaStageCompletedView>(row);
        row->SetObject(Stage("Stage_Forest1"));
        // A vertical position of 1 is the top of the list, which puts the row below the view.
        scroll->SetNormalizedPosition({0.0f, 1.0f});
        Step();
    }
    Engine::ScrollRect* scroll = nullptr;
    Engine::RectTransform* content = nullptr;
    MetaScrollRect* list = nullptr;
};

TEST_F(MetaScrollRectTest, TheDistanceIsTheTweenersAlongTheListsAxisAndNoneWithoutAView) {
    const float distance = list->RequiredScrollToShow(Stage("Stage_Forest1"));
    EXPECT_GT(distance, 0.0f) << "below the view: towards 0";
    // The row is the content's first child. The list scrolls vertically, so its answer is the y
    // part of the tweener's distance.
    EXPECT_FLOAT_EQ(distance, list->tweener->CalculateDistanceToShow(Engine::RectTransform::Of(content->GetChild(0)->GetGameObject())).y);
    // Objects without a row, and null, give 0: no scrolling.
    EXPECT_EQ(list->RequiredScrollToShow(Stage("Stage_Forest2")), 0.0f);
    EXPECT_EQ(list->RequiredScrollToShow(nullptr), 0.0f);
}

}  // namespace
}  // namespace MetaViewsTests
