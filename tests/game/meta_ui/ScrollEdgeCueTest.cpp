/*
 * Checks the cues at the two ends of a horizontal scroll row: which of them show at a given scroll
 * position, and where they and their arrows lie. Build makes the canvas, the masked view, the
 * content and the cue component, and steps two frames before anything is read. The tests then move
 * the row through its normalized position, 0 at the left end and 1 at the right, and step again,
 * since the cues are only looked at after a frame has passed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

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
        // Anchored and pivoted at its left edge, the content starts flush with the view's left
        // side, so whatever is too long for the view sticks out on the right.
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
    // The last width leaves 1 unit hidden and still expects no cue, so a sliver of overflow does
    // not count. Each pass builds a new canvas, and Shown reads the cue built last.
    for (float width : {300.0f, 400.0f, 401.0f}) {
        Build(width);
        EXPECT_EQ(Shown(), std::make_pair(false, false)) << width;
    }
}

// The x extent of an object's rect in world units, a cue turned round or not.
std::pair<float, float> Across(const Engine::GameObject* object) {
    const auto corners = Engine::RectTransform::Of(object)->GetWorldCorners();
    // A cue turned round has its corners swapped in x, so the two are put in order. minmax returns
    // references into the local array; the declared return type copies the values out before the
    // array is gone.
    return std::minmax(corners[0].x, corners[2].x);
}

// Each cue, fade and arrow, lies inside the view at its own end, its arrow at the view's edge.
TEST_F(ScrollEdgeCueTest, EachCueShowsInsideTheViewAtItsOwnEnd) {
    Build(1000.0f);
    // Half way along, content is hidden on both sides, so both cues are active and can be
    // measured.
    scroll->SetHorizontalNormalizedPosition(0.5f);
    StepFrames(2);
    ASSERT_EQ(Shown(), std::make_pair(true, true));
    const auto [viewLo, viewHi] = Across(scroll->GetGameObject());
    const struct {
        const char* what;
        Engine::GameObject* cue;
        float end;
    } cases[] = {{"the left cue", cue->m_Before.Get(), viewLo}, {"the right cue", cue->m_After.Get(), viewHi}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [lo, hi] = Across(c.cue);
        EXPECT_GE(lo, viewLo - 0.01f);
        EXPECT_LE(hi, viewHi + 0.01f);
        EXPECT_NEAR(hi - lo, 60.0f, 0.01f);
        // Either side of the cue may touch the end: the left cue does so with its low side, the
        // right cue with its high side. The two checks before this one already rule out a cue
        // lying just outside the view.
        EXPECT_NEAR(std::min(std::fabs(lo - c.end), std::fabs(hi - c.end)), 0.0f, 0.01f) << "at its end of the view";
        const auto [arrowLo, arrowHi] = Across(c.cue->GetTransform()->Find("Arrow")->GetGameObject());
        // Compares distances from the view's end. A fade 60 wide that starts at the edge has its
        // middle 30 from it, so the arrow's middle may be at most 30 away, give or take the
        // tolerance.
        EXPECT_LE(std::fabs((arrowLo + arrowHi) * 0.5f - c.end), std::fabs((lo + hi) * 0.5f - c.end) + 0.01f)
            << "the arrow is no farther from the edge than the fade's middle";
        EXPECT_GE(arrowLo, viewLo - 0.01f);
        EXPECT_LE(arrowHi, viewHi + 0.01f);
    }
}

}  // namespace
