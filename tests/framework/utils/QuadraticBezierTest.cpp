/*
 * Checks how a quadratic Bezier curve is built, evaluated, edited and cut into line points, on
 * numbers small enough to work out by hand. What matters throughout is the difference between a
 * point the curve passes through and its control point P1, which Mid() returns and which usually
 * lies off the curve.
 */
#include <gtest/gtest.h>

#include "framework/utils/QuadraticBezier.h"

using Engine::Vector3;
using VL::Utils::QuadraticBezier;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(QuadraticBezierTest, FromPositionsPassesThroughTheMidPoint) {
    const QuadraticBezier curve = QuadraticBezier::FromPositions({0, 0, 0}, {1, 2, 0}, {2, 0, 0});
    // P1 is twice the wanted middle minus the average of the ends: 2 * (1, 2, 0) - (1, 0, 0) = (1,
    // 4, 0).
    ExpectNear(curve.P1, {1, 4, 0});
    ExpectNear(curve.Mid(), {1, 4, 0});
    ExpectNear(curve.PositionAt(0.5f), {1, 2, 0});
    ExpectNear(curve.PositionAt(0.0f), curve.Start());
    ExpectNear(curve.PositionAt(1.0f), curve.End());
}

TEST(QuadraticBezierTest, ArcReachesTheHeightWhileTheProjectilePathPeaksAtHalfOfIt) {
    const QuadraticBezier arc = QuadraticBezier::Arc({0, 0, 0}, {4, 0, 0}, 2);
    ExpectNear(arc.PositionAt(0.5f), {2, 2, 0});
    Vector3 tangent;
    // The height places the control point here, at (2, 2, 0), so the middle is 0.25 * start + 0.5
    // * control + 0.25 * end = (2, 1, 0).
    ExpectNear(QuadraticBezier::ArcPosition({0, 0, 0}, {4, 0, 0}, 2, 0.5f, tangent), {2, 1, 0});
    ExpectNear(tangent, {1, 0, 0});
    ExpectNear(QuadraticBezier::ArcPosition({0, 0, 0}, {4, 0, 0}, 2, 0.0f, tangent), {0, 0, 0});
    ExpectNear(tangent, Vector3(2, 2, 0).Normalized());
}

TEST(QuadraticBezierTest, ArcPositionClampsWhilePositionAtExtrapolates) {
    ExpectNear(QuadraticBezier::ArcPosition({0, 0, 0}, {4, 0, 0}, 2, 1.7f), {4, 0, 0});
    ExpectNear(QuadraticBezier::ArcPosition({0, 0, 0}, {4, 0, 0}, 2, -1.0f), {0, 0, 0});
    const QuadraticBezier line({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    ExpectNear(line.PositionAt(1.7f), {3.4f, 0, 0});
}

TEST(QuadraticBezierTest, WithoutADirectionTheArcRisesStraightUp) {
    const QuadraticBezier arc = QuadraticBezier::Arc({1, 1, 1}, {1, 1, 1}, 3);
    ExpectNear(arc.PositionAt(0.5f), {1, 4, 1});
    Vector3 tangent;
    ExpectNear(QuadraticBezier::ArcPosition({1, 1, 1}, {1, 1, 1}, 3, 0.5f, tangent), {1, 2.5f, 1});
    // With equal ends the rising and falling parts of the derivative cancel at 0.5, and
    // normalizing must leave that zero vector at zero.
    ExpectNear(tangent, {0, 0, 0});
}

TEST(QuadraticBezierTest, SetRecomputesTheControlPointFromTheCurrentEnds) {
    QuadraticBezier curve({0, 0, 0}, {0, 0, 0}, {2, 0, 0});
    QuadraticBezier& same = curve.Set(std::nullopt, Vector3(1, 2, 0), std::nullopt);
    EXPECT_EQ(&same, &curve);
    ExpectNear(curve.P1, {1, 4, 0});
    curve.Set(Vector3(0, 2, 0), std::nullopt, std::nullopt);
    ExpectNear(curve.P0, {0, 2, 0});
    // Moving an end without giving a middle leaves P1 alone, so the curve no longer passes through
    // (1, 2, 0).
    ExpectNear(curve.P1, {1, 4, 0});
    // The new end counts at once: 2 * (1, 2, 0) - ((0, 2, 0) + (2, 2, 0)) / 2 = (1, 2, 0).
    curve.Set(std::nullopt, Vector3(1, 2, 0), Vector3(2, 2, 0));
    ExpectNear(curve.P1, {1, 2, 0});
    // Unlike the middle argument of Set, SetMid writes the control point itself.
    curve.SetMid(Vector3(9, 9, 9));
    ExpectNear(curve.P1, {9, 9, 9});
}

TEST(QuadraticBezierTest, LineApproximationGivesCountPlusOnePoints) {
    const QuadraticBezier curve = QuadraticBezier::FromPositions({0, 0, 0}, {1, 2, 0}, {2, 0, 0});
    // A negative count gives no value, while zero gives a value holding an empty list.
    EXPECT_FALSE(curve.LineApproximation(-1).has_value());
    ASSERT_TRUE(curve.LineApproximation(0).has_value());
    EXPECT_TRUE(curve.LineApproximation(0)->empty());
    const auto two = curve.LineApproximation(1);
    ASSERT_EQ(two->size(), 2u);
    ExpectNear((*two)[0], curve.P0);
    ExpectNear((*two)[1], curve.P2);
    const auto five = curve.LineApproximation(4);
    ASSERT_EQ(five->size(), 5u);
    ExpectNear((*five)[2], {1, 2, 0});
}

}  // namespace
