/*
 * Checks the text that the helpers produce for colours, rich text tags and numbers, plus one
 * integer range test. The colour and number checks are parameterized: each table entry becomes a
 * test of its own, and its case struct carries the input and the exact string expected.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/utils/Helpers.h"

using Engine::Color;
using Utils::Helpers;

namespace {

struct HexCase {
    Color color;
    const char* expected;
};

class ColorToHexStringTest : public ::testing::TestWithParam<HexCase> {};

// The channels are written in the order red, green, blue, alpha. Each is multiplied by 255 and cut
// off, not rounded: 0.5 gives 127.5, then 127, which is 7F, and 0.1 gives 25.5, then 25, which is
// 19.
TEST_P(ColorToHexStringTest, TruncatesEachChannelToUpperCaseHex) {
    EXPECT_EQ(Helpers::ColorToHexString(GetParam().color), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColorToHexStringTest,
    ::testing::Values(HexCase{Color(1, 1, 1, 1), "#FFFFFFFF"}, HexCase{Color(0, 0, 0, 0), "#00000000"},
                      HexCase{Color(0.5f, 0, 1, 0), "#7F00FF00"},
                      HexCase{Color(0.1f, 0.2f, 0.3f, 1), "#19334CFF"},
                      // Unclamped: 1.5 gives 382 (three digits), a negative channel its 32-bit
                      // two's complement.
                      HexCase{Color(1.5f, 0, 0, 1), "#17E0000FF"},
                      HexCase{Color(-0.01f, 0, 0, 1), "#FFFFFFFE0000FF"}));

TEST(HelpersTextTest, TagsAreBuiltExactlyFromTheirParts) {
    EXPECT_EQ(Helpers::ColorTag(Color(1, 0, 0, 1)), "<color=#FF0000FF>");
    EXPECT_EQ(Helpers::ColorTag(Color(1, 0, 0, 1)) + "Hot" + std::string(Helpers::ColorCloseTag),
              "<color=#FF0000FF>Hot</color>");
    EXPECT_EQ(Helpers::SpriteTag("icon_gem"), "<sprite name=icon_gem>");
    // An empty name still yields a complete tag.
    EXPECT_EQ(Helpers::SpriteTag(""), "<sprite name=>");
}

struct PrettyCase {
    float value;
    const char* expected;
};

class ToPrettyStringTest : public ::testing::TestWithParam<PrettyCase> {};

// A value within about 0.02 of a whole number prints without a decimal, so 2.99 gives "3". Others
// are rounded to one decimal, so 2.97 gives "3.0" although that decimal is zero. Thousands are
// separated by commas.
TEST_P(ToPrettyStringTest, WholeNumbersDropTheirDecimal) {
    EXPECT_EQ(Helpers::ToPrettyString(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ToPrettyStringTest,
                         ::testing::Values(PrettyCase{3.0f, "3"}, PrettyCase{2.99f, "3"}, PrettyCase{2.97f, "3.0"},
                                           PrettyCase{12.5f, "12.5"}, PrettyCase{1234.0f, "1,234"},
                                           PrettyCase{1234.56f, "1,234.6"}, PrettyCase{0.0f, "0"},
                                           PrettyCase{-4.01f, "-4"}, PrettyCase{-0.5f, "-0.5"},
                                           PrettyCase{0.019f, "0"}, PrettyCase{0.021f, "0.0"}));

// With limits 0 and 3 the accepted integers are 0, 1 and 2.
TEST(HelpersTextTest, IntInRangeIncludesMinAndExcludesMax) {
    EXPECT_TRUE(Helpers::IntInRange(0, 0, 3));
    EXPECT_TRUE(Helpers::IntInRange(2, 0, 3));
    EXPECT_FALSE(Helpers::IntInRange(3, 0, 3));
    EXPECT_FALSE(Helpers::IntInRange(-1, 0, 3));
}

}  // namespace
