/*
 * Pins down the scalar maths helpers at the inputs where a plain implementation tends to go
 * astray: exact halves, values beyond the int range, angles across the 0/360 seam and zero time
 * steps. Pure functions are checked through tables of input and expected result. The damping tests
 * instead run a simulated frame loop, feeding each returned value and the velocity, which the
 * function updates in place, into the next call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"

using Engine::Mathf;

namespace {

struct RoundCase {
    float input;
    int expected;
};

TEST(MathfTest, RoundToIntSendsExactHalvesToTheEvenNeighbour) {
    // Halves go to the even side, so 2.5 gives 2 but 3.5 gives 4. The inputs 2.4999998 and
    // 2.5000002 are the floats directly below and above 2.5, so they must round normally. From
    // 8388608 (2 to the 23rd) upwards floats have no fraction left, which makes 8388607.5 the
    // largest half there is.
    const RoundCase cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},   {3.5f, 4},   {-0.5f, 0},  {-1.5f, -2},
                               {-2.5f, -2}, {2.4999998f, 2}, {2.5000002f, 3}, {-2.6f, -3}, {7.0f, 7}, {0.0f, 0},
                               {8388607.5f, 8388608}, {16777216.0f, 16777216}};
    for (const RoundCase& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.input), c.expected) << c.input;
        EXPECT_EQ(Mathf::Round(c.input), static_cast<float>(c.expected)) << c.input;
    }
}

TEST(MathfTest, ToIntHelpersSaturateInsteadOfOverflowing) {
    // Converting a NaN or an out-of-range float to int is undefined in C++, so the helpers must
    // settle these cases before the cast: NaN becomes 0 and the rest stop at the nearer int limit.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int maxInt = std::numeric_limits<int>::max();
    const int minInt = std::numeric_limits<int>::min();
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.0001f), 2);
    EXPECT_EQ(Mathf::RoundToInt(nan), 0);
    EXPECT_EQ(Mathf::FloorToInt(1e10f), maxInt);
    EXPECT_EQ(Mathf::CeilToInt(-1e10f), minInt);
    EXPECT_EQ(Mathf::RoundToInt(Mathf::Infinity), maxInt);
    EXPECT_EQ(Mathf::RoundToInt(Mathf::NegativeInfinity), minInt);
    // This float is exactly the lowest int, so it is a valid result and not a saturated one.
    EXPECT_EQ(Mathf::FloorToInt(-2147483648.0f), minInt);
    // The lowest int has no positive counterpart, so its absolute value stops at the highest int,
    // one short of the true magnitude.
    EXPECT_EQ(Mathf::Abs(minInt), maxInt);
}

TEST(MathfTest, ConstantsHaveTheEngineValues) {
    EXPECT_EQ(Mathf::PI, 3.14159274f);
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.0f, Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::Rad2Deg, 57.29578f);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    // Half of it is no longer representable and rounds to zero, so this is the smallest positive
    // float and not the much larger std::numeric_limits epsilon.
    EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

struct WrapCase {
    const char* what;
    float actual;
    float expected;
};

TEST(MathfTest, WrappingAndAngleHelpers) {
    // DeltaAngle lies above -180 and up to 180, so both half turns give +180. Angle results are
    // not wrapped: LerpAngle(350, 10, 0.5) is 350 + 20 * 0.5 = 360. Its t is clamped, so t = 2
    // acts as 1 and gives 10 - 20 = -10. MoveTowardsAngle returns the target as given once it is
    // within reach, hence 10 and not 370.
    const WrapCase cases[] = {
        {"Repeat(7, 3)", Mathf::Repeat(7.0f, 3.0f), 1.0f},
        {"Repeat(-1, 3)", Mathf::Repeat(-1.0f, 3.0f), 2.0f},
        {"Repeat(-3, 3)", Mathf::Repeat(-3.0f, 3.0f), 0.0f},
        {"PingPong(2.5, 2)", Mathf::PingPong(2.5f, 2.0f), 1.5f},
        {"PingPong(5, 2)", Mathf::PingPong(5.0f, 2.0f), 1.0f},
        {"PingPong(-0.5, 2)", Mathf::PingPong(-0.5f, 2.0f), 0.5f},
        {"DeltaAngle(10, 350)", Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
        {"DeltaAngle(350, 10)", Mathf::DeltaAngle(350.0f, 10.0f), 20.0f},
        {"DeltaAngle(0, 180)", Mathf::DeltaAngle(0.0f, 180.0f), 180.0f},
        {"DeltaAngle(0, -180)", Mathf::DeltaAngle(0.0f, -180.0f), 180.0f},
        {"DeltaAngle(0, 720+90)", Mathf::DeltaAngle(0.0f, 810.0f), 90.0f},
        {"LerpAngle(350, 10, 0.5)", Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
        {"LerpAngle(10, 350, 2)", Mathf::LerpAngle(10.0f, 350.0f, 2.0f), -10.0f},
        {"MoveTowardsAngle(350, 10, 5)", Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f},
        {"MoveTowardsAngle(350, 10, 30)", Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f},
        {"MoveTowards(0, 10, 3)", Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
        {"MoveTowards(9, 10, 3)", Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f},
        {"MoveTowards(0, 10, -3)", Mathf::MoveTowards(0.0f, 10.0f, -3.0f), -3.0f},
        {"InverseLerp(2, 2, 5)", Mathf::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f},
        {"InverseLerp(10, 20, 25)", Mathf::InverseLerp(10.0f, 20.0f, 25.0f), 1.0f},
        {"InverseLerp(20, 10, 12.5)", Mathf::InverseLerp(20.0f, 10.0f, 12.5f), 0.75f},
        {"SmoothStep(0, 10, 0.25)", Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f},
        {"SmoothStep(0, 10, 1.5)", Mathf::SmoothStep(0.0f, 10.0f, 1.5f), 10.0f},
        {"Lerp(0, 10, -1)", Mathf::Lerp(0.0f, 10.0f, -1.0f), 0.0f},
        {"LerpUnclamped(0, 10, -1)", Mathf::LerpUnclamped(0.0f, 10.0f, -1.0f), -10.0f},
    };
    for (const WrapCase& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.what;
}

// The tolerance grows with the operands: a gap of 0.5 is accepted at a million, yet 0.00001 is
// refused at 1. Around zero only a minute absolute gap remains, so 1e-30 already counts as
// different.
TEST(MathfTest, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2.0f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershootAndHonoursMaxSpeed) {
    float value = 0.0f;
    // The velocity must outlive the loop body, because each call reads what the previous one
    // stored. Resetting it every frame would restart the motion from rest.
    float velocity = 0.0f;
    float previous = value;
    float largestStep = 0.0f;
    for (int frame = 0; frame < 300; ++frame) {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, 20.0f, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f) << "overshoot at frame " << frame;
        ASSERT_GE(value, previous) << "moved backwards at frame " << frame;
        largestStep = Mathf::Max(largestStep, value - previous);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);
    // 20 units a second at 60 frames a second: no step longer than a third of a unit.
    EXPECT_LE(largestStep, 20.0f / 60.0f + 1e-4f);
}

TEST(MathfTest, SmoothDampFollowsTheCriticallyDampedCurve) {
    // From rest, a critically damped spring with omega = 2 / smoothTime covers
    // 1 - (1 + omega t) exp(-omega t) of the way: 26.4% at smoothTime / 2, 59.4% at smoothTime.
    float value = 0.0f;
    float velocity = 0.0f;
    // Thirty frames of 1/60 make half a second. With omega = 2 the formula gives 1 - 2 * exp(-1) =
    // 0.264.
    for (int frame = 0; frame < 30; ++frame)
        value = Mathf::SmoothDamp(value, 1.0f, velocity, 1.0f, Mathf::Infinity, 1.0f / 60.0f);
    EXPECT_NEAR(value, 0.264f, 0.005f);
    // Continues from the value and velocity reached above, so the total time is one second: 1 - 3
    // * exp(-2) = 0.594.
    for (int frame = 0; frame < 30; ++frame)
        value = Mathf::SmoothDamp(value, 1.0f, velocity, 1.0f, Mathf::Infinity, 1.0f / 60.0f);
    EXPECT_NEAR(value, 0.594f, 0.005f);
}

TEST(MathfTest, SmoothDampWithZeroDeltaTimeKeepsValueAndVelocityFinite) {
    float velocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, velocity, 0.2f, Mathf::Infinity, 0.0f), 5.0f);
    EXPECT_EQ(velocity, 0.0f);
    // A velocity taken as distance over time would divide by zero here. The value must stay put,
    // while the velocity may change as long as it is finite.
    velocity = 3.0f;
    EXPECT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, velocity, 0.2f, Mathf::Infinity, 0.0f), 1.0f);
    EXPECT_TRUE(std::isfinite(velocity));
}

TEST(MathfTest, SmoothDampAngleTakesTheShortWayRound) {
    float velocity = 0.0f;
    float angle = 350.0f;
    for (int frame = 0; frame < 600; ++frame)
        angle = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
    // The short way from 350 to 10 is +20, and the result keeps counting up to 370 without
    // wrapping. Callers that need 0 to 360 must wrap it themselves.
    EXPECT_NEAR(angle, 370.0f, 1e-3f);
}

}  // namespace
