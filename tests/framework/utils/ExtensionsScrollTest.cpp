/*
 * Checks that each scroll helper moves a scroll view to the expected corner, using a view whose
 * content is larger in both directions.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/utils/Extensions.h"
#include "support/EngineTest.h"

using namespace Engine;
using VL::Utils::Extensions;

namespace {

// A 200 x 100 view over a 600 x 400 content, so both axes can move.
class ExtensionsScrollTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        RectTransform* view = RectTransform::Create("Scroll");
        view->SetSizeDelta(Vector2(200, 100));
        scroll = view->GetGameObject()->AddComponent<ScrollRect>();
        RectTransform* content = RectTransform::Create("Content", view);
        // Anchors and pivot share the top left corner, so the content's size is exactly its size
        // delta and does not stretch with the view.
        content->SetAnchors(Vector2(0, 1), Vector2(0, 1));
        content->SetPivot(Vector2(0, 1));
        content->SetSizeDelta(Vector2(600, 400));
        scroll->SetContent(content);
        scroll->SetNormalizedPosition(Vector2(0.5f, 0.5f));
    }
    ScrollRect* scroll = nullptr;
};

TEST_F(ExtensionsScrollTest, ScrollHelpersSetBothAxes) {
    struct Case {
        void (*scroll)(ScrollRect*);
        Vector2 expected;
    };
    for (const Case& c : {Case{Extensions::ScrollToTop, {0, 1}}, Case{Extensions::ScrollToBottom, {0, 0}},
                          Case{Extensions::ScrollToLeft, {0, 0}}, Case{Extensions::ScrollToRight, {1, 0}}}) {
        // Starting from the middle exposes a helper that leaves one axis alone: it would still
        // read 0.5. Scrolling to the top also goes to the left, and scrolling to the right also
        // goes to the bottom.
        scroll->SetNormalizedPosition(Vector2(0.5f, 0.5f));
        c.scroll(scroll);
        EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), c.expected.x, 1e-5f);
        EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.expected.y, 1e-5f);
    }
    // A null view must be ignored without a crash.
    Extensions::ScrollToTop(nullptr);
}

}  // namespace
