/*
 * Pins down the numeric behaviour of a set of easing curves with two parameterised tables, one for
 * exact values at 0 and 1 and one for chosen points between and beyond them. Each table row
 * carries a function pointer, so one test body serves all curves. Separate tests cover properties
 * that a single value can't show: overshoot, undefined input, the limit of the rubber band
 * response and the exact float constants.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/utils/Helpers.h"

using Utils::Helpers;

namespace {

// The expected end values are stored per curve because the exponential ones do not quite reach 0
// or 1.
struct EndPointCase {
    const char* name;
    float (*curve)(float);
    float atZero;
    float atOne;
};

class EasingEndPointTest : public ::testing::TestWithParam<EndPointCase> {};

TEST_P(EasingEndPointTest, EndPointsAreExact) {
    const EndPointCase& c = GetParam();
    // Compared without tolerance, so a curve that lands a rounding error away from its end value
    // fails. Rewriting a formula in an algebraically equal form can therefore break this test.
    EXPECT_EQ(c.curve(0.0f), c.atZero) << c.name;
    EXPECT_EQ(c.curve(1.0f), c.atOne) << c.name;
}

// The exponential curves are powers of two that stop ten halvings short of zero. The combined
// curve scales each half by 0.5, which halves the gap to 2^-11 at both ends.
constexpr float kExp10 = 0.0009765625f;    // 2^-10
constexpr float kExp11 = 0.00048828125f;   // 2^-11

INSTANTIATE_TEST_SUITE_P(
    Ramps, EasingEndPointTest,
    ::testing::Values(EndPointCase{"hermite", Helpers::simple_hermite, 0, 1},
                      EndPointCase{"smooth_step", Helpers::simple_smooth_step, 0, 1},
                      EndPointCase{"sinerp", Helpers::simple_sinerp, 0, 1},
                      EndPointCase{"coserp", Helpers::simple_coserp, 0, 1},
                      EndPointCase{"berp", Helpers::simple_berp, 0, 1},
                      EndPointCase{"quad_in", Helpers::simple_quad_in, 0, 1},
                      EndPointCase{"quad_out", Helpers::simple_quad_out, 0, 1},
                      EndPointCase{"quad_inout", Helpers::simple_quad_inout, 0, 1},
                      EndPointCase{"sin_in", Helpers::simple_sin_in, 0, 1},
                      EndPointCase{"sin_out", Helpers::simple_sin_out, 0, 1},
                      EndPointCase{"sin_inout", Helpers::simple_sin_inout, 0, 1},
                      EndPointCase{"exp_in", Helpers::simple_exp_in, kExp10, 1},
                      EndPointCase{"exp_out", Helpers::simple_exp_out, 0, 1 - kExp10},
                      EndPointCase{"exp_inout", Helpers::simple_exp_inout, kExp11, 1 - kExp11},
                      EndPointCase{"circ_in", Helpers::simple_circ_in, 0, 1},
                      EndPointCase{"circ_out", Helpers::simple_circ_out, 0, 1},
                      EndPointCase{"circ_inout", Helpers::simple_circ_inout, 0, 1},
                      EndPointCase{"cube_in", Helpers::simple_cube_in, 0, 1},
                      EndPointCase{"cube_out", Helpers::simple_cube_out, 0, 1},
                      EndPointCase{"cube_inout", Helpers::simple_cube_inout, 0, 1},
                      EndPointCase{"quartic_in", Helpers::simple_quartic_in, 0, 1},
                      EndPointCase{"quartic_out", Helpers::simple_quartic_out, 0, 1},
                      EndPointCase{"quartic_inout", Helpers::simple_quartic_inout, 0, 1},
                      EndPointCase{"quintic_in", Helpers::simple_quintic_in, 0, 1},
                      EndPointCase{"quintic_out", Helpers::simple_quintic_out, 0, 1},
                      EndPointCase{"quintic_inout", Helpers::simple_quintic_inout, 0, 1}));

struct ValueCase {
    const char* name;
    float (*curve)(float);
    float t;
    float expected;
};

class EasingValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(EasingValueTest, KnownValues) {
    const ValueCase& c = GetParam();
    // The tolerance allows for rounding in the sine, root and power functions; the name and t in
    // the message identify the failing row.
    EXPECT_NEAR(c.curve(c.t), c.expected, 1e-6f) << c.name << " at " << c.t;
}

// The values can be worked out by hand. Hermite at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625.
// The cubic in-out curve gives 4 * 0.25^3 = 0.0625 and, mirrored at 0.75, 1 - 0.0625 = 0.9375. The
// circular one at 0.6 is 1 - sqrt(1 - 0.36) = 0.2. The in-out curves are sampled in both halves or
// at 0.5, where the branches meet.
INSTANTIATE_TEST_SUITE_P(
    Table, EasingValueTest,
    ::testing::Values(ValueCase{"quad_inout second branch", Helpers::simple_quad_inout, 0.5f, 0.5f},
                      ValueCase{"quad_inout first branch", Helpers::simple_quad_inout, 0.25f, 0.125f},
                      ValueCase{"cube_inout", Helpers::simple_cube_inout, 0.25f, 0.0625f},
                      ValueCase{"cube_inout upper", Helpers::simple_cube_inout, 0.75f, 0.9375f},
                      ValueCase{"hermite", Helpers::simple_hermite, 0.25f, 0.15625f},
                      ValueCase{"quad_out", Helpers::simple_quad_out, 0.5f, 0.75f},
                      ValueCase{"quartic_inout", Helpers::simple_quartic_inout, 0.25f, 0.03125f},
                      ValueCase{"quintic_out", Helpers::simple_quintic_out, 0.5f, 0.96875f},
                      ValueCase{"sin_inout", Helpers::simple_sin_inout, 0.5f, 0.5f},
                      ValueCase{"exp_inout middle", Helpers::simple_exp_inout, 0.5f, 0.5f},
                      ValueCase{"circ_in", Helpers::simple_circ_in, 0.6f, 0.2f},
                      ValueCase{"bounce6 end", Helpers::simple_bounce6, 1.0f, 0.0f},
                      ValueCase{"bounce3 end", Helpers::simple_bounce3, 1.0f, 0.0f},
                      ValueCase{"bounce3 start", Helpers::simple_bounce3, 0.0f, 0.0f},
                      // Polynomials extrapolate outside 0..1.
                      ValueCase{"quad_in beyond", Helpers::simple_quad_in, 2.0f, 4.0f},
                      ValueCase{"cube_out before", Helpers::simple_cube_out, -1.0f, -7.0f}));

TEST(EasingCurvesTest, BerpOvershootsBeforeSettling) {
    float highest = 0.0f;
    // Samples 0 to 1 in steps of 0.01 and keeps the largest value, so the test does not depend on
    // where the peak lies. Since the curve ends at exactly 1, a maximum above 1 means that it came
    // back down.
    for (int i = 0; i <= 100; ++i) highest = std::max(highest, Helpers::simple_berp(static_cast<float>(i) / 100.0f));
    EXPECT_GT(highest, 1.0f);
}

TEST(EasingCurvesTest, CircularCurvesAreUndefinedOutsideTheUnitRange) {
    // The square root receives a negative number here: 1 - 1.5 * 1.5 = -1.25. NaN is unequal even
    // to itself, so isnan is needed in place of a comparison. Callers have to keep t within 0 to 1
    // for these curves.
    EXPECT_TRUE(std::isnan(Helpers::simple_circ_in(1.5f)));
    EXPECT_TRUE(std::isnan(Helpers::simple_circ_out(-0.5f)));
    EXPECT_TRUE(std::isnan(Helpers::simple_circ_inout(1.6f)));
}

TEST(EasingCurvesTest, RubberBandStartsAtZeroAndApproachesTheDimension) {
    EXPECT_EQ(Helpers::rubber_band_response(0.0f, 100.0f, 0.55f), 0.0f);
    // With offset and dimension both 100 and a coefficient of 1, the response is (1 - 1 / (1 + 1))
    // * 100 = 50.
    EXPECT_NEAR(Helpers::rubber_band_response(100.0f, 100.0f, 1.0f), 50.0f, 1e-4f);
    EXPECT_LT(Helpers::rubber_band_response(1e6f, 100.0f, 0.55f), 100.0f);
    // Offset 1e6 with coefficient 0.55 gives a ratio of 5500, so the response is 100 * (1 - 1 /
    // 5501), about 99.98: close to the dimension but still below it.
    EXPECT_GT(Helpers::rubber_band_response(1e6f, 100.0f, 0.55f), 99.9f);
}

TEST(EasingCurvesTest, PiConstantsAreTheSinglePrecisionValues) {
    // Exact comparison is intended, as each literal has enough digits to name one particular
    // float.
    EXPECT_EQ(Helpers::PI, 3.14159274f);
    EXPECT_EQ(Helpers::PI_DIV_TWO, 1.57079637f);
    EXPECT_EQ(Helpers::TWO_PI, 6.28318548f);
}

}  // namespace
