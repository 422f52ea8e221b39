/*
 * Checks quaternion rotations mostly by turning known vectors and comparing where they land, since
 * that shows the rotation itself and not just its components. Angles are in degrees, Euler angles
 * act in the order z, x, y, and a product applies its right operand first. The == operator tells q
 * from -q although both are the same rotation, so tests that may meet either sign use Angle or
 * turned vectors. Degenerate inputs, such as zero axes and opposite directions, must still give a
 * usable unit rotation.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/math/Quaternion.h"

using Engine::Quaternion;
using Engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Shared by two tests. The turning test applies the rotation to input, while the round-trip test
// leaves input empty and keeps Euler angles in expected.
struct EulerCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

// Each combined case has a different answer if the axes were applied in another order.
TEST(QuaternionTest, EulerTurnsAboutZThenXThenY) {
    // The single-axis rows fix the signs: positive pitch tips forward down, positive yaw turns
    // forward to the right, and positive roll takes right up.
    const EulerCase cases[] = {
        {{90.0f, 0.0f, 0.0f}, Vector3::Forward(), {0.0f, -1.0f, 0.0f}},
        {{0.0f, 90.0f, 0.0f}, Vector3::Forward(), {1.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 90.0f}, Vector3::Right(), {0.0f, 1.0f, 0.0f}},
        {{-90.0f, 0.0f, 0.0f}, Vector3::Forward(), {0.0f, 1.0f, 0.0f}},
        {{0.0f, 180.0f, 0.0f}, Vector3::Forward(), {0.0f, 0.0f, -1.0f}},
        // X before Y: forward tips down, and the yaw then leaves it pointing down.
        {{90.0f, 90.0f, 0.0f}, Vector3::Forward(), {0.0f, -1.0f, 0.0f}},
        // Z before Y: up rolls to the left, then the yaw carries it forward.
        {{0.0f, 90.0f, 90.0f}, Vector3::Up(), {0.0f, 0.0f, 1.0f}},
        // Z before X: right rolls up, then the pitch carries it forward.
        {{90.0f, 0.0f, 90.0f}, Vector3::Right(), {0.0f, 0.0f, 1.0f}},
    };
    for (const EulerCase& c : cases) {
        // Failures are reported from inside ExpectNear, on the same lines for every row, so the
        // trace is what tells which angles were at fault.
        SCOPED_TRACE(testing::Message() << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
    // Read from right to left: roll about z first, then pitch about x, then yaw about y.
    const Quaternion composed =
        Quaternion::Euler(0.0f, 30.0f, 0.0f) * Quaternion::Euler(20.0f, 0.0f, 0.0f) * Quaternion::Euler(0.0f, 0.0f, 10.0f);
    EXPECT_TRUE(Quaternion::Euler(20.0f, 30.0f, 10.0f) == composed);
}

TEST(QuaternionTest, EulerAnglesRoundTripIntoZeroTo360) {
    // Results are wrapped into 0 to 360, so -30 comes back as 330. Pitch is also kept within 90
    // degrees of level: 120 becomes 180 - 120 = 60, with yaw and roll each turned by 180 to make
    // up for it.
    const EulerCase cases[] = {
        {{30.0f, 45.0f, 60.0f}, {}, {30.0f, 45.0f, 60.0f}},
        {{-30.0f, -45.0f, -60.0f}, {}, {330.0f, 315.0f, 300.0f}},
        {{10.0f, 200.0f, 300.0f}, {}, {10.0f, 200.0f, 300.0f}},
        {{0.0f, 0.0f, 0.0f}, {}, {0.0f, 0.0f, 0.0f}},
        {{89.0f, 10.0f, 20.0f}, {}, {89.0f, 10.0f, 20.0f}},
        {{0.0f, 720.0f + 15.0f, 0.0f}, {}, {0.0f, 15.0f, 0.0f}},
        // Straight down or up: the yaw is kept and the roll is folded into it.
        {{90.0f, 30.0f, 0.0f}, {}, {90.0f, 30.0f, 0.0f}},
        {{-90.0f, 40.0f, 0.0f}, {}, {270.0f, 40.0f, 0.0f}},
        // A pitch past vertical is the same rotation as a smaller pitch turned round.
        {{120.0f, 0.0f, 0.0f}, {}, {60.0f, 180.0f, 180.0f}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        ExpectNear(Quaternion::Euler(c.euler).EulerAngles(), c.expected, 2e-3f);
    }
}

TEST(QuaternionTest, EulerAnglesDescribeTheSameRotationAcrossASweep) {
    // The steps of 37, 41 and 43 differ so that the axes do not move in lockstep, and they give 10
    // * 9 * 9 = 810 combinations. None of the pitches lands exactly on 90 or -90; the table in the
    // round-trip test covers those.
    for (float ex = -180.0f; ex <= 180.0f; ex += 37.0f) {
        for (float ey = -180.0f; ey <= 180.0f; ey += 41.0f) {
            for (float ez = -180.0f; ez <= 180.0f; ez += 43.0f) {
                const Quaternion q = Quaternion::Euler(ex, ey, ez);
                const Vector3 angles = q.EulerAngles();
                for (float a : {angles.x, angles.y, angles.z}) {
                    ASSERT_GE(a, 0.0f);
                    // The upper bound is exclusive. A tiny negative angle plus 360 can round to
                    // exactly 360 in float, and that would fail here.
                    ASSERT_LT(a, 360.0f);
                }
                // This is the range -90 to 90 after wrapping. It makes the answer unique away from
                // the poles.
                ASSERT_TRUE(angles.x <= 90.0f || angles.x >= 270.0f) << angles.x;
                // Compare the turned axes: Angle() cannot resolve differences below ~0.16 degrees.
                const Quaternion back = Quaternion::Euler(angles);
                // Forward and up together determine a rotation, as the third axis follows from
                // them, so two comparisons are enough.
                ASSERT_LT(Vector3::Distance(back * Vector3::Forward(), q * Vector3::Forward()), 1e-4f)
                    << ex << " " << ey << " " << ez;
                ASSERT_LT(Vector3::Distance(back * Vector3::Up(), q * Vector3::Up()), 1e-4f)
                    << ex << " " << ey << " " << ez;
            }
        }
    }
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUpInThePlane) {
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::Forward()) == Quaternion::Identity());
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::Right()) == Quaternion::Euler(0.0f, 90.0f, 0.0f));
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::Back()) == Quaternion::Euler(0.0f, 180.0f, 0.0f));

    const Vector3 direction(1.0f, 2.0f, -3.0f);
    const Quaternion look = Quaternion::LookRotation(direction);
    ExpectNear(look * Vector3::Forward(), direction.Normalized());
    const Vector3 up = look * Vector3::Up();
    // Up cannot stay vertical when the direction is sloped. It must be perpendicular to the
    // direction and still lean upwards, while right stays horizontal.
    EXPECT_NEAR(Vector3::Dot(up, direction), 0.0f, 1e-5f);
    EXPECT_GT(up.y, 0.0f);
    ExpectNear(look * Vector3::Right(), Vector3::Cross(Vector3::Up(), direction).Normalized());

    // A rolled up vector rolls the result.
    const Quaternion rolled = Quaternion::LookRotation(Vector3::Forward(), Vector3::Right());
    ExpectNear(rolled * Vector3::Up(), Vector3::Right());

    // Degenerate inputs still give a usable rotation.
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::Zero()) == Quaternion::Identity());
    // A vertical direction is parallel to the default up, so their cross product is zero and gives
    // no right axis. A fallback has to supply one, and the last check fixes its outcome: pitch
    // 270, with yaw and roll 0.
    ExpectNear(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up());
    ExpectNear(Quaternion::LookRotation(Vector3(0.0f, -3.0f, 0.0f)) * Vector3::Forward(), Vector3::Down());
    ExpectNear(Quaternion::LookRotation(Vector3::Up()).EulerAngles(), {270.0f, 0.0f, 0.0f}, 1e-3f);
}

TEST(QuaternionTest, FromToRotationTurnsOneDirectionOntoAnother) {
    // The opposite pairs matter most: their cross product is zero, so the turning axis has to be
    // chosen some other way. The unequal lengths check that only direction counts.
    const std::pair<Vector3, Vector3> cases[] = {
        {Vector3::Forward(), Vector3::Right()},
        {Vector3(1.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 5.0f)},
        {Vector3::Forward(), Vector3::Back()},
        {Vector3::Right(), Vector3::Left()},
        {Vector3(0.0f, 2.0f, 0.0f), Vector3::Down()},
        {Vector3::Up(), Vector3(0.0f, 3.0f, 0.0f)},
    };
    for (const auto& [from, to] : cases) {
        const Quaternion q = Quaternion::FromToRotation(from, to);
        // Tested separately because a quaternion that is not unit length is not a pure rotation,
        // even if one vector happens to land correctly.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        ExpectNear(q * from.Normalized(), to.Normalized());
    }
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()) == Quaternion::Identity());
    // The shortest turn leaves the axis perpendicular to both directions alone.
    ExpectNear(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Right()) * Vector3::Up(), Vector3::Up());
}

TEST(QuaternionTest, InverseUndoesAndCompositionAppliesRightFirst) {
    const Quaternion q = Quaternion::Euler(25.0f, -70.0f, 130.0f);
    const Vector3 v(1.0f, -2.0f, 0.5f);
    ExpectNear(Quaternion::Inverse(q) * (q * v), v);
    EXPECT_TRUE(q * Quaternion::Inverse(q) == Quaternion::Identity());
    const Quaternion a = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    const Quaternion b = Quaternion::Euler(90.0f, 0.0f, 0.0f);
    ExpectNear((a * b) * v, a * (b * v));
    // Yaw takes forward to right, and the pitch about x then leaves it there. In the opposite
    // order forward would be pitched down and stay down.
    ExpectNear((b * a) * Vector3::Forward(), Vector3::Right());
}

TEST(QuaternionTest, AngleTreatsNegatedQuaternionsAsTheSameRotation) {
    const Quaternion q = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), 90.0f, 1e-3f);
    // Angle ignores the sign but == does not, so == can reject two quaternions that rotate alike.
    EXPECT_EQ(Quaternion::Angle(q, negated), 0.0f);
    EXPECT_FALSE(q == negated);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(10.0f, 0.0f, 0.0f), Quaternion::Euler(-20.0f, 0.0f, 0.0f)), 30.0f,
                1e-3f);
}

TEST(QuaternionTest, InterpolationFollowsTheShorterArc) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    // Blending from the identity to this form without flipping its sign would go the long way and
    // reach 225 degrees at the midpoint instead of 45.
    const Quaternion negatedB(-b.x, -b.y, -b.z, -b.w);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0.0f, 45.0f, 0.0f)), 0.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, negatedB, 0.5f), Quaternion::Euler(0.0f, 45.0f, 0.0f)), 0.0f,
                1e-2f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 0.25f), a), 22.5f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 2.0f), b), 0.0f, 1e-2f);
    // Clamped Slerp stops at b for t = 2, while the unclamped one carries on along the arc to 2 *
    // 90 = 180 degrees.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::SlerpUnclamped(a, b, 2.0f), a), 180.0f, 1e-2f);
    // A normalised straight blend does not turn at an even rate, but by symmetry its midpoint is
    // the same as Slerp's, so 45 degrees holds here.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Lerp(a, negatedB, 0.5f), Quaternion::Euler(0.0f, 45.0f, 0.0f)), 0.0f,
                1e-2f);
    // Very close rotations take the straight blend and stay unit length.
    const Quaternion near = Quaternion::Euler(0.0f, 0.01f, 0.0f);
    const Quaternion mid = Quaternion::Slerp(a, near, 0.5f);
    EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-6f);
}

TEST(QuaternionTest, RotateTowardsStepsByAtMostTheGivenAngle) {
    const Quaternion from = Quaternion::Identity();
    const Quaternion to = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    const Quaternion step = Quaternion::RotateTowards(from, to, 30.0f);
    EXPECT_NEAR(Quaternion::Angle(from, step), 30.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(step, to), 60.0f, 1e-2f);
    EXPECT_TRUE(Quaternion::RotateTowards(from, to, 200.0f) == to);
    // The angle left is zero, so a step fraction of 5 / 0 must not reach the blend.
    EXPECT_TRUE(Quaternion::RotateTowards(to, to, 5.0f) == to);
}

TEST(QuaternionTest, AngleAxisNormalisesTheAxisAndRoundTrips) {
    EXPECT_TRUE(Quaternion::AngleAxis(90.0f, Vector3(0.0f, 5.0f, 0.0f)) == Quaternion::Euler(0.0f, 90.0f, 0.0f));
    EXPECT_TRUE(Quaternion::AngleAxis(45.0f, Vector3::Zero()) == Quaternion::Identity());
    float angle = 0.0f;
    Vector3 axis;
    Quaternion::AngleAxis(70.0f, Vector3(1.0f, 1.0f, 0.0f)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-3f);
    ExpectNear(axis, Vector3(1.0f, 1.0f, 0.0f).Normalized());
    // The identity has no axis of its own, so a fixed one, right, is reported with angle 0.
    Quaternion::Identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    ExpectNear(axis, Vector3::Right());
}

TEST(QuaternionTest, NormalizeRescalesAndFallsBackToIdentity) {
    // The length is sqrt(8), so y and w both become 0.7071. That is the sine and cosine of 45
    // degrees, half of the 90 degree yaw.
    const Quaternion scaled(0.0f, 2.0f, 0.0f, 2.0f);
    EXPECT_TRUE(scaled.Normalized() == Quaternion::Euler(0.0f, 90.0f, 0.0f));
    Quaternion zero(0.0f, 0.0f, 0.0f, 0.0f);
    zero.Normalize();
    EXPECT_TRUE(zero == Quaternion::Identity());
    EXPECT_THROW(zero[4], std::out_of_range);
}

}  // namespace
