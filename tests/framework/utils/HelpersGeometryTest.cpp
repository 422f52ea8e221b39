/*
 * Checks the geometry helpers against results worked out by hand, first on plain vectors and boxes
 * and then on transforms in a scene. The random test shares the global state of Rand, so it sets
 * the seed before each sequence that it compares. Only the transform test needs the engine
 * fixture, because it creates game objects.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/utils/Helpers.h"
#include "framework/utils/Rand.h"
#include "support/EngineTest.h"

using Engine::Bounds;
using Engine::Vector2;
using Engine::Vector3;
using Utils::Helpers;
using VL::Utils::Rand;

namespace {

// The right turn maps (x, y) to (y, -x) and the left turn to (-y, x), so the two results are
// opposite vectors.
TEST(HelpersGeometryTest, PerpendicularsTurnAQuarterEachWay) {
    const Vector2 right = Helpers::GetPerpendicularRight(Vector2(3, 4));
    EXPECT_NEAR(right.x, 4.0f, 1e-5f);
    EXPECT_NEAR(right.y, -3.0f, 1e-5f);
    const Vector2 left = Helpers::GetPerpendicularLeft(Vector2(3, 4));
    EXPECT_NEAR(left.x, -4.0f, 1e-5f);
    EXPECT_NEAR(left.y, 3.0f, 1e-5f);
}

TEST(HelpersGeometryTest, AabbTestCountsTheBoundaryAsInside) {
    struct Case {
        Vector2 point;
        bool inside;
    };
    for (const Case& c : {Case{{0, 0}, true}, Case{{2, 1}, true}, Case{{2, 3}, true}, Case{{-1, -2}, true},
                          Case{{2.001f, 0}, false}, Case{{0, -2.001f}, false}}) {
        // Bounds x -1..2, y -2..3 in all four forms.
        EXPECT_EQ(Helpers::AABBTest(c.point.x, c.point.y, -1, 2, -2, 3), c.inside);
        EXPECT_EQ(Helpers::AABBTest(c.point, -1, 2, -2, 3), c.inside);
        // The limits change order here: the separate floats run min x, max x, min y, max y, while
        // the Vector4 holds both minimums first and then both maximums.
        EXPECT_EQ(Helpers::AABBTest(c.point, Engine::Vector4(-1, -2, 2, 3)), c.inside);
        EXPECT_EQ(Helpers::AABBTest(c.point, Vector2(-1, -2), Vector2(2, 3)), c.inside);
    }
}

TEST(HelpersGeometryTest, ShortestDistanceIsTheGapBetweenBoxes) {
    const Bounds unit(Vector3(0, 0, 0), Vector3(1, 1, 1));
    // Bounds takes a centre and a full size, so these boxes span -0.5..0.5 and 2.5..3.5 along x,
    // which leaves a gap of 2.
    EXPECT_FLOAT_EQ(Helpers::ShortestDistance(unit, Bounds(Vector3(3, 0, 0), Vector3(1, 1, 1))), 2.0f);
    EXPECT_FLOAT_EQ(Helpers::ShortestDistance(unit, Bounds(Vector3(0.5f, 0.5f, 0), Vector3(1, 1, 1))), 0.0f);
    // Boxes that share a face have distance 0, just like overlapping ones.
    EXPECT_FLOAT_EQ(Helpers::ShortestDistance(unit, Bounds(Vector3(1, 0, 0), Vector3(1, 1, 1))), 0.0f);
    // Gaps of 3 along x and 4 along y.
    EXPECT_FLOAT_EQ(Helpers::ShortestDistance(unit, Bounds(Vector3(4, 5, 0), Vector3(1, 1, 1))), 5.0f);
}

TEST(HelpersGeometryTest, CenterPositionIsTheMiddleOfTheEnclosingBox) {
    EXPECT_EQ(Helpers::CenterPosition(std::vector<Vector3>{}), Vector3::Zero());
    EXPECT_EQ(Helpers::CenterPosition(std::vector<Vector3>{{1, 2, 3}}), Vector3(1, 2, 3));
    EXPECT_EQ(Helpers::CenterPosition(std::vector<Vector3>{{0, 0, 0}, {2, 4, 0}}), Vector3(1, 2, 0));
    // The extremes decide, not the average: x runs 0..10 and gives 5, whereas the mean of the
    // three points would be 11/3.
    EXPECT_EQ(Helpers::CenterPosition(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {10, -2, 0}}), Vector3(5, -1, 0));
}

TEST(HelpersGeometryTest, RandomWithinBoundsDrawsThreeTimesEvenForAPoint) {
    Rand::SetSeed(1);
    // A box of size zero still uses up three random numbers, so the state of Rand afterwards does
    // not depend on the size of the box.
    EXPECT_EQ(Helpers::RandomWithinBounds(Bounds(Vector3(1, 2, 3), Vector3::Zero())), Vector3(1, 2, 3));
    const int32_t afterPoint = Rand::seed();
    Rand::SetSeed(1);
    for (int i = 0; i < 3; ++i) Rand::uniform();
    EXPECT_EQ(afterPoint, Rand::seed());

    Rand::SetSeed(1);
    const Vector3 p = Helpers::RandomWithinBounds(Bounds(Vector3(0, 0, 0), Vector3(2, 4, 6)));
    // Replaying the seed shows the order of the draws: x, then y, then z, each from minus half the
    // size to plus half the size.
    Rand::SetSeed(1);
    EXPECT_FLOAT_EQ(p.x, Rand::UniformRange(-1, 1));
    EXPECT_FLOAT_EQ(p.y, Rand::UniformRange(-2, 2));
    EXPECT_FLOAT_EQ(p.z, Rand::UniformRange(-3, 3));
}

class HelpersGeometrySceneTest : public TestSupport::EngineTest {};

TEST_F(HelpersGeometrySceneTest, CenterPositionOfTransformsUsesWorldPositionsAndSkipsMissingOnes) {
    Engine::GameObject* parent = Engine::GameObject::Create("Parent");
    parent->GetTransform()->SetPosition(Vector3(10, 0, 0));
    Engine::GameObject* a = Engine::GameObject::Create("A", parent->GetTransform());
    a->GetTransform()->SetLocalPosition(Vector3(0, 2, 0));
    Engine::GameObject* b = Engine::GameObject::Create("B");
    b->GetTransform()->SetPosition(Vector3(0, 0, 4));
    // A has the world position (10, 2, 0) through its parent and B has (0, 0, 4), so the enclosing
    // box has its middle at (5, 1, 2).
    EXPECT_EQ(Helpers::CenterPosition(std::vector<Engine::Transform*>{a->GetTransform(), nullptr, b->GetTransform()}),
              Vector3(5, 1, 2));
}

}  // namespace
