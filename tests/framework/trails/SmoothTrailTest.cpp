/*
 * Checks how a trail lays smoothed points between control points and how it evaluates the curve
 * they follow. The fixture steps a SmoothTrail with equal time steps: a test turns emission on,
 * moves the object one frame at a time and reads the control points and the strip. While a strip
 * is filling, n control points with k points between neighbours give (n - 1) * (k + 1) + 1 points.
 * The curve tests call the static function directly and need no scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "framework/trails/SmoothTrail.h"
#include "framework/trails/TrailRenderer.h"
#include "support/EngineTest.h"

using Engine::Vector3;
using VL::Trails::SmoothTrail;
using VL::Trails::TrailRenderer;

namespace {

class SmoothTrailTest : public TestSupport::EngineTest {
protected:
    static constexpr float kDt = 0.125f;

    SmoothTrailTest() {
        // The renderer keeps state shared by all trails, so it is cleared before and after each
        // test; a mesh left by another test would upset the count of combined meshes.
        TrailRenderer::ResetForTests();
        trail = Engine::GameObject::Create("Smooth")->AddComponent<SmoothTrail>();
        trail->Reset();
        // Long enough that no point expires: the longest test runs for 41 frames, a little over 5
        // s.
        trail->TrailData.Lifetime = 100.0f;
    }
    ~SmoothTrailTest() override { TrailRenderer::ResetForTests(); }

    void StartEmitting() {
        trail->Emit = true;
        Step(kDt);
    }
    void MoveTo(Vector3 position) {
        trail->GetTransform()->SetPosition(position);
        Step(kDt);
    }
    // Needs an active strip, so call it after StartEmitting and while emission is on.
    const VL::Utils::CircularBuffer<VL::Trails::TrailPoint>& Points() const { return *trail->ActiveTrail()->Points; }
    int ControlCount() const { return trail->ControlPoints() ? trail->ControlPoints()->Count() : -1; }

    SmoothTrail* trail = nullptr;
};

TEST_F(SmoothTrailTest, DefaultsGiveACapacityOfSeventyFive) {
    EXPECT_EQ(trail->MinControlPointDistance, 0.1f);
    EXPECT_EQ(trail->MaxControlPoints, 15);
    EXPECT_EQ(trail->PointsBetweenControlPoints, 4);
    StartEmitting();
    // 15 control points times 5, that is, each one with 4 points between it and its neighbour.
    EXPECT_EQ(trail->ActiveTrail()->Points->Capacity(), 75);
}

TEST_F(SmoothTrailTest, AFreshStripHoldsTwoControlPointsAtOnePlaceAndShowsNothing) {
    trail->GetTransform()->SetPosition({1.0f, 2.0f, 3.0f});
    StartEmitting();
    EXPECT_EQ(ControlCount(), 2);
    // Two control points give 1 * 5 + 1 = 6 points, all at the object's place, so the strip has no
    // area.
    ASSERT_EQ(Points().Count(), 6);
    Step(kDt);
    for (int i = 0; i < Points().Count(); ++i) EXPECT_EQ(Points()[i].Position, Vector3(1.0f, 2.0f, 3.0f)) << i;
    ASSERT_EQ(VL::Trails::TrailRenderer::CombinedMeshes().size(), 1u);
    for (const Vector3& v : VL::Trails::TrailRenderer::CombinedMeshes()[0]->Vertices())
        EXPECT_EQ(v, Vector3(1.0f, 2.0f, 3.0f));
}

TEST_F(SmoothTrailTest, TheNewestControlPointFollowsTheObjectBelowTheStepDistance) {
    StartEmitting();
    MoveTo({0.03f, 0.0f, 0.0f});
    MoveTo({0.0f, 0.0f, 0.04f});  // 0.08 travelled in all
    EXPECT_EQ(ControlCount(), 2);
    EXPECT_EQ((*trail->ControlPoints())[1].p, Vector3(0.0f, 0.0f, 0.04f));
    EXPECT_EQ(Points()[5].Position, Vector3(0.0f, 0.0f, 0.04f));  // the head is laid on it
    EXPECT_EQ(Points().Count(), 6);
}

TEST_F(SmoothTrailTest, ThreeControlPointsOnALineGiveElevenPointsOnItWithAgesSpreadEvenly) {
    StartEmitting();  // control points at 0 and 0
    Step(kDt);
    MoveTo({1.0f, 0.0f, 0.0f});  // a third at x = 1
    ASSERT_EQ(ControlCount(), 3);
    // 2 * 5 + 1 = 11. Control points fall on every fifth point: 0 and 5 at x = 0, and 10 at x = 1.
    ASSERT_EQ(Points().Count(), 11);

    const auto& points = Points();
    float lastX = 0.0f;
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(points[i].Position.y, 0.0f) << i;
        EXPECT_EQ(points[i].Position.z, 0.0f) << i;
        EXPECT_GE(points[i].Position.x, lastX) << i;
        lastX = points[i].Position.x;
    }
    EXPECT_EQ(points[5].Position.x, 0.0f);
    EXPECT_EQ(points[10].Position.x, 1.0f);
    const float tail = points[5].TimeActive;
    const float head = points[10].TimeActive;
    EXPECT_GT(tail, head);
    // The four points between take ages at fifths of the way: with m = 0, point 6 is one fifth of
    // the way from tail to head.
    for (int m = 0; m < 4; ++m) {
        EXPECT_NEAR(points[6 + m].TimeActive, tail + (head - tail) * float(m + 1) / 5.0f, 1e-6f) << m;
    }
    // The last segment's distances run along the curve: length 1 on the line.
    EXPECT_NEAR(points[10].Distance - points[5].Distance, 1.0f, 1e-5f);
}

TEST_F(SmoothTrailTest, WithoutPointsBetweenTheStripIsThePolylineOfTheControlPoints) {
    trail->PointsBetweenControlPoints = 0;
    StartEmitting();
    const Vector3 path[] = {{1, 0, 0}, {1, 0, 1}, {2, 0, 1}};
    for (Vector3 p : path) MoveTo(p);
    ASSERT_EQ(ControlCount(), 5);
    // The two starting control points and one for each move make 5, with one strip point each.
    ASSERT_EQ(Points().Count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Points()[i].Position, (*trail->ControlPoints())[i].p) << i;
    EXPECT_EQ(Points()[4].Position, Vector3(2, 0, 1));
}

TEST_F(SmoothTrailTest, ContinuousTravelFillsFifteenControlPointsAndSeventyFivePoints) {
    StartEmitting();
    int lastControls = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        MoveTo({0.25f * frame, 0.0f, 0.0f});
        EXPECT_GE(ControlCount(), lastControls);
        lastControls = ControlCount();
        // Frame 13 brings the control points to 2 + 13 = 15, the maximum, and the strip to 14 * 5
        // + 1 = 71. Later frames replace old control points while the strip goes on to its
        // capacity of 75.
        if (frame == 13) {
            EXPECT_EQ(ControlCount(), 15);
            EXPECT_EQ(Points().Count(), 71);
        }
    }
    EXPECT_EQ(ControlCount(), 15);
    EXPECT_EQ(Points().Count(), 75);
    EXPECT_EQ((*trail->ControlPoints())[14].p, Vector3(10.0f, 0.0f, 0.0f));
    // The newest control point, index 14, lies at strip point 14 * 5 = 70.
    EXPECT_EQ(Points()[70].Position, Vector3(10.0f, 0.0f, 0.0f));
}

TEST_F(SmoothTrailTest, AFadingStripKeepsItsLastShapeAndTranslateMovesTheControlPoints) {
    StartEmitting();
    MoveTo({1.0f, 0.0f, 0.0f});
    MoveTo({1.0f, 0.0f, 1.0f});
    trail->Translate({0.0f, 5.0f, 0.0f});
    EXPECT_EQ((*trail->ControlPoints())[3].p, Vector3(1.0f, 5.0f, 1.0f));
    trail->Emit = false;
    MoveTo({1.0f, 5.0f, 1.0f});
    ASSERT_EQ(trail->FadingTrails().size(), 1u);
    const auto& fading = *trail->FadingTrails()[0]->Points;
    std::vector<Vector3> before;
    for (int i = 0; i < fading.Count(); ++i) before.push_back(fading[i].Position);
    // Moves the object far away: a strip that still followed it would change shape here.
    MoveTo({7.0f, 7.0f, 7.0f});
    for (int i = 0; i < fading.Count(); ++i) EXPECT_EQ(fading[i].Position, before[i]) << i;
}

struct CurveCase {
    float s;
};

class SmoothTrailCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(SmoothTrailCurveTest, CreaseOneHalfIsTheOrdinaryCubicBezier) {
    const Vector3 p0{0, 0, 0}, h1{1, 2, 0}, h2{3, 2, 1}, p1{4, 0, 2};
    const float s = GetParam().s;
    const float u = 1.0f - s;
    const Vector3 expected = p0 * (u * u * u) + h1 * (3 * u * u * s) + h2 * (3 * u * s * s) + p1 * (s * s * s);
    // The function takes each end followed by its handle, unlike the order in the formula above.
    // At a crease of 0.5 ends and handles weigh the same, so dividing by the total cancels the
    // factor.
    const Vector3 actual = SmoothTrail::GetPointAlongCurve(p0, h1, p1, h2, s, 0.5f);
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Parameters, SmoothTrailCurveTest,
                         ::testing::Values(CurveCase{0.0f}, CurveCase{0.2f}, CurveCase{0.5f}, CurveCase{0.8f},
                                           CurveCase{1.0f}));

TEST(SmoothTrailCurve, TheTrailsCreasePassesTheEndsAndPullsTowardsTheLine) {
    const Vector3 p0{0, 0, 0}, h1{0, 4, 0}, h2{4, 4, 0}, p1{4, 0, 0};
    EXPECT_EQ(SmoothTrail::GetPointAlongCurve(p0, h1, p1, h2, 0.0f, 0.3f), p0);
    EXPECT_EQ(SmoothTrail::GetPointAlongCurve(p0, h1, p1, h2, 1.0f, 0.3f), p1);
    // Midpoint: weights 0.7/8, 0.3*3/8, 0.3*3/8, 0.7/8 over a total of 0.4: y = 4 * 0.225 / 0.4.
    const Vector3 mid = SmoothTrail::GetPointAlongCurve(p0, h1, p1, h2, 0.5f, 0.3f);
    EXPECT_NEAR(mid.y, 2.25f, 1e-5f);
    EXPECT_NEAR(mid.x, 2.0f, 1e-5f);
    // With equal weights the midpoint's y is 4 * 0.75 = 3, so a crease of 0.3 gives the flatter
    // curve.
    EXPECT_LT(mid.y, SmoothTrail::GetPointAlongCurve(p0, h1, p1, h2, 0.5f, 0.5f).y);
    // A crease of 1 puts no weight on the ends: no division by zero there.
    const Vector3 edge = SmoothTrail::GetPointAlongCurve(p0, h1, p1, h2, 0.0f, 1.0f);
    // At s = 0 the handles have no weight either, so the total is zero and the start point is
    // expected.
    EXPECT_FALSE(std::isnan(edge.x));
    EXPECT_EQ(edge, p0);
}

}  // namespace
