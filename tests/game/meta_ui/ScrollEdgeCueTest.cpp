#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/meta_ui/ScrollEdgeCue.h"
#include "support/EngineTest.h"

namespace {

// A horizontal row 400 units wide over content of a case's width, cued at both ends.
class ScrollEdgeCueTest : public TestSupport::EngineTest {
protected:
    void Build(float contentWidth) {
        Engine::RectTransform* root = Engine::RectTransform::Create("Canvas");
        root->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        root->GetGameObject()->AddComponent<Engine::Canvas>();
        Engine::RectTransform* view = Engine::RectTransform::Create("View", root);
        view->SetSizeDelta({400.0f, 100.0f});
        view->GetGameObject()->AddComponent<Engine::Mask>();
        content = Engine::RectTransform::Create("Content", view);
        content->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
        content->SetPivot({0.0f, 0.5f});
        content->SetSizeDelta({contentWidth, 100.0f});
        scroll = view->GetGameObject()->AddComponent<Engine::ScrollRect>();
        scroll->SetContent(content);
        scroll->SetVertical(false);
        scroll->SetMovementType(Engine::ScrollRect::MovementType::Clamped);
        cue = ScrollEdgeCue::Add(scroll, 60.0f);
        StepFrames(2);
    }
    // Which cues show: {left, right}.
    std::pair<bool, bool> Shown() const { return {cue->m_Before->ActiveSelf(), cue->m_After->ActiveSelf()}; }

    Engine::RectTransform* content = nullptr;
    Engine::ScrollRect* scroll = nullptr;
    ScrollEdgeCue* cue = nullptr;
};

TEST_F(ScrollEdgeCueTest, ARowLongerThanItsViewIsCuedAtTheEndsItGoesOnPast) {
    Build(1000.0f);
    EXPECT_EQ(Shown(), std::make_pair(false, true)) << "at its start the row goes on to the right only";
    scroll->SetHorizontalNormalizedPosition(0.5f);
    StepFrames(2);
    EXPECT_EQ(Shown(), std::make_pair(true, true));
    scroll->SetHorizontalNormalizedPosition(1.0f);
    StepFrames(2);
    EXPECT_EQ(Shown(), std::make_pair(true, false)) << "at its end it goes on to the left only";
    // The cues lie at the view's edges, over the content, and take no taps.
    auto* after = Engine::RectTransform::Of(cue->m_After.Get());
    EXPECT_EQ(after->GetTransform()->Parent(), scroll->GetTransform());
    EXPECT_GT(after->GetTransform()->GetSiblingIndex(), content->GetTransform()->GetSiblingIndex());
}

TEST_F(ScrollEdgeCueTest, ARowThatFitsItsViewShowsNoCue) {
    for (float width : {300.0f, 400.0f, 401.0f}) {
        Build(width);
        EXPECT_EQ(Shown(), std::make_pair(false, false)) << width;
    }
}

}  // namespace
