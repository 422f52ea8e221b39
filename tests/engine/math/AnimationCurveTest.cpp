/*
 * Tests evaluation of keyframe curves between, on and outside their keys, and the editing calls
 * that change the key list. Evaluation is checked through tables of curve, time and expected
 * value, with results worked out from the cubic Hermite formula. The editing test runs as one
 * sequence on a single curve, so each step there depends on the keys left by the steps before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/math/AnimationCurve.h"

using namespace Engine;

namespace {

// As an outgoing tangent this turns a segment into a step: the first key's value holds until the
// next key's time.
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurveTest, SegmentsFollowTheHermiteFormOfTheirTangents) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        float time;
        float expected;
    };
    // Keys are written as time, value, incoming tangent, outgoing tangent. Ease in-out at 0.25
    // gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. In the slope case the segment is 2 long, so slope
    // 2 counts as 4: 0.125 * 4 + 0.5 * 4 = 2.5. Without that scaling the result would be 2.25.
    const std::vector<Case> cases = {
        {"linear, a quarter in", AnimationCurve::Linear(0, 0, 1, 10), 0.25f, 2.5f},
        {"linear, half way", AnimationCurve::Linear(0, 0, 1, 10), 0.5f, 5.0f},
        {"linear over a shifted range", AnimationCurve::Linear(2, 4, 4, 0), 3.5f, 1.0f},
        {"ease in-out, a quarter in", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease in-out, half way", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"outgoing slope scaled by the segment's length", AnimationCurve{{0, 0, 0, 2}, {2, 4, 0, 0}}, 1.0f, 2.5f},
        {"on a key", AnimationCurve{{0, 1}, {1, 5}, {3, -2}}, 1.0f, 5.0f},
        {"the last key", AnimationCurve{{0, 1}, {1, 5}, {3, -2}}, 3.0f, -2.0f},
        {"an infinite tangent holds the first key's value", AnimationCurve{{0, 1, 0, kInf}, {1, 3}}, 0.99f, 1.0f},
        {"an infinite tangent reaches the next key on it", AnimationCurve{{0, 1, 0, kInf}, {1, 3}}, 1.0f, 3.0f},
        {"constant", AnimationCurve::Constant(0, 1, 0.7f), 0.3f, 0.7f},
        {"no keys", AnimationCurve(), 0.5f, 0.0f},
        {"one key, anywhere", AnimationCurve{{1, 4}}, -3.0f, 4.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
}

TEST(AnimationCurveTest, WrapModesContinueTheCurveOutsideItsKeys) {
    struct Case {
        // The mode before the first key and the one after the last key are separate. The last two
        // rows set Loop on the side that is not being sampled, where it must have no effect.
        WrapMode pre, post;
        float time;
        float expected;
    };
    // A line from (0, 0) to (2, 2).
    const std::vector<Case> cases = {
        {WrapMode::ClampForever, WrapMode::ClampForever, -1.0f, 0.0f},
        {WrapMode::ClampForever, WrapMode::ClampForever, 5.0f, 2.0f},
        {WrapMode::Clamp, WrapMode::Once, 9.0f, 2.0f},
        {WrapMode::Default, WrapMode::Default, -9.0f, 0.0f},
        {WrapMode::Loop, WrapMode::Loop, 2.5f, 0.5f},
        {WrapMode::Loop, WrapMode::Loop, 4.5f, 0.5f},
        {WrapMode::Loop, WrapMode::Loop, -0.5f, 1.5f},
        {WrapMode::PingPong, WrapMode::PingPong, 2.5f, 1.5f},
        {WrapMode::PingPong, WrapMode::PingPong, 4.5f, 0.5f},
        {WrapMode::PingPong, WrapMode::PingPong, -0.5f, 0.5f},
        {WrapMode::PingPong, WrapMode::PingPong, -2.5f, 1.5f},
        {WrapMode::Loop, WrapMode::ClampForever, 3.0f, 2.0f},
        {WrapMode::ClampForever, WrapMode::Loop, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // On this line value equals time, so the expected number is also the wrapped time. Loop
        // repeats every 2, taking -0.5 to 1.5. PingPong repeats every 4 and runs backwards in the
        // second half, taking 2.5 to 4 - 2.5 = 1.5.
        AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 2);
        curve.SetPreWrapMode(c.pre);
        curve.SetPostWrapMode(c.post);
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f)
            << "pre " << static_cast<int>(c.pre) << " post " << static_cast<int>(c.post) << " at " << c.time;
    }
}

TEST(AnimationCurveTest, KeysStayInTimeOrderThroughEveryEdit) {
    // Given out of order on purpose; the constructor has to sort them.
    AnimationCurve curve{{1, 10}, {0, 0}, {2, 20}};
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_EQ(curve[0].time, 0.0f);
    EXPECT_EQ(curve[2].time, 2.0f);

    // The return value is the index where the key landed: among times 0, 1, 1.5 and 2 it is 2.
    EXPECT_EQ(curve.AddKey(1.5f, 15), 2);
    EXPECT_EQ(curve.AddKey(1.5f, 99), -1) << "a second key at the same time is refused";
    EXPECT_EQ(curve.Length(), 4);
    EXPECT_EQ(curve[2].value, 15.0f);

    // Moving a key can change its index. The key at time 0 goes to time 3, behind 1, 1.5 and 2, so
    // it is now at index 3 and the others have shifted down.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(3, 30)), 3);
    EXPECT_EQ(curve[0].time, 1.0f);
    EXPECT_EQ(curve[3], Keyframe(3, 30));
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2, 0)), -1) << "moving onto another key changes nothing";
    EXPECT_EQ(curve.MoveKey(9, Keyframe(5, 0)), -1);
    EXPECT_EQ(curve[0].time, 1.0f);

    // Removes the key at 1.5. The two calls after it use indices outside the list and must change
    // nothing.
    curve.RemoveKey(1);
    curve.RemoveKey(-1);
    curve.RemoveKey(10);
    std::vector<float> times;
    for (const Keyframe& k : curve.Keys()) times.push_back(k.time);
    EXPECT_EQ(times, (std::vector<float>{1, 2, 3}));

    curve.SetKeys({{5, 1}, {4, 2}});
    EXPECT_EQ(curve[0].time, 4.0f);
    // Before the first key the curve holds that key's value. Getting 2 shows that the key at time
    // 4 is now first, though it was given second.
    EXPECT_EQ(curve.Evaluate(0.0f), 2.0f);
}

TEST(AnimationCurveTest, NotANumberGivesTheFirstKeyInsteadOfSpreading) {
    const AnimationCurve curve = AnimationCurve::Linear(0, 3, 1, 5);
    // The first key's value is 3. A result of NaN would fail here, since NaN is not equal to
    // anything.
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 3.0f);
}

}  // namespace
