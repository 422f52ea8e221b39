/*
 * Checks the battle HUD's arcs, arrow, circle and movement lines by reading back the geometry they
 * produce. A test typically shows a visual, steps the engine so that it can update, and then
 * compares line points, rectangle sizes, angles or active flags. The fixtures assemble the visuals
 * by hand and set their fields before the first step. Shown movement lines sit in a registry
 * reached through static functions, so it is shared between tests; the base fixture clears it on
 * teardown, and the arrow and line fixtures derive from that one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/battle_ui/BattleHud.h"
#include "game/battle_ui/TargetingVisuals.h"
#include "HudTestSupport.h"

namespace HudTests {
namespace {

class TargetingVisualsTest : public HudFixture {
protected:
    void SetUp() override { BuildHudArena(); }
    void TearDown() override { MovementLine::ClearAll(); }

    // Builds the arc template first and the targeter second. The defer guard lives until the
    // return, so the targeter already has its template and its hide delay when it is activated.
    // Callers still need a Step before they use it.
    ArcTargeter* MakeArcs(float delay = 0.0f) {
        Engine::GameObject* arcTemplate = Engine::GameObject::CreateTemplate("Arc");
        auto* line = arcTemplate->AddComponent<Engine::LineRenderer>();
        auto* arc = arcTemplate->AddComponent<TargetingArc>();
        arc->m_lineRenderer = line;
        Engine::GameObject* object = Engine::GameObject::Create("Arcs");
        Engine::DeferActivation defer;
        auto* targeter = object->AddComponent<ArcTargeter>();
        targeter->m_targetingArc = arc;
        targeter->m_delayBeforeHidingArcs = delay;
        return targeter;
    }

    // Needs at least one shown arc, because it takes the back of the list. New arcs are added at
    // the end, so this is the one shown last.
    TargetingArc* LastArc(ArcTargeter* targeter) { return targeter->ActiveArcs().back().Get(); }
};

// The curve has points 0 to 50, so point 25 is halfway: x is 5 out of 10, and y is 4 although both
// ends lie at 0. No Step comes between Show and the checks, so the points and colours must be in
// place as soon as Show returns.
TEST_F(TargetingVisualsTest, ArcIsSampledThroughItsRaisedMiddle) {
    ArcTargeter* arcs = MakeArcs();
    Step();
    const Engine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    arcs->Show([] { return Engine::Vector3{0.0f, 0.0f, 0.0f}; }, [] { return Engine::Vector3{10.0f, 0.0f, 0.0f}; },
               nullptr, red);
    ASSERT_EQ(arcs->ActiveArcs().size(), 1u);
    Engine::LineRenderer* line = LastArc(arcs)->m_lineRenderer.Get();
    ASSERT_EQ(line->PositionCount(), 51);
    const Engine::Vector3 mid = line->GetPosition(25);
    EXPECT_NEAR(mid.x, 5.0f, 1e-4f);
    EXPECT_NEAR(mid.y, 4.0f, 1e-4f);
    EXPECT_NEAR(mid.z, 0.0f, 1e-4f);
    EXPECT_NEAR(line->GetPosition(50).x, 10.0f, 1e-4f);
    EXPECT_EQ(line->StartColor(), red);
    EXPECT_EQ(line->EndColor(), red);
}

// The second end point and the hide condition capture locals by reference, so changing end or hide
// between steps shows that the arc asks its functions again on each update instead of keeping the
// first answer.
TEST_F(TargetingVisualsTest, ArcFollowsItsPointsAndHidesItselfOnItsCondition) {
    ArcTargeter* arcs = MakeArcs();
    Step();
    float end = 10.0f;
    bool hide = false;
    arcs->Show([] { return Engine::Vector3{0.0f, 0.0f, 0.0f}; }, [&] { return Engine::Vector3{end, 0.0f, 0.0f}; },
               [&] { return hide; }, Engine::Color::White());
    // This arc has no hide condition. It must stay when the first one hides itself, and only
    // HideAll may take it away.
    arcs->Show([] { return Engine::Vector3{0.0f, 0.0f, 0.0f}; }, [] { return Engine::Vector3{0.0f, 0.0f, 5.0f}; },
               nullptr, Engine::Color::White());
    TargetingArc* first = arcs->ActiveArcs().front().Get();
    TargetingArc* second = LastArc(arcs);
    end = 20.0f;
    Step();
    EXPECT_NEAR(first->m_lineRenderer->GetPosition(50).x, 20.0f, 1e-4f);
    hide = true;
    Step();
    // An arc whose condition turns true switches off its own object and also leaves the targeter's
    // list, so the list shrinks from two to one.
    EXPECT_FALSE(first->GetGameObject()->ActiveSelf());
    ASSERT_EQ(arcs->ActiveArcs().size(), 1u);
    EXPECT_EQ(LastArc(arcs), second);
    // With a delay of 0 the arcs are gone when HideAll returns, without another Step.
    arcs->HideAll();
    EXPECT_TRUE(arcs->ActiveArcs().empty());
    EXPECT_FALSE(second->GetGameObject()->ActiveSelf());
}

// HideAll starts a one second delay at time 0. The second arc appears at 0.5 s and both still
// show; at 1.1 s the list is empty, so the second arc was taken after only 0.6 s. The delay
// belongs to the call and not to the single arc.
TEST_F(TargetingVisualsTest, DelayedHideAllAlsoTakesArcsShownDuringTheDelay) {
    ArcTargeter* arcs = MakeArcs(1.0f);
    Step();
    auto origin = [] { return Engine::Vector3{0.0f, 0.0f, 0.0f}; };
    arcs->Show(origin, origin, nullptr, Engine::Color::White());
    arcs->HideAll();
    StepSeconds(0.5f);
    arcs->Show(origin, origin, nullptr, Engine::Color::White());
    EXPECT_EQ(arcs->ActiveArcs().size(), 2u);
    StepSeconds(0.6f);
    EXPECT_TRUE(arcs->ActiveArcs().empty());
}

// Both targeters exist before the first Step, and the one created first must end up as the
// instance.
TEST_F(TargetingVisualsTest, SecondArcServiceGivesWayToTheFirst) {
    ArcTargeter* first = MakeArcs();
    ArcTargeter* second = MakeArcs();
    Step();
    EXPECT_EQ(ArcTargeter::Instance(), first);
    EXPECT_NE(second, ArcTargeter::Instance());
}

// Adds an arrow whose body image is a child of its root. The pixels per segment are fixed at 30 so
// that the expected texture widths can be worked out by hand, and the closing Step gives the arrow
// its first frame before a test looks at it.
class ArrowTest : public TargetingVisualsTest {
protected:
    TargetingArrow* arrow = nullptr;
    Engine::RawImage* body = nullptr;
    void SetUp() override {
        TargetingVisualsTest::SetUp();
        Engine::RectTransform* root = Engine::RectTransform::Create("Arrow", hudCanvas->GetTransform());
        Engine::RectTransform* bodyRect = Engine::RectTransform::Create("Body", root);
        bodyRect->SetSizeDelta({10.0f, 24.0f});
        body = bodyRect->GetGameObject()->AddComponent<Engine::RawImage>();
        arrow = root->GetGameObject()->AddComponent<TargetingArrow>();
        arrow->m_targetingLine = body;
        arrow->m_pixelsPerSegment = 30;
        Step();
    }
    // The cast holds only for an image whose object was made through RectTransform::Create, as the
    // body is.
    static float Width(Engine::RawImage* image) {
        return static_cast<Engine::RectTransform*>(image->GetTransform())->GetRect().width;
    }
};

// Set and Hide change the visibility at once, with no Step between the call and the check. The
// body is placed at the start point, x 100, not at the destination.
TEST_F(ArrowTest, StartsHiddenAndShowsWhenSet) {
    EXPECT_FALSE(arrow->IsVisible());
    arrow->Set({100.0f, 100.0f, 0.0f}, {200.0f, 100.0f, 0.0f});
    EXPECT_TRUE(arrow->IsVisible());
    EXPECT_FLOAT_EQ(body->GetTransform()->Position().x, 100.0f);
    arrow->Hide();
    EXPECT_FALSE(arrow->IsVisible());
}

// The angle is in degrees, counted from the positive x axis. For a destination to the left it goes
// on past 90, so (-40, -40) gives 225 and not -135, while (40, -40) gives -45. The comparison is
// exact about this and does not treat angles a full turn apart as equal.
TEST_F(ArrowTest, TurnsTowardsTheDestinationInEveryQuadrant) {
    struct Row {
        float dx, dy, angle;
    };
    const Row rows[] = {{40.0f, 40.0f, 45.0f},   {-40.0f, 40.0f, 135.0f}, {-40.0f, -40.0f, 225.0f},
                        {40.0f, -40.0f, -45.0f}, {0.0f, 40.0f, 0.0f},     {80.0f, 0.0f, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.dx) + ", " + std::to_string(row.dy));
        arrow->Set({100.0f, 100.0f, 0.0f}, {100.0f + row.dx, 100.0f + row.dy, 0.0f});
        Step();
        EXPECT_NEAR(arrow->Angle(), row.angle, 1e-3f);
    }
}

// The body is 50 shorter than the distance: 150 gives 100 and 100 gives 50. At 90 the remaining 40
// is below the minimum and the width drops to 0. The texture repeats follow the whole distance
// instead, so 150 / 30 gives 5 and 100 / 30 gives about 3.33. A uvWidth of -1 marks a row where
// the texture is not checked.
TEST_F(ArrowTest, BodyCollapsesBelowTheMinimumAndTilesItsTextureAbove) {
    struct Row {
        float distance, width, uvWidth;
    };
    const Row rows[] = {{90.0f, 0.0f, -1.0f}, {150.0f, 100.0f, 5.0f}, {100.0f, 50.0f, 100.0f / 30.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.distance);
        arrow->Set({0.0f, 0.0f, 0.0f}, {row.distance, 0.0f, 0.0f});
        Step();
        EXPECT_NEAR(Width(body), row.width, 1e-3f);
        if (row.uvWidth > 0.0f) EXPECT_NEAR(body->UvRect().width, row.uvWidth, 1e-4f);
    }
}

// Position and size are optional separately. The first Show gives only a size, so x stays 1; the
// second gives only a position, so the scale stays 3. The height is never taken over: y remains
// 0.3 although 9 is passed, which keeps the effect at the level it was placed at.
TEST_F(TargetingVisualsTest, CircleKeepsWhatItIsNotGiven) {
    Engine::GameObject* fx = Engine::GameObject::Create("CircleFX");
    fx->GetTransform()->SetPosition({1.0f, 0.3f, 2.0f});
    auto* circle = Engine::GameObject::Create("Circle")->AddComponent<TargetingCircle>();
    circle->m_circleFX = fx;
    Step();
    circle->Show(std::nullopt, 3.0f);
    EXPECT_TRUE(fx->ActiveSelf());
    EXPECT_FLOAT_EQ(fx->GetTransform()->Position().x, 1.0f);
    EXPECT_FLOAT_EQ(fx->GetTransform()->LocalScale().y, 3.0f);
    circle->Show(Engine::Vector3{5.0f, 9.0f, 6.0f});
    EXPECT_FLOAT_EQ(fx->GetTransform()->Position().x, 5.0f);
    EXPECT_FLOAT_EQ(fx->GetTransform()->Position().y, 0.3f);
    EXPECT_FLOAT_EQ(fx->GetTransform()->Position().z, 6.0f);
    EXPECT_FLOAT_EQ(fx->GetTransform()->LocalScale().x, 3.0f);
    circle->Hide();
    EXPECT_FALSE(fx->ActiveSelf());
}

// Show is called on the template, while the lines it puts up are found through the static lookup
// by car. The extra height of 1 makes the offset visible in the start point.
class MovementLineTest : public TargetingVisualsTest {
protected:
    MovementLine* lines = nullptr;
    void SetUp() override {
        TargetingVisualsTest::SetUp();
        lines = BattleHud::MakeMovementLineTemplate();
        lines->m_extraYOffset = 1.0f;
    }
};

TEST_F(MovementLineTest, OneLinePerCarFromItsModelToItsGoal) {
    Car* car = PlaceCar({});
    lines->Show(car, {0.0f, 0.0f, 8.0f});
    MovementLine* line = MovementLine::LineFor(car);
    ASSERT_NE(line, nullptr);
    // Showing a line again for the same car must move the goal of the existing line, so the
    // pointer stays the same and the count stays at one.
    lines->Show(car, {2.0f, 0.0f, 9.0f});
    EXPECT_EQ(MovementLine::LineFor(car), line);
    EXPECT_EQ(MovementLine::ShownCount(), 1u);
    Step();
    Engine::LineRenderer* renderer = line->m_lineRenderer.Get();
    ASSERT_EQ(renderer->PositionCount(), 2);
    const Engine::Vector3 start = renderer->GetPosition(0);
    EXPECT_FLOAT_EQ(start.y, car->PositionModel().y + 1.0f);
    EXPECT_FLOAT_EQ(renderer->GetPosition(1).x, 2.0f);
    EXPECT_FLOAT_EQ(renderer->GetPosition(1).z, 9.0f);
}

TEST_F(MovementLineTest, LineOfADeadCarGoesBackUnlessItMayNotUpdate) {
    Car* a = PlaceCar({});
    Car* b = PlaceCar({});
    lines->Show(a, {0.0f, 0.0f, 5.0f});
    lines->Show(b, {0.0f, 0.0f, 5.0f});
    MovementLine* lineA = MovementLine::LineFor(a);
    MovementLine* lineB = MovementLine::LineFor(b);
    // This line may not update, so it never notices that its car has died and stays active and
    // registered. The other line finds the death in its next update and gives itself back.
    lineB->SetCanUpdate(false);
    a->SetIsDead(true);
    b->SetIsDead(true);
    Step();
    EXPECT_FALSE(lineA->GetGameObject()->ActiveSelf());
    EXPECT_EQ(MovementLine::LineFor(a), nullptr);
    EXPECT_TRUE(lineB->GetGameObject()->ActiveSelf());
    EXPECT_EQ(MovementLine::LineFor(b), lineB);
}

// The pool holds three lines after each round. Had the second round created new ones, the count
// would have grown to six. The match end event must clear the lines just as HideAll does.
TEST_F(MovementLineTest, HideAllAndTheMatchEndReturnEveryLine) {
    Car* cars[] = {PlaceCar({}), PlaceCar({}), PlaceCar({})};
    for (Car* c : cars) lines->Show(c, {0.0f, 0.0f, 1.0f});
    Step();
    EXPECT_EQ(MovementLine::ShownCount(), 3u);
    MovementLine::HideAll();
    EXPECT_EQ(MovementLine::ShownCount(), 0u);
    EXPECT_EQ(PoolCount(lines), 3u);

    for (Car* c : cars) lines->Show(c, {0.0f, 0.0f, 1.0f});
    bus->EmitOnMatchEnded();
    EXPECT_EQ(MovementLine::ShownCount(), 0u);
    EXPECT_EQ(PoolCount(lines), 3u);
}

TEST_F(MovementLineTest, ArenaLeftWithoutAMatchEndLeavesNoLineRegistered) {
    BattleHud* hud = BattleHud::Build();
    Step();
    MovementLine* arenaLines = BattleHud::MovementLineTemplate();
    ASSERT_NE(arenaLines, nullptr);
    Car* a = PlaceCar({});
    Car* b = PlaceCar({});
    arenaLines->Show(a, {0.0f, 0.0f, 1.0f});
    arenaLines->Show(b, {0.0f, 0.0f, 1.0f});
    // A line destroyed with its scene leaves the registry at once.
    Engine::Object::DestroyImmediate(MovementLine::LineFor(a)->GetGameObject());
    EXPECT_EQ(MovementLine::ShownCount(), 1u);
    // The arena's HUD going empties the rest.
    Engine::Object::DestroyImmediate(hud->GetGameObject());
    EXPECT_EQ(MovementLine::ShownCount(), 0u);
    // The registry is already empty and its template's HUD is gone, so this call must cope with
    // having nothing to return.
    MovementLine::HideAll();
    EXPECT_EQ(MovementLine::LineFor(b), nullptr);
}

}  // namespace
}  // namespace HudTests
