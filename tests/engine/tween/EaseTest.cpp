/*
 * Checks the easing curves in two ways. The table tests evaluate every curve directly and compare
 * it with known values, without a running engine. The tween tests step the engine and read the
 * value a tween writes, which shows that the default curve and a caller's own function really
 * drive it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// One point is not enough: many of the in-out curves pass through 0.5 at the middle, and only the
// further point tells them apart. For OutCubic at 0.25 it is 1 - 0.75^3 = 0.578125.
struct EaseCase {
    Ease ease;
    float half;  // value at t = 0.5
    float t;     // a further point
    float atT;   // value there
};

// Values worked out by hand from the closed forms (s = 1.70158 for Back, period 0.3 for Elastic).
const EaseCase kCases[] = {
    {Ease::Linear, 0.5f, 0.25f, 0.25f},
    {Ease::InSine, 1.0f - 0.70710678f, 0.25f, 1.0f - 0.92387953f},
    {Ease::OutSine, 0.70710678f, 0.25f, 0.38268343f},
    {Ease::InOutSine, 0.5f, 0.25f, 0.14644661f},
    {Ease::InQuad, 0.25f, 0.25f, 0.0625f},
    {Ease::OutQuad, 0.75f, 0.25f, 0.4375f},
    {Ease::InOutQuad, 0.5f, 0.25f, 0.125f},
    {Ease::InCubic, 0.125f, 0.25f, 0.015625f},
    {Ease::OutCubic, 0.875f, 0.25f, 0.578125f},
    {Ease::InOutCubic, 0.5f, 0.25f, 0.0625f},
    {Ease::InQuart, 0.0625f, 0.25f, 0.00390625f},
    {Ease::OutQuart, 0.9375f, 0.25f, 0.68359375f},
    {Ease::InOutQuart, 0.5f, 0.25f, 0.03125f},
    {Ease::InQuint, 0.03125f, 0.25f, 0.0009765625f},
    {Ease::OutQuint, 0.96875f, 0.25f, 0.76269531f},
    {Ease::InOutQuint, 0.5f, 0.25f, 0.015625f},
    {Ease::InExpo, 0.03125f, 0.75f, 0.17677670f},
    {Ease::OutExpo, 0.96875f, 0.1f, 0.5f},
    {Ease::InOutExpo, 0.5f, 0.25f, 0.015625f},
    {Ease::InCirc, 1.0f - 0.86602540f, 0.6f, 0.2f},
    {Ease::OutCirc, 0.86602540f, 0.4f, 0.8f},
    {Ease::InOutCirc, 0.5f, 0.25f, 0.5f * (1.0f - 0.86602540f)},
    {Ease::InBack, -0.0876975f, 0.25f, -0.0641365625f},
    {Ease::OutBack, 1.0876975f, 0.75f, 1.0641365625f},
    {Ease::InOutBack, 0.5f, 0.25f, -0.0996818f},
    {Ease::InElastic, -0.015625f, 0.9f, -0.25f},
    {Ease::OutElastic, 1.015625f, 0.1f, 1.25f},
    {Ease::InOutElastic, 0.5f, 0.75f, 0.98803056f},
    {Ease::InBounce, 0.234375f, 0.25f, 0.02734375f},
    {Ease::OutBounce, 0.765625f, 0.25f, 0.47265625f},
    {Ease::InOutBounce, 0.5f, 0.25f, 0.1171875f},
};

TEST(EaseTable, EveryCurveRunsFromZeroToOneThroughItsKnownPoints) {
    // A curve added to the enumeration without a case here fails at this line instead of going
    // untested.
    ASSERT_EQ(std::size(kCases), static_cast<std::size_t>(Eases::kCount));
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(std::string(Eases::Name(c.ease)));
        EXPECT_NEAR(Eases::Evaluate(c.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Eases::Evaluate(c.ease, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(Eases::Evaluate(c.ease, 0.5f), c.half, 1e-5f);
        EXPECT_NEAR(Eases::Evaluate(c.ease, c.t), c.atT, 1e-5f);
    }
}

TEST(EaseTable, FunctionsAreTheTableEntriesAndNamesMatchTheEnumeration) {
    EXPECT_EQ(Eases::Function(Ease::OutBack)(0.5f), Eases::Evaluate(Ease::OutBack, 0.5f));
    EXPECT_EQ(Eases::Name(Ease::InOutCubic), "InOutCubic");
    EXPECT_EQ(Eases::kDefault, Ease::OutQuad);
    // Out of range values fall back to the linear curve instead of reading past the table.
    EXPECT_EQ(Eases::Evaluate(static_cast<Ease>(999), 0.3f), 0.3f);
}

class EaseTweenTest : public TestSupport::EngineTest {};

TEST_F(EaseTweenTest, ATweenWithoutAnEaseFollowsOutQuad) {
    float v = 0.0f;
    // The setter writes to v by reference, so v has to live as long as the tween is stepped.
    Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    StepSeconds(0.5f, 0.05f);
    // Half of the one second has passed, and OutQuad gives 1 - 0.5^2 = 0.75 there; a linear tween
    // would be at 0.5.
    EXPECT_NEAR(v, 0.75f, 1e-4f);
}

TEST_F(EaseTweenTest, ACustomCurveEasesTheTween) {
    float v = 0.0f;
    Tween::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f).SetEase([](float t) { return t * t * t; });
    StepSeconds(0.5f, 0.05f);
    // The function receives the share of time passed: 0.5^3 = 0.125 of the way to 10 is 1.25.
    EXPECT_NEAR(v, 1.25f, 1e-3f);
    // Runs to 1.1 s, past the end, and the value must rest on the target and not overshoot it.
    StepSeconds(0.6f, 0.05f);
    EXPECT_FLOAT_EQ(v, 10.0f);
}

}  // namespace
