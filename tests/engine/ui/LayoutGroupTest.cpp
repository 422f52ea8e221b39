/*
 * Checks where the layout groups put their children and how a content size fitter sizes a rect.
 * The tests build a small hierarchy on a canvas, let Step run a frame so that the layout is
 * applied, and read the results back, mostly as world rects. A setter's effect is therefore looked
 * at only after the next Step. World y grows upward from the bottom of the 1280 x 720 screen, so a
 * child nearer the top of its parent has the larger y. The table-driven tests build and destroy
 * one canvas per case, so no case sees the objects of another.
 */
#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/RichTextLabel.h"
#include "UiTestSupport.h"

using namespace Engine;

namespace {

class LayoutGroupTest : public UiTestSupport::UiTest {
public:
    // Lower-left corner and size of a rect in world (screen) space.
    static Rect WorldRect(const RectTransform* rect) {
        // Corner 0 is the lower-left and corner 2 the upper-right one. Two opposite corners
        // describe the rect fully only while it is not rotated, which holds for the rects here.
        auto c = rect->GetWorldCorners();
        return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
    }
};

// The padding is written left, right, top, bottom: with {10, 0, 5, 0} the first child starts at x
// = 10 and at y = 100 - 5 - 20 = 75. The expected rects follow the order in which the children are
// created.
struct HorizontalCase {
    const char* name;
    RectOffset padding;
    float spacing;
    TextAnchor alignment;
    bool controlWidth, forceExpandWidth;
    std::vector<Rect> expected;  // children of sizes 50x20 and 30x20 (preferred) in a 200x100 parent at (0,0)
};

TEST_F(LayoutGroupTest, HorizontalGroupPlacesChildrenWithSpacingPaddingAndAlignment) {
    // In the centred case the row is 50 + 10 + 30 = 90 wide, so it starts at (200 - 90) / 2 = 55
    // and the second child at 55 + 50 + 10 = 115. In the expanded case 200 - 20 padding - 20
    // spacing leaves 160 for children that prefer 80 together; the surplus of 80 is split evenly,
    // which makes them 50 + 40 = 90 and 30 + 40 = 70 wide.
    const HorizontalCase cases[] = {
        {"own sizes, upper left", {10, 0, 5, 0}, 4, TextAnchor::UpperLeft, false, false,
         {{10, 75, 50, 20}, {64, 75, 30, 20}}},
        {"own sizes, centred", {0, 0, 0, 0}, 10, TextAnchor::MiddleCenter, false, false,
         {{55, 40, 50, 20}, {115, 40, 30, 20}}},
        {"own sizes, lower right", {0, 6, 0, 2}, 0, TextAnchor::LowerRight, false, false,
         {{114, 2, 50, 20}, {164, 2, 30, 20}}},
        {"controlled, no expansion: preferred widths", {0, 0, 0, 0}, 10, TextAnchor::UpperLeft, true, false,
         {{0, 80, 50, 20}, {60, 80, 30, 20}}},
        {"controlled and expanded: surplus shared", {10, 10, 0, 0}, 20, TextAnchor::UpperLeft, true, true,
         {{10, 80, 90, 20}, {120, 80, 70, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas* canvas = MakeCanvas("Canvas");
        RectTransform* parent = MakeRect("Row", canvas->GetTransform(), 0, 0, 200, 100);
        auto* group = parent->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
        group->SetPadding(c.padding);
        group->SetSpacing(c.spacing);
        group->SetChildAlignment(c.alignment);
        group->SetChildControlWidth(c.controlWidth);
        group->SetChildForceExpandWidth(c.forceExpandWidth);
        // Height stays out of the group's control in each case, so the children keep their 20
        // units and the alignment alone decides y.
        group->SetChildControlHeight(false);
        group->SetChildForceExpandHeight(false);
        std::vector<RectTransform*> children;
        for (float w : {50.0f, 30.0f}) {
            RectTransform* child = MakeRect("Child", parent, 0, 0, w, 20);
            auto* element = child->GetGameObject()->AddComponent<LayoutElement>();
            // The preferred width equals the rect's own width, so the cases with and without width
            // control start from the same 50 and 30.
            element->SetPreferredWidth(w);
            children.push_back(child);
        }
        Step();
        for (std::size_t i = 0; i < children.size(); ++i) {
            Rect r = WorldRect(children[i]);
            EXPECT_NEAR(r.x, c.expected[i].x, 1e-3f) << i;
            EXPECT_NEAR(r.y, c.expected[i].y, 1e-3f) << i;
            EXPECT_NEAR(r.width, c.expected[i].width, 1e-3f) << i;
            EXPECT_NEAR(r.height, c.expected[i].height, 1e-3f) << i;
        }
        Object::DestroyImmediate(canvas->GetGameObject());
    }
}

// The fitter takes its height from the group on the same object, so rows, spacing and padding must
// add up to the list's own height. Its initial height of 10 is too small for even one row, which
// shows that the fitter replaced it.
TEST_F(LayoutGroupTest, VerticalGroupWithFitterGrowsWithItsContentAndSkipsIgnoredAndInactiveChildren) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* list = MakeRect("List", canvas->GetTransform(), 0, 0, 300, 10);
    // Anchor and pivot both sit at the top left, so the list's top edge stays at y = 720 and
    // growth goes downward. The row positions below rely on that.
    list->SetAnchors(Vector2(0, 1), Vector2(0, 1));
    list->SetPivot(Vector2(0, 1));
    list->SetAnchoredPosition(Vector2(0, 0));
    auto* group = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetPadding({0, 0, 10, 10});
    group->SetSpacing(5);
    group->SetChildForceExpandHeight(false);
    list->GetGameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i)
        MakeRect("Row", list, 0, 0, 10, 10)->GetGameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(40);
    MakeRect("Ignored", list, 0, 0, 10, 10)->GetGameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    MakeRect("Inactive", list, 0, 0, 10, 10)->GetGameObject()->SetActive(false);
    Step();
    // 10 + 120 + 10 + 10 = 150: only the three rows count. If the ignored or the inactive child
    // took part, its spacing alone would add 5.
    EXPECT_FLOAT_EQ(list->GetRect().height, 10 + 3 * 40 + 2 * 5 + 10);
    Rect first = WorldRect(RectTransform::Of(list->GetChild(0)->GetGameObject()));
    Rect third = WorldRect(RectTransform::Of(list->GetChild(2)->GetGameObject()));
    // The rows were made 10 wide but come out 300 wide, as the group's width settings are left at
    // their defaults.
    EXPECT_EQ(first, Rect(0, 720 - 10 - 40, 300, 40));
    EXPECT_EQ(third, Rect(0, 720 - 10 - 3 * 40 - 2 * 5, 300, 40));
    // Child 3 is the ignored one; it keeps the size it was made with.
    EXPECT_EQ(RectTransform::Of(list->GetChild(3)->GetGameObject())->SizeDelta(), Vector2(10, 10));

    // Deactivating a child must trigger a new layout by itself. Two rows and one gap give 10 + 80
    // + 5 + 10 = 105.
    list->GetChild(0)->GetGameObject()->SetActive(false);
    Step();
    EXPECT_FLOAT_EQ(list->GetRect().height, 10 + 2 * 40 + 5 + 10);
}

TEST_F(LayoutGroupTest, DisabledGroupLeavesChildrenWhereTheyAre) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* row = MakeRect("Row", canvas->GetTransform(), 0, 0, 200, 100);
    auto* group = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    RectTransform* child = MakeRect("Child", row, 0, 0, 20, 20);
    Step();
    Vector3 placed = child->Position();
    // The child is moved only after the group is disabled, so the following Step would pull it
    // back if a disabled group still laid out.
    group->SetEnabled(false);
    child->SetPosition(Vector3(500, 500, 0));
    Step();
    EXPECT_EQ(child->Position(), Vector3(500, 500, 0));
    // Nothing else changes before the next Step, so enabling alone has to bring the layout back.
    group->SetEnabled(true);
    Step();
    EXPECT_EQ(child->Position(), placed);
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheStartCorner) {
    struct Case {
        const char* name;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Constraint constraint;
        std::vector<Vector2> expected;  // lower-left corners of five 40x30 cells, spacing (10, 5), in 150 x 200
    };
    // Three cells need 3 * 40 + 2 * 10 = 140 of the 150 units and a fourth would need 190, hence
    // three per row. Rows are 30 + 5 = 35 apart: from the top y is 170, 135, 100, from the bottom
    // 0, 35.
    const Case cases[] = {
        {"flexible, upper left: three per row", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Constraint::Flexible,
         {{0, 170}, {50, 170}, {100, 170}, {0, 135}, {50, 135}}},
        {"two fixed columns", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Constraint::FixedColumnCount,
         {{0, 170}, {50, 170}, {0, 135}, {50, 135}, {0, 100}}},
        {"flexible, lower right", GridLayoutGroup::Corner::LowerRight, GridLayoutGroup::Constraint::Flexible,
         {{110, 0}, {60, 0}, {10, 0}, {110, 35}, {60, 35}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas* canvas = MakeCanvas("Canvas");
        RectTransform* grid = MakeRect("Grid", canvas->GetTransform(), 0, 0, 150, 200);
        auto* group = grid->GetGameObject()->AddComponent<GridLayoutGroup>();
        group->SetCellSize(Vector2(40, 30));
        group->SetSpacing(Vector2(10, 5));
        group->SetStartCorner(c.corner);
        group->SetConstraint(c.constraint);
        // Set in the flexible cases as well, where it must have no effect: they still get three
        // cells per row.
        group->SetConstraintCount(2);
        // The start corner decides the order of filling, the alignment where the block of cells
        // sits. The block is 140 wide in 150, so the first cell reaches x = 110 only if the block
        // is pushed to the right edge.
        if (c.corner == GridLayoutGroup::Corner::LowerRight) group->SetChildAlignment(TextAnchor::LowerRight);
        std::vector<RectTransform*> cells;
        for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("Cell", grid, 0, 0, 1, 1));
        Step();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            Rect r = WorldRect(cells[i]);
            EXPECT_NEAR(r.x, c.expected[i].x, 1e-3f) << i;
            EXPECT_NEAR(r.y, c.expected[i].y, 1e-3f) << i;
            EXPECT_NEAR(r.width, 40.0f, 1e-3f);
        }
        Object::DestroyImmediate(canvas->GetGameObject());
    }
}

// Four visible characters at half of font size 20 give 40, and one line is 1.2 * 20 = 24 high. The
// markup must not count towards the width, and the 1 x 1 start size shows that both axes come from
// the fitter.
TEST_F(LayoutGroupTest, FitterSizesALabelToItsText) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rect = MakeRect("Label", canvas->GetTransform(), 0, 0, 1, 1);
    auto* label = rect->GetGameObject()->AddComponent<RichTextLabel>();
    label->SetFontSize(20);
    label->SetText("<color=red>abcd</color>");
    auto* fitter = rect->GetGameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Step();
    EXPECT_FLOAT_EQ(rect->GetRect().width, 40.0f);
    EXPECT_FLOAT_EQ(rect->GetRect().height, 24.0f);
}

}  // namespace
