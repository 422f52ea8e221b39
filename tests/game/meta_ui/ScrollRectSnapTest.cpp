/*
 * Checks how a scroll view settles on snap points: how the list of points comes about, which point
 * a released drag glides to, and how a carousel inside a vertical list hands drags on. The fixture
 * builds a scroll view with evenly spaced children and adds the snap component with its modes
 * already set; a step then lets automatic lists be worked out. Points are normalized scroll
 * positions from 0 to 1. Most release tests call the drag handlers directly, while the carousel
 * test sends real pointer input through the engine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MetaUiTestSupport.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/ui/Image.h"
#include "game/meta_ui/ScrollRectNested.h"
#include "game/meta_ui/ScrollRectSnap.h"

namespace {

using Snap = ScrollRectSnap::SnapType;

// A scroll view at (100, 100) whose content, pivoted at its top left, holds children placed
// `step` apart along the axis.
class ScrollRectSnapTest : public MetaUiTests::MetaUiTest {
protected:
    template <class Scroll = Engine::ScrollRect>
    Scroll* MakeScroll(Engine::Transform* parent, Engine::Vector2 at, Engine::Vector2 view, Engine::Vector2 contentSize,
                       int children, Engine::Vector2 step) {
        Engine::RectTransform* viewRect = MakeRect("Scroll", parent, at.x, at.y, view.x, view.y);
        viewRect->GetGameObject()->AddComponent<Engine::Image>();
        auto* scroll = viewRect->GetGameObject()->AddComponent<Scroll>();
        // Without inertia a released view does not coast, so what moves it after a drag is the
        // snap alone.
        scroll->SetInertia(false);
        scroll->SetMovementType(Engine::ScrollRect::MovementType::Clamped);
        Engine::RectTransform* content = Engine::RectTransform::Create("Content", viewRect);
        content->SetAnchors(Engine::Vector2(0, 1), Engine::Vector2(0, 1));
        content->SetPivot(Engine::Vector2(0, 1));
        content->SetSizeDelta(contentSize);
        content->SetAnchoredPosition(Engine::Vector2(0, 0));
        scroll->SetContent(content);
        for (int i = 0; i < children; ++i) {
            Engine::RectTransform* child = Engine::RectTransform::Create("Item", content);
            child->SetAnchoredPosition(step * static_cast<float>(i));
        }
        return scroll;
    }

    // Created with the modes and lists given, as a template sets them before it wakes.
    ScrollRectSnap* AddSnap(Engine::ScrollRect* scroll, Snap horizontal, Snap vertical, std::vector<float> horSnaps = {},
                            std::vector<float> verSnaps = {}) {
        Engine::DeferActivation defer;
        auto* snap = scroll->GetGameObject()->AddComponent<ScrollRectSnap>();
        snap->m_Horizontal = horizontal;
        snap->m_Vertical = vertical;
        snap->m_HorSnaps = std::move(horSnaps);
        snap->m_VerSnaps = std::move(verSnaps);
        return snap;
    }

    // A row 1,000 px long in a 400 px view, children 200 px apart: [0, 1/3, 2/3, 1, 1].
    ScrollRectSnap* Row() {
        // 600 px are hidden, so a step of 200 px is a third of the way. The end is in the list
        // twice, which the index checks below depend on.
        row = MakeScroll(canvas, {100, 100}, {400, 200}, {1000, 200}, 5, {200, 0});
        row->SetVertical(false);
        ScrollRectSnap* snap = AddSnap(row, Snap::Automatic, Snap::Disabled);
        Step();
        return snap;
    }

    static Engine::PointerEventData Event(Engine::Vector2 delta) {
        Engine::PointerEventData data;
        data.delta = delta;
        return data;
    }

    // A drag that begins at `from` and is let go at `to` with the last pointer step `delta`.
    void Release(ScrollRectSnap* snap, float from, float to, Engine::Vector2 delta) {
        // The first OnDrag comes while the row stands at `from`, so that is where the drag counts
        // as begun; OnEndDrag then finds the row at `to`. The pointer itself is not used, which
        // lets a case choose position and last step freely.
        row->SetHorizontalNormalizedPosition(from);
        Engine::PointerEventData begin = Event({1, 0});
        snap->OnDrag(begin);
        row->SetHorizontalNormalizedPosition(to);
        Engine::PointerEventData end = Event(delta);
        snap->OnEndDrag(end);
    }

    Engine::ScrollRect* row = nullptr;
};

void ExpectList(const std::vector<float>& seen, const std::vector<float>& expected) {
    // Stops this function when the sizes differ, so the loop cannot read past the shorter list.
    // The calling test still goes on.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "point " << i;
}

// Lengths along the scrolled axis, in pixels: `step` is the distance between neighbouring
// children, and `points` is the list expected from them.
struct AutomaticCase {
    const char* name;
    float content, view;
    int children;
    float step;
    std::vector<float> points;
};

class AutomaticSnapList : public ScrollRectSnapTest, public ::testing::WithParamInterface<AutomaticCase> {};

TEST_P(AutomaticSnapList, ComesFromTheHiddenLengthAndTheFirstTwoChildren) {
    const AutomaticCase& c = GetParam();
    // Horizontal along x; the same row turned on its side, along y, whatever the other mode.
    Engine::ScrollRect* across = MakeScroll(canvas, {0, 0}, {c.view, 100}, {c.content, 100}, c.children, {c.step, 0});
    // The children go down from the top, so their y steps are negative, yet the list has to come
    // out the same as for the horizontal row.
    Engine::ScrollRect* down = MakeScroll(canvas, {0, 300}, {100, c.view}, {100, c.content}, c.children, {0, -c.step});
    ScrollRectSnap* horizontal = AddSnap(across, Snap::Automatic, Snap::Disabled);
    ScrollRectSnap* vertical = AddSnap(down, Snap::FromScript, Snap::Automatic);
    Step();
    ExpectList(horizontal->HorizontalSnaps(), c.points);
    ExpectList(vertical->VerticalSnaps(), c.points);
    // The other axis is set from script and nothing was added, so its list stays empty although
    // the children could give one.
    EXPECT_TRUE(vertical->HorizontalSnaps().empty());
}

// With 600 px hidden, steps of 250 give 250/600 and 500/600, and the end is added as 1. With
// nothing hidden there is a single point, 0. One child, a step of 700 or a step of 0 gives no
// usable point in between, so just the two ends remain.
INSTANTIATE_TEST_SUITE_P(
    Rows, AutomaticSnapList,
    ::testing::Values(AutomaticCase{"ThreeStepsAndOneTwice", 1000, 400, 5, 200, {0, 1 / 3.0f, 2 / 3.0f, 1, 1}},
                      AutomaticCase{"StepsThatDoNotFillIt", 1000, 400, 3, 250, {0, 250 / 600.0f, 500 / 600.0f, 1}},
                      AutomaticCase{"ContentAsLargeAsTheView", 400, 400, 5, 200, {0}},
                      AutomaticCase{"ContentSmallerThanTheView", 300, 400, 5, 100, {0}},
                      AutomaticCase{"OneChild", 1000, 400, 1, 200, {0, 1}},
                      AutomaticCase{"StepLongerThanTheHiddenLength", 1000, 400, 2, 700, {0, 1}},
                      AutomaticCase{"FirstTwoChildrenAtOnePlace", 1000, 400, 3, 0, {0, 1}}),
    [](const ::testing::TestParamInfo<AutomaticCase>& c) { return std::string(c.param.name); });

TEST_F(ScrollRectSnapTest, ManualListsAreSortedAndOthersEmptiedWhenCreated) {
    Engine::ScrollRect* scroll = MakeScroll(canvas, {0, 0}, {400, 400}, {1000, 1000}, 0, {0, 0});
    // The manual list comes back sorted without a step in between, and the 0.3 given for the axis
    // set from script is dropped.
    ScrollRectSnap* snap = AddSnap(scroll, Snap::Manual, Snap::FromScript, {0.5f, 0.0f, 1.0f}, {0.3f});
    ExpectList(snap->HorizontalSnaps(), {0.0f, 0.5f, 1.0f});
    EXPECT_TRUE(snap->VerticalSnaps().empty());
    snap->AddVerticalSnap(0.6f);
    snap->AddVerticalSnap(0.2f);
    // 0.6 is already in the list, so adding it again changes nothing; the other two were put in
    // order as they came.
    snap->AddVerticalSnap(0.6f);
    ExpectList(snap->VerticalSnaps(), {0.2f, 0.6f});
}

TEST_F(ScrollRectSnapTest, AListenerOnTheRecalculationRunsOnceAfterTheNext) {
    ScrollRectSnap* snap = Row();
    int runs = 0;
    snap->OnAutomaticRecalculate.Add([&] { ++runs; });
    // Row has already stepped once and worked out its list, so a plain step recalculates nothing.
    // SetDirty asks for the next recalculation, and the listener is gone after that one.
    Step();
    EXPECT_EQ(runs, 0);
    snap->SetDirty();
    Step();
    EXPECT_EQ(runs, 1);
    snap->SetDirty();
    Step();
    EXPECT_EQ(runs, 1);
}

TEST(ScrollRectSnapIndex, NearestIndexPrefersTheLowerOnATie) {
    const std::vector<float> list{0.0f, 0.25f, 0.5f, 1.0f};
    // 0.125 lies half way between 0 and 0.25, and 0.75 half way between 0.5 and 1, so both take
    // the lower index. Values outside the list take its first or last index, and an empty list
    // gives -1.
    const std::pair<float, int32_t> cases[] = {{-1.0f, 0}, {0.1f, 0}, {0.125f, 0}, {0.2f, 1}, {0.6f, 2}, {0.75f, 2}, {0.8f, 3}, {2.0f, 3}};
    for (auto [value, index] : cases) EXPECT_EQ(ScrollRectSnap::FindNearestIndex(list, value), index) << value;
    EXPECT_EQ(ScrollRectSnap::FindNearestIndex({}, 0.5f), -1);
    // A point given twice: the first of them.
    EXPECT_EQ(ScrollRectSnap::FindNearestIndex({0.0f, 1.0f, 1.0f}, 1.0f), 1);
}

TEST(ScrollRectSnapIndex, AccurateIndexIsTheFractionBetweenPoints) {
    const std::vector<float> list{0.0f, 0.5f, 1.0f};
    // 0.75 is half way from index 1 to index 2, hence 1.5. Values below the first point stay at 0.
    const std::pair<float, float> cases[] = {{0.75f, 1.5f}, {1.0f, 2.0f}, {-0.1f, 0.0f}, {0.25f, 0.5f}, {0.5f, 1.0f}};
    for (auto [value, index] : cases) EXPECT_FLOAT_EQ(ScrollRectSnap::CalculateAccurateIndex(list, value), index) << value;
    // A single point has no neighbour to measure against, so the result is 0 wherever the value
    // lies.
    EXPECT_FLOAT_EQ(ScrollRectSnap::CalculateAccurateIndex({0.5f}, 0.9f), 0.0f);
    // With 0.5 listed twice, the fraction counts from the second of them: half way from index 2 to
    // index 3.
    EXPECT_FLOAT_EQ(ScrollRectSnap::CalculateAccurateIndex({0.0f, 0.5f, 0.5f, 1.0f}, 0.75f), 2.5f);
}

struct ReleaseCase {
    const char* name;
    float from, to;
    Engine::Vector2 delta;  // the last pointer step, over one frame of 1/60 s
    int target;             // index into [0, 1/3, 2/3, 1, 1]; -1 for no glide
};

class SnapRelease : public ScrollRectSnapTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(SnapRelease, GlidesToTheNearestPointOrOneFurtherOnAFastSwipe) {
    const ReleaseCase& c = GetParam();
    ScrollRectSnap* snap = Row();
    Release(snap, c.from, c.to, c.delta);
    // A release at either end starts no glide, so there is no target to look up; -1 must not reach
    // the index below.
    if (c.target < 0) {
        EXPECT_FALSE(snap->InHorizontalSnap());
        return;
    }
    const float target = snap->HorizontalSnaps()[static_cast<std::size_t>(c.target)];
    ASSERT_TRUE(snap->InHorizontalSnap());
    EXPECT_FLOAT_EQ(snap->HorizontalTarget(), target);
    // Long enough for the glide to finish, after which the snap ends by itself and the row rests
    // on the point.
    StepSeconds(1.5f);
    EXPECT_FALSE(snap->InHorizontalSnap());
    EXPECT_NEAR(row->HorizontalNormalizedPosition(), target, 1e-4f);
}

// A drag from 0.34 starts nearest to index 1. A last step of 2 px is slow and takes the nearest
// point: 0.45 goes back to 1/3, 0.55 on to 2/3. A step of 10 px in 1/60 s is 600 px a second and
// counts as a swipe; towards positive x it pulls the content right, to the lower index. At 0.6 the
// nearest point is already index 2, one on from the start, so the swipe adds no further one.
INSTANTIATE_TEST_SUITE_P(
    Releases, SnapRelease,
    ::testing::Values(ReleaseCase{"SlowToTheNearer", 0.34f, 0.45f, {2, 0}, 1},
                      ReleaseCase{"SlowPastHalfway", 0.34f, 0.55f, {-2, 0}, 2},
                      ReleaseCase{"ExactlyHalfwayToTheLower", 1 / 3.0f, 0.5f, {0, 0}, 1},
                      ReleaseCase{"FastTowardsPositiveXToThePrevious", 0.34f, 0.4f, {10, 0}, 0},
                      ReleaseCase{"FastTowardsNegativeXToTheNext", 0.34f, 0.3f, {-10, 0}, 2},
                      ReleaseCase{"FastAfterCrossingSettles", 0.34f, 0.6f, {-10, 0}, 2},
                      ReleaseCase{"AtTheStartNoGlide", 0.34f, 0.0f, {-10, 0}, -1},
                      ReleaseCase{"AtTheEndNoGlide", 0.34f, 1.0f, {10, 0}, -1}),
    [](const ::testing::TestParamInfo<ReleaseCase>& c) { return std::string(c.param.name); });

TEST_F(ScrollRectSnapTest, AReleaseWhileTheClockStandsStillMeasuresNoSwipe) {
    ScrollRectSnap* snap = Row();
    Engine::Time::SetTimeScale(0.0f);
    Step();
    // The same release as the fast one towards positive x, which goes to index 0. With no time
    // passing there is no speed to measure, so the point nearest to 0.4 wins.
    Release(snap, 0.34f, 0.4f, {10, 0});
    EXPECT_FLOAT_EQ(snap->HorizontalTarget(), 1 / 3.0f);
    // The time scale is set on the clock as a whole, not on this fixture, so it is put back before
    // the test ends.
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(ScrollRectSnapTest, SnappingToAnIndexGlidesAcrossAndJumpsDown) {
    ScrollRectSnap* snap = Row();
    // Index 7 is past the last one, 4, and is limited to it.
    snap->SnapToIndexHorizontal(7);
    EXPECT_FLOAT_EQ(snap->HorizontalTarget(), 1.0f);
    StepSeconds(1.5f);
    // The end is in the list twice: the last index.
    EXPECT_NEAR(snap->CalculateHorizontalSnapIndex(), 4.0f, 1e-3f);
    snap->SnapToIndexHorizontal(1);
    Step();
    // One step into the glide from the end back to 1/3, the break leaves the row where it is: past
    // index 1, but already off the end, since the index has dropped below 3.
    snap->BreakSnaping();
    const float stopped = row->HorizontalNormalizedPosition();
    StepFrames(5);
    EXPECT_FLOAT_EQ(row->HorizontalNormalizedPosition(), stopped);
    EXPECT_GT(snap->CalculateHorizontalSnapIndex(), 1.0f);
    EXPECT_LT(snap->CalculateHorizontalSnapIndex(), 3.0f);

    Engine::ScrollRect* column = MakeScroll(canvas, {600, 100}, {200, 400}, {200, 1000}, 5, {0, -200});
    ScrollRectSnap* down = AddSnap(column, Snap::Disabled, Snap::Automatic);
    Step();
    down->SnapToIndexVertical(1);
    // Read without a step in between: down the column the position is set at once, while across
    // the row it glides.
    EXPECT_NEAR(column->VerticalNormalizedPosition(), 1 / 3.0f, 1e-4f);
}

// A vertical list whose rows are horizontal carousels, both snapping.
TEST_F(ScrollRectSnapTest, ACarouselPassesAnUpwardDragAndItsReleaseToTheOuterList) {
    Engine::ScrollRect* outer = MakeScroll(canvas, {100, 100}, {400, 400}, {400, 1200}, 0, {0, 0});
    outer->SetHorizontal(false);
    auto* carousel = MakeScroll<ScrollRectNested>(outer->Content(), {0, 0}, {400, 200}, {1000, 200}, 5, {200, 0});
    Engine::RectTransform* carouselRect = Engine::RectTransform::Of(carousel->GetGameObject());
    // Moved to the top left of the outer content, the carousel covers the upper 200 px of the
    // view, y 300 to 500, so the press at (300, 350) lands on it.
    carouselRect->SetAnchors(Engine::Vector2(0, 1), Engine::Vector2(0, 1));
    carouselRect->SetPivot(Engine::Vector2(0, 1));
    carouselRect->SetAnchoredPosition(Engine::Vector2(0, 0));
    carousel->SetVertical(false);
    ScrollRectSnap* outerSnap = AddSnap(outer, Snap::Disabled, Snap::Manual, {}, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f});
    ScrollRectSnap* carouselSnap = AddSnap(carousel, Snap::Automatic, Snap::Disabled);
    Step();
    // The carousel finds the outer list by itself among its parents. A vertical position of 1 is
    // the top of the list.
    EXPECT_EQ(carousel->parentScrollRect(), outer);
    EXPECT_FLOAT_EQ(outer->VerticalNormalizedPosition(), 1.0f);

    // Press on the carousel and drag up 150 px: the outer list scrolls, the carousel does not.
    Engine::Pointer::Down(Engine::Vector2(300, 350));
    Step();
    Engine::Pointer::Move(Engine::Vector2(300, 420));
    Step();
    // The pointer has moved 70 px up and nothing sideways, so the drag goes to the outer list.
    EXPECT_TRUE(carousel->rerouting());
    Engine::Pointer::Move(Engine::Vector2(300, 500));
    Step();
    EXPECT_FLOAT_EQ(carousel->HorizontalNormalizedPosition(), 0.0f);
    EXPECT_LT(outer->VerticalNormalizedPosition(), 1.0f);
    EXPECT_TRUE(outerSnap->InDrag());
    EXPECT_FALSE(carouselSnap->InHorizontalSnap());
    // Let go while still moving up, fast: the outer list moves on one point.
    Engine::Pointer::Up(Engine::Vector2(300, 510));
    Step();
    EXPECT_FALSE(carousel->rerouting());
    EXPECT_TRUE(outerSnap->InVerticalSnap());
    StepSeconds(1.5f);
    // Dragging up brings in what lies further down, so the position falls from 1 at index 4 to
    // 0.75 at index 3.
    EXPECT_NEAR(outerSnap->CalculateVerticalSnapIndex(), 3.0f, 1e-3f);
}

TEST_F(ScrollRectSnapTest, ADragWithEqualMovementStaysWithTheCarousel) {
    Engine::ScrollRect* outer = MakeScroll(canvas, {100, 100}, {400, 400}, {400, 1200}, 0, {0, 0});
    auto* carousel = MakeScroll<ScrollRectNested>(outer->Content(), {0, 0}, {400, 200}, {1000, 200}, 5, {200, 0});
    carousel->SetVertical(false);
    Step();
    // The absolute movements are compared, and the drag is passed on when the vertical one is
    // strictly larger: 6 against 3 goes to the list, 5 against 5 stays. The sign plays no part, as
    // {0, -1} shows.
    const std::pair<Engine::Vector2, bool> cases[] = {{{5, 5}, false}, {{3, 6}, true}, {{-6, 3}, false}, {{0, -1}, true}};
    for (auto [delta, reroutes] : cases) {
        Engine::PointerEventData data;
        data.delta = delta;
        carousel->OnBeginDrag(data);
        EXPECT_EQ(carousel->rerouting(), reroutes) << delta.x << "," << delta.y;
        EXPECT_EQ(carousel->parentScrollRectIfRerouting(), reroutes ? outer : nullptr);
        // Ending the drag clears the rerouting, so each case starts from a carousel that keeps its
        // own drags.
        carousel->OnEndDrag(data);
        EXPECT_FALSE(carousel->rerouting());
    }
}

}  // namespace
