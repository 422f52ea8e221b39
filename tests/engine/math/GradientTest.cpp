/*
 * Checks that a gradient turns a time into a colour by reading two independent key lists, one for
 * colour and one for alpha, and joining the results. A helper builds one shared gradient, and the
 * tests compare Evaluate with hand-worked colours, channel by channel. Times outside 0 to 1 must
 * give the result at the nearer end, and listing keys out of time order must not change the
 * outcome.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Gradient.h"

using namespace Engine;

namespace {

void ExpectColor(Color actual, Color expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

// Red at 0.2 to blue at 0.8; alpha 1 at 0 to 0 at 1.
Gradient RedToBlue(GradientMode mode) {
    Gradient g;
    // The colour keys go in latest first, so tests built on this gradient rely on the order being
    // handled. An alpha key lists its alpha before its time.
    g.SetKeys({{Color(0, 0, 1, 1), 0.8f}, {Color(1, 0, 0, 1), 0.2f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    g.mode = mode;
    return g;
}

TEST(GradientTest, BlendAndFixedModesBetweenAndOutsideTheKeys) {
    struct Case {
        const char* what;
        GradientMode mode;
        float time;
        Color expected;
    };
    // At 0.35 the colour is (0.35 - 0.2) / 0.6 = 0.25 of the way to blue, while alpha follows its
    // own keys: 1 - 0.35 = 0.65. Fixed mode holds alpha as well, so it stays 1 until the key at
    // time 1.
    const std::vector<Case> cases = {
        {"blend, before the first colour key", GradientMode::Blend, 0.0f, Color(1, 0, 0, 1)},
        {"blend, half way", GradientMode::Blend, 0.5f, Color(0.5f, 0, 0.5f, 0.5f)},
        {"blend, a quarter between the colour keys", GradientMode::Blend, 0.35f, Color(0.75f, 0, 0.25f, 0.65f)},
        {"blend, after the last colour key", GradientMode::Blend, 0.9f, Color(0, 0, 1, 0.1f)},
        {"blend, time clamped below", GradientMode::Blend, -2.0f, Color(1, 0, 0, 1)},
        {"blend, time clamped above", GradientMode::Blend, 3.0f, Color(0, 0, 1, 0)},
        {"fixed, the earlier key holds", GradientMode::Fixed, 0.79f, Color(1, 0, 0, 1)},
        {"fixed, on the next key", GradientMode::Fixed, 0.8f, Color(0, 0, 1, 1)},
        {"fixed, after the last key", GradientMode::Fixed, 1.0f, Color(0, 0, 1, 0)},
    };
    for (const Case& c : cases) ExpectColor(RedToBlue(c.mode).Evaluate(c.time), c.expected, c.what);
}

TEST(GradientTest, DefaultsAndMissingKeysGiveOpaqueWhite) {
    ExpectColor(Gradient().Evaluate(0.3f), Color::White(), "a new gradient");
    Gradient bare;
    bare.colorKeys.clear();
    bare.alphaKeys.clear();
    ExpectColor(bare.Evaluate(0.5f), Color::White(), "no keys at all");
    Gradient tinted;
    tinted.colorKeys = {{Color(0.2f, 0.4f, 0.6f, 0.0f), 0.5f}};
    tinted.alphaKeys = {{0.25f, 0.0f}};
    ExpectColor(tinted.Evaluate(0.9f), Color(0.2f, 0.4f, 0.6f, 0.25f), "one key of each, the colour key's alpha unused");
}

TEST(GradientTest, KeysAssignedOutOfOrderEvaluateAsSortedOnes) {
    Gradient direct;
    direct.colorKeys = {{Color(0, 0, 1, 1), 0.8f}, {Color(1, 0, 0, 1), 0.2f}};
    // Both lists are in reverse order and bypass SetKeys, so Evaluate itself has to cope.
    direct.alphaKeys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    const Gradient sorted = RedToBlue(GradientMode::Blend);
    for (float t : {0.0f, 0.3f, 0.5f, 0.7f, 1.0f}) ExpectColor(direct.Evaluate(t), sorted.Evaluate(t), "unsorted keys");
    EXPECT_EQ(sorted.colorKeys.front().time, 0.2f) << "SetKeys sorts";
}

}  // namespace
