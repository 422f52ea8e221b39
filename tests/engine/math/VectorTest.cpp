/*
 * Covers the vector types: tolerant equality, normalising, angles, projections, stepping, damping
 * and the implicit conversions between sizes. Much of it concerns limits, where a zero or tiny
 * length must give a defined result instead of a division by zero. Some rules are compile-time
 * checks, so breaking them stops the build and not just a test. The damping test runs frame by
 * frame, carrying position and velocity from one call to the next.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector4.h"

using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A 3D product would silently go through the 2D componentwise one if the operators were
// reachable by conversion; the engine offers none.
template <typename T>
concept Multipliable = requires(T a, T b) { a * b; };
template <typename T>
concept Divisible = requires(T a, T b) { a / b; };
static_assert(!Multipliable<Vector3>);
static_assert(!Divisible<Vector3>);
// Serves as the control: if the concept were false for every type, the two checks above would pass
// without proving anything.
static_assert(Multipliable<Vector2>);

TEST(VectorTest, EqualityToleratesOnlyTinyDifferences) {
    // A gap of 1e-6 squares to 1e-12, well inside the bound of about 1e-10, while 2e-5 squares to
    // 4e-10 and falls outside.
    EXPECT_TRUE(Vector3(1.0f, 2.0f, 3.0f) == Vector3(1.000001f, 2.0f, 3.0f));
    EXPECT_FALSE(Vector3(1.0f, 2.0f, 3.0f) == Vector3(1.00002f, 2.0f, 3.0f));
    // The bound is on the squared distance: 1e-5 along one axis is just outside.
    EXPECT_FALSE(Vector3(0.0f, 0.0f, 0.0f) == Vector3(1e-5f, 0.0f, 0.0f));
    EXPECT_TRUE(Vector3(0.0f, 0.0f, 0.0f) == Vector3(9e-6f, 0.0f, 0.0f));
    EXPECT_TRUE(Vector3(0.0f, 0.0f, 0.0f) != Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Vector2(1.0f, 1.0f) == Vector2(1.000001f, 0.999999f));
}

TEST(VectorTest, NormalizedGivesZeroForVeryShortVectors) {
    ExpectNear(Vector3(3.0f, 0.0f, 4.0f).Normalized(), {0.6f, 0.0f, 0.8f});
    EXPECT_EQ(Vector3(1e-6f, 0.0f, 0.0f).Normalized().SqrMagnitude(), 0.0f);
    // The cut-off length of 1e-5 itself still gives zero; 2e-5 already gives a unit vector.
    // Callers must therefore allow for a zero result from a short but nonzero input.
    EXPECT_EQ(Vector3(1e-5f, 0.0f, 0.0f).Normalized().SqrMagnitude(), 0.0f);
    EXPECT_NEAR(Vector3(2e-5f, 0.0f, 0.0f).Normalized().x, 1.0f, 1e-6f);
    EXPECT_EQ(Vector2(0.0f, 1e-6f).Normalized().SqrMagnitude(), 0.0f);
    EXPECT_EQ(Vector4(0.0f, 0.0f, 0.0f, 1e-6f).Normalized().SqrMagnitude(), 0.0f);
    Vector3 v(0.0f, -5.0f, 0.0f);
    v.Normalize();
    ExpectNear(v, Vector3::Down());
}

TEST(VectorTest, AnglesAreUnsignedOrFollowTheAxis) {
    EXPECT_NEAR(Vector3::Angle(Vector3::Right(), Vector3::Forward()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::Right(), Vector3::Left()), 180.0f, 1e-4f);
    EXPECT_EQ(Vector3::Angle(Vector3::Right(), Vector3(2.0f, 0.0f, 0.0f)), 0.0f);
    // A zero vector has no direction, and the angle is defined as 0 where a plain division by the
    // lengths would yield NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
    // Positive angles about up turn forward towards right, as positive yaw does.
    for (float yaw : {30.0f, -60.0f, 120.0f, -170.0f}) {
        const Vector3 turned = Quaternion::Euler(0.0f, yaw, 0.0f) * Vector3::Forward();
        EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), turned, Vector3::Up()), yaw, 1e-3f) << yaw;
    }
    // In 2D, positive means counter-clockwise, from right towards up, and there is no axis
    // argument to reverse it.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Angle(Vector2(1.0f, 1.0f), Vector2(-1.0f, 1.0f)), 90.0f, 1e-4f);
}

TEST(VectorTest, ProjectionsReflectionAndClamping) {
    const Vector3 v(3.0f, 4.0f, 5.0f);
    // The axis need not be unit length: 8 / 4 = 2 times (0, 2, 0) gives (0, 4, 0). For a zero axis
    // the projection is zero, so ProjectOnPlane returns v unchanged.
    ExpectNear(Vector3::Project(v, Vector3(0.0f, 2.0f, 0.0f)), {0.0f, 4.0f, 0.0f});
    ExpectNear(Vector3::ProjectOnPlane(v, Vector3(0.0f, 2.0f, 0.0f)), {3.0f, 0.0f, 5.0f});
    ExpectNear(Vector3::Project(v, Vector3::Zero()), Vector3::Zero());
    ExpectNear(Vector3::ProjectOnPlane(v, Vector3::Zero()), v);
    ExpectNear(Vector3::Reflect(Vector3(1.0f, -1.0f, 0.0f), Vector3::Up()), {1.0f, 1.0f, 0.0f});
    ExpectNear(Vector3::ClampMagnitude(Vector3(0.0f, 0.0f, 10.0f), 2.5f), {0.0f, 0.0f, 2.5f});
    ExpectNear(Vector3::ClampMagnitude(Vector3(0.0f, 1.0f, 0.0f), 2.5f), {0.0f, 1.0f, 0.0f});
    ExpectNear(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    const Vector2 reflected = Vector2::Reflect(Vector2(1.0f, -2.0f), Vector2::Up());
    EXPECT_NEAR(reflected.x, 1.0f, 1e-6f);
    EXPECT_NEAR(reflected.y, 2.0f, 1e-6f);
}

TEST(VectorTest, MoveTowardsStopsOnTheTarget) {
    const Vector3 target(10.0f, 0.0f, 0.0f);
    ExpectNear(Vector3::MoveTowards(Vector3::Zero(), target, 4.0f), {4.0f, 0.0f, 0.0f});
    // Only 2 units remain and the step is 4, so the target itself is returned, which is why exact
    // equality can be asked for.
    EXPECT_EQ(Vector3::MoveTowards(Vector3(8.0f, 0.0f, 0.0f), target, 4.0f).x, 10.0f);
    // A negative step moves away from the target, here from 0 to -1.
    ExpectNear(Vector3::MoveTowards(Vector3::Zero(), target, -1.0f), {-1.0f, 0.0f, 0.0f});
    // With no distance left there is no direction to divide out, so this case must return before
    // that division.
    EXPECT_EQ(Vector3::MoveTowards(target, target, 0.0f).x, 10.0f);
    const Vector2 step = Vector2::MoveTowards(Vector2::Zero(), Vector2(3.0f, 4.0f), 1.0f);
    EXPECT_NEAR(step.x, 0.6f, 1e-6f);
    EXPECT_NEAR(step.y, 0.8f, 1e-6f);
}

TEST(VectorTest, ConversionsWidenWithZerosAndNarrowByDropping) {
    const Vector3 widened = Vector2(1.0f, 2.0f);
    EXPECT_EQ(widened.z, 0.0f);
    const Vector2 narrowed = Vector3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(narrowed.x, 1.0f);
    EXPECT_EQ(narrowed.y, 2.0f);
    // The added w is 0, so a matrix product treats the result as a direction and ignores
    // translation. To transform a point, set w to 1 explicitly.
    const Vector4 homogeneous = Vector3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(homogeneous.w, 0.0f);
    const Vector3 back = Vector4(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(back.z, 3.0f);
}

TEST(VectorTest, IndexingChecksItsRange) {
    Vector3 v(1.0f, 2.0f, 3.0f);
    // Writes through the index, so the non-const operator must return a reference into the vector.
    // The const vector below checks the read-only overload.
    v[2] = 7.0f;
    EXPECT_EQ(v.z, 7.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(v[-1], std::out_of_range);
    const Vector2 w(1.0f, 2.0f);
    EXPECT_THROW(w[2], std::out_of_range);
}

TEST(VectorTest, SmoothDampMovesAlongTheLineAtBoundedSpeed) {
    Vector3 position = Vector3::Zero();
    Vector3 velocity = Vector3::Zero();
    const Vector3 target(30.0f, 0.0f, 40.0f);
    float largestStep = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        const Vector3 next = Vector3::SmoothDamp(position, target, velocity, 0.5f, 10.0f, 1.0f / 50.0f);
        largestStep = Engine::Mathf::Max(largestStep, Vector3::Distance(next, position));
        // Moving straight at the target: x and z keep the 3:4 ratio.
        ASSERT_NEAR(next.x * 4.0f, next.z * 3.0f, 1e-3f);
        ASSERT_LE(next.z, target.z);
        position = next;
    }
    ExpectNear(position, target, 1e-3f);
    // The limit of 10 units a second at 50 frames a second allows 0.2 a frame, so the distance of
    // 50 units takes at least 5 of the 12 simulated seconds.
    EXPECT_LE(largestStep, 10.0f / 50.0f + 1e-4f);

    Vector2 flat = Vector2::Zero();
    Vector2 flatVelocity = Vector2::Zero();
    // Six seconds is 20 times the smoothing time, long enough for what remains to drop below the
    // tolerance.
    for (int frame = 0; frame < 300; ++frame)
        flat = Vector2::SmoothDamp(flat, Vector2(-2.0f, 2.0f), flatVelocity, 0.3f, Engine::Mathf::Infinity, 0.02f);
    EXPECT_NEAR(flat.x, -2.0f, 1e-3f);
    EXPECT_NEAR(flat.y, 2.0f, 1e-3f);
}

}  // namespace
