/*
 * Tests the tools a runner offers to its steps by calling them directly, with a runner that has no
 * sequences and has finished. They cover the fade with its input blocking, the lifting of elements
 * above the fade, and the highlight arrow. Elements are put on a separate screen canvas made on
 * first use, so that lifting and arrow placement act across canvases. Much of this is about
 * timing: a test starts a change, steps a known time and compares alpha, scale or position with
 * the expected value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/meta_ui/DragInputBlocker.h"
#include "tests/game/meta_tutorial/MetaTutorialTestSupport.h"

namespace MetaTutorialTests {
namespace {

using Side = MetaTutorial::ARROW_SIDE;

class MetaTutorialToolboxTest : public MetaTutorialTest {
protected:
    void SetUp() override {
        MetaTutorialTest::SetUp();
        LoadCampaign();
        StartRunner({});
        ASSERT_TRUE(RunUntil([this] { return runner->Finished(); }, 1.0f));
        // Borrowed from the runner and valid as long as it lives.
        fade = runner->m_blockingFade.Get();
        arrow = runner->m_highlightArrow.Get();
    }
    // Seconds until the fade's alpha reaches `target`, in steps of a millisecond.
    float TimeToReach(float target, float limit = 1.0f) {
        float elapsed = 0.0f;
        // The limit ends the loop if the target is never met. The time returned is then far from
        // the expected one, so the test fails and does not hang.
        while (std::fabs(fade->GetColor().a - target) > 1e-6f && elapsed < limit) {
            Step(0.001f);
            elapsed += 0.001f;
        }
        return elapsed;
    }
    Engine::RectTransform* Element(const char* name, Engine::Vector2 position, Engine::Vector2 size) {
        Engine::RectTransform* rect = Engine::RectTransform::Create(name, canvasRoot());
        // Anchored to the middle of the canvas, so positions are offsets from its centre.
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }
    Engine::Transform* canvasRoot() {
        if (!screenCanvas) {
            Engine::RectTransform* root = Engine::RectTransform::Create("Screen");
            // Stretched anchors with no extra size make the root fill its parent area.
            root->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
            root->SetSizeDelta({0.0f, 0.0f});
            root->GetGameObject()->AddComponent<Engine::Canvas>();
            screenCanvas = root;
        }
        return screenCanvas;
    }

    Engine::Image* fade = nullptr;
    Engine::Image* arrow = nullptr;
    Engine::Transform* screenCanvas = nullptr;
};

TEST_F(MetaTutorialToolboxTest, FadesTakeTheirTimePerUnitOfAlphaAndJumpWhenAlreadyThere) {
    EXPECT_FALSE(runner->IsFadeActive());
    ASSERT_TRUE(runner->EnableFade());
    // The fade takes 0.2 seconds per unit of alpha: 0.498 * 0.2 = 0.0996. The tolerance covers the
    // millisecond steps of the measurement.
    EXPECT_NEAR(TimeToReach(0.498f), 0.0996f, 0.003f);
    EXPECT_FLOAT_EQ(fade->GetColor().a, 0.498f);
    EXPECT_TRUE(runner->IsFadeActive());
    ASSERT_TRUE(runner->DisableFade());
    EXPECT_NEAR(TimeToReach(0.0f), 0.0996f, 0.003f);
    // Starting lower shortens the fade in proportion: 0.2 * 0.2 = 0.04 seconds.
    fade->SetAlpha(0.2f);
    runner->DisableFade();
    EXPECT_NEAR(TimeToReach(0.0f), 0.04f, 0.003f);
    fade->SetAlpha(0.7f);
    runner->EnableFade();
    // Read before any frame is stepped, so the alpha was set within the call. The frames after it
    // show that no leftover tween moves it away again.
    EXPECT_FLOAT_EQ(fade->GetColor().a, 0.498f) << "a fade-in from above its target jumps";
    StepFrames(2);
    EXPECT_FLOAT_EQ(fade->GetColor().a, 0.498f);
}

TEST_F(MetaTutorialToolboxTest, BlockingIsTheFadeCatchingTapsWhichRaisesOnFadeClicked) {
    int taps = 0;
    runner->OnFadeClicked.Add([&taps] { ++taps; });
    EXPECT_FALSE(runner->IsInputBlocked());
    EXPECT_TRUE(runner->BlockInput());
    EXPECT_TRUE(runner->IsInputBlocked());
    EXPECT_FALSE(runner->IsFadeActive()) << "the alpha and the blocking are independent";
    // The fade's object carries a button, and its click is what raises OnFadeClicked. Invoking it
    // directly leaves raycasting out of this test.
    fade->GetGameObject()->GetComponent<Engine::Button>()->OnClick().Invoke();
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(runner->UnblockInput());
    EXPECT_FALSE(runner->IsInputBlocked());
}

TEST_F(MetaTutorialToolboxTest, ALiftAddsOnlyWhatTheElementLacksAndTheReleaseRemovesOnlyThat) {
    Engine::RectTransform* plain = Element("Plain", {0.0f, 0.0f}, {100.0f, 50.0f});
    // This element brings its own canvas and raycaster, so a lift may only borrow them, whereas
    // the plain one needs both added.
    Engine::RectTransform* own = Element("Own", {200.0f, 0.0f}, {100.0f, 50.0f});
    Engine::Canvas* ownCanvas = own->GetGameObject()->AddComponent<Engine::Canvas>();
    // A value unlike the tutorial's order, so that the check after the release can tell a restored
    // order from one left over.
    ownCanvas->SetSortingOrder(7);
    auto* ownRaycaster = own->GetGameObject()->AddComponent<Engine::GraphicRaycaster>();

    ASSERT_TRUE(runner->OverlayOverFade(plain));
    EXPECT_FALSE(runner->OverlayOverFade(plain)) << "a second lift adds nothing";
    EXPECT_FALSE(runner->OverlayOverFade(nullptr));
    ASSERT_TRUE(runner->OverlayOverFade(own));
    auto* added = plain->GetGameObject()->GetComponent<Engine::Canvas>();
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->OverrideSorting());
    // One above the tutorial's own canvas, which draws the element over the fade.
    EXPECT_EQ(added->SortingOrder(), MetaTutorialCanvas::TutorialSortingOrder + 1);
    EXPECT_NE(plain->GetGameObject()->GetComponent<Engine::GraphicRaycaster>(), nullptr);
    EXPECT_NE(plain->GetGameObject()->GetComponent<DragInputBlocker>(), nullptr);
    EXPECT_EQ(own->GetGameObject()->GetComponents<Engine::Canvas>().size(), 1u);
    EXPECT_EQ(ownCanvas->SortingOrder(), MetaTutorialCanvas::TutorialSortingOrder + 1);

    // One release covers all elements lifted so far, both the plain one and the one with its own
    // canvas.
    EXPECT_TRUE(runner->ReleaseOverlayedTransform());
    EXPECT_EQ(plain->GetGameObject()->GetComponent<Engine::Canvas>(), nullptr);
    EXPECT_EQ(plain->GetGameObject()->GetComponent<Engine::GraphicRaycaster>(), nullptr);
    EXPECT_EQ(plain->GetGameObject()->GetComponent<DragInputBlocker>(), nullptr);
    EXPECT_EQ(own->GetGameObject()->GetComponent<Engine::Canvas>(), ownCanvas) << "the element's own canvas stays";
    EXPECT_EQ(own->GetGameObject()->GetComponent<Engine::GraphicRaycaster>(), ownRaycaster);
    EXPECT_EQ(ownCanvas->SortingOrder(), 7);
    EXPECT_FALSE(ownCanvas->OverrideSorting());
    EXPECT_EQ(own->GetGameObject()->GetComponent<DragInputBlocker>(), nullptr);
    // Nothing is lifted any more, and the result says so.
    EXPECT_FALSE(runner->ReleaseOverlayedTransform());
}

// The runner keeps the lift on its list after the element is gone. The release passes over the
// dead entry and still reports true, as there was something to release.
TEST_F(MetaTutorialToolboxTest, AnElementDestroyedWhileLiftedIsSkippedOnRelease) {
    Engine::RectTransform* element = Element("Gone", {0.0f, 0.0f}, {10.0f, 10.0f});
    ASSERT_TRUE(runner->OverlayOverFade(element));
    Engine::Object::DestroyImmediate(element->GetGameObject());
    EXPECT_TRUE(runner->ReleaseOverlayedTransform());
}

// One side of the element with the place, turn and movement expected of the arrow there.
struct ArrowCase {
    Side side;
    Engine::Vector2 expectedLocal;  // from the element's centre, in canvas units
    // Degrees about the z axis, for an arrow that points up at 0.
    float angle;
    // Offset at the far end of the bobbing, in canvas units.
    Engine::Vector2 bob;
};

class MetaTutorialArrowTest : public MetaTutorialToolboxTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(MetaTutorialArrowTest, TheArrowSitsOnTheMiddleOfItsSideTurnedAndBobsAwayFromIt) {
    const ArrowCase& c = GetParam();
    Engine::RectTransform* element = Element("Target", {0.0f, 0.0f}, {200.0f, 100.0f});
    StepFrames(2);
    const auto corners = element->GetWorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre.
    const Engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    // World units per canvas unit, taken from the known width of 200. It makes the expected places
    // independent of the canvas scale.
    const float unit = (corners[2].x - corners[0].x) / 200.0f;
    runner->ShowArrow(element, c.side, nullptr);
    Engine::Transform* t = arrow->GetTransform();
    EXPECT_TRUE(arrow->GetGameObject()->ActiveSelf());
    EXPECT_NEAR(t->Position().x, centre.x + c.expectedLocal.x * unit, 0.01f);
    EXPECT_NEAR(t->Position().y, centre.y + c.expectedLocal.y * unit, 0.01f);
    // Directions are compared, not angles, because one turn can be written in several ways: -270
    // and 90 degrees both send up to the left.
    const Engine::Vector3 expectedUp = Engine::Quaternion::Euler(0.0f, 0.0f, c.angle) * Engine::Vector3(0.0f, 1.0f, 0.0f);
    const Engine::Vector3 up = t->LocalRotation() * Engine::Vector3(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(up.x, expectedUp.x, 1e-4f);
    EXPECT_NEAR(up.y, expectedUp.y, 1e-4f);
    // The arrow is placed and turned at once but starts at scale 0 and grows from there.
    EXPECT_FLOAT_EQ(t->LocalScale().x, 0.0f);
    auto* rect = static_cast<Engine::RectTransform*>(t);
    // Just past the quarter second that the growth takes. The start of the bobbing is read only
    // after that.
    StepSeconds(0.26f);
    EXPECT_NEAR(t->LocalScale().x, 1.0f, 1e-4f);
    const Engine::Vector2 start = rect->AnchoredPosition();
    // The way out takes 0.75 seconds and the way back the same. Frames do not land exactly on the
    // turning points, hence the tolerance of 2 units on a movement of 30.
    StepSeconds(0.75f);
    const Engine::Vector2 moved = rect->AnchoredPosition() - start;
    EXPECT_NEAR(moved.x, c.bob.x, 2.0f);
    EXPECT_NEAR(moved.y, c.bob.y, 2.0f);
    StepSeconds(0.75f);
    EXPECT_NEAR((rect->AnchoredPosition() - start).Magnitude(), 0.0f, 2.0f) << "it bobs back";
}

// The places are half of the 200 by 100 element: 100 to the left or right, 50 up or down. Each bob
// points the same way as its side.
INSTANTIATE_TEST_SUITE_P(Sides, MetaTutorialArrowTest,
                         ::testing::Values(ArrowCase{Side::LEFT, {-100.0f, 0.0f}, -270.0f, {-30.0f, 0.0f}},
                                           ArrowCase{Side::RIGHT, {100.0f, 0.0f}, -90.0f, {30.0f, 0.0f}},
                                           ArrowCase{Side::UP, {0.0f, 50.0f}, 0.0f, {0.0f, 30.0f}},
                                           ArrowCase{Side::DOWN, {0.0f, -50.0f}, -180.0f, {0.0f, -30.0f}}));

TEST_F(MetaTutorialToolboxTest, HidingTheArrowShrinksItInAQuarterSecondPerUnitOfScale) {
    Engine::RectTransform* element = Element("Target", {0.0f, 0.0f}, {100.0f, 100.0f});
    runner->ShowArrow(element, Side::UP, nullptr);
    // Lets the growth finish, so that it cannot overwrite the scale set by hand next.
    StepSeconds(0.3f);
    arrow->GetTransform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    runner->HideArrow();
    // From scale 0.5 the shrinking takes 0.5 * 0.25 = 0.125 seconds. At 0.1 the arrow is still
    // visible, at 0.13 it is gone.
    StepSeconds(0.1f);
    EXPECT_GT(arrow->GetTransform()->LocalScale().x, 0.0f);
    StepSeconds(0.03f);
    EXPECT_FLOAT_EQ(arrow->GetTransform()->LocalScale().x, 0.0f);
    EXPECT_TRUE(arrow->GetGameObject()->ActiveSelf()) << "the arrow stays active at scale 0";
    runner->HideArrow();
    EXPECT_FLOAT_EQ(arrow->GetTransform()->LocalScale().x, 0.0f);
}

TEST_F(MetaTutorialToolboxTest, TheArrowStandsInForItsButtonOnlyWithATargetAndTheFlag) {
    Engine::RectTransform* element = Element("Target", {0.0f, 0.0f}, {100.0f, 100.0f});
    auto* target = element->GetGameObject()->AddComponent<Engine::Button>();
    int clicks = 0;
    target->OnClick().Add([&clicks] { ++clicks; });
    auto* arrowButton = arrow->GetGameObject()->GetComponent<Engine::Button>();
    int stale = 0;
    // ShowArrow has to drop this listener, or a click would run it along with the target's.
    arrowButton->OnClick().Add([&stale] { ++stale; });

    runner->ShowArrow(element, Side::UP, target);
    EXPECT_TRUE(arrow->RaycastTarget());
    arrowButton->OnClick().Invoke();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(stale, 0) << "the arrow's old listeners went";
    runner->HideArrow();
    // After hiding, the arrow neither catches taps nor passes clicks on, so an invisible arrow
    // cannot press the button.
    EXPECT_FALSE(arrow->RaycastTarget());
    arrowButton->OnClick().Invoke();
    EXPECT_EQ(clicks, 1);

    // Without a target there is nothing to press, so the arrow lets taps through to whatever lies
    // below it.
    runner->ShowArrow(element, Side::UP, nullptr);
    EXPECT_FALSE(arrow->RaycastTarget());
    arrowButton->OnClick().Invoke();
    EXPECT_EQ(clicks, 1);

    // The target is given again, so only the flag can account for the click not arriving.
    runner->m_allowArrowToBeClickedInsteadOfButton = false;
    runner->ShowArrow(element, Side::UP, target);
    arrowButton->OnClick().Invoke();
    EXPECT_EQ(clicks, 1) << "without the flag the arrow is only a picture";
}

TEST_F(MetaTutorialToolboxTest, TheFadeSortingOrderGoesToTheFadesCanvas) {
    runner->SetFadeSortingOrder(150);
    // The order is set on the nearest canvas at or above the fade, not on the image itself, and
    // takes effect only with override sorting on.
    auto* canvas = fade->GetGameObject()->GetComponentInParent<Engine::Canvas>(true);
    EXPECT_TRUE(canvas->OverrideSorting());
    EXPECT_EQ(canvas->SortingOrder(), 150);
}

}  // namespace
}  // namespace MetaTutorialTests
