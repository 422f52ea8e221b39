/*
 * Tests conversion between float and byte colours, writing and reading of HTML colour strings, and
 * interpolation. Most checks compare colours as bytes, because a float channel is reduced to one
 * of 256 steps on the way to a string. The parsing tests cover both accepted and malformed text,
 * and require that a failed parse leaves the caller's colour alone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/math/Color.h"

using Engine::Color;
using Engine::Color32;
using Engine::ColorUtility;

namespace {

void ExpectBytes(Color32 c, int r, int g, int b, int a) {
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

struct ByteCase {
    float channel;
    int expected;
};

TEST(ColorTest, ToColor32ClampsScalesAndRoundsHalfToEven) {
    // Channels are clamped to 0..1, scaled by 255 and rounded, with exact halves going to the even
    // neighbour: 0.5 gives 127.5 and so 128, 1/510 gives 0.5 and so 0, 3/510 gives 1.5 and so 2.
    // NaN becomes 0.
    const ByteCase cases[] = {{0.0f, 0},     {1.0f, 255},      {0.5f, 128},      {0.2f, 51},
                              {-0.1f, 0},    {1.5f, 255},      {0.498039216f, 127}, {1.0f / 510.0f, 0},
                              {3.0f / 510.0f, 2}, {std::numeric_limits<float>::quiet_NaN(), 0},
                              {std::numeric_limits<float>::infinity(), 255}};
    for (const ByteCase& c : cases) EXPECT_EQ(Color32(Color(c.channel, 0.0f, 0.0f, 0.0f)).r, c.expected) << c.channel;
}

TEST(ColorTest, EveryByteSurvivesTheRoundTripThroughFloat) {
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        // Green counts down while red counts up, and the two are never equal, so swapping them
        // would show at every value.
        const Color32 original(byte, static_cast<std::uint8_t>(255 - value), byte, 255);
        const Color asFloat = original;
        ASSERT_TRUE(Color32(asFloat) == original) << value;
    }
}

TEST(ColorTest, HtmlStringsAreUppercaseHex) {
    // 0.5 becomes 128, hex 80, and 0.25 becomes 63.75, rounded to 64, hex 40.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color(1.0f, 0.5f, 0.0f, 0.25f)), "FF800040");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color32(171, 205, 239, 1)), "ABCDEF01");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color::Clear()), "00000000");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color(2.0f, -1.0f, 0.0f, 0.0f)), "FF0000");
    // Color::Yellow() is not full yellow: its green is 235 and its blue 4. The name "yellow" in
    // the parse test below gives 255, 255, 0 instead.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color::Yellow()), "FFEB04FF");
}

struct ParseCase {
    const char* text;
    Color32 expected;
};

TEST(ColorTest, TryParseHtmlStringReadsHexFormsAndNames) {
    // In the short forms each digit is doubled, so the 8 in #f008 becomes 88, which is 136. Alpha
    // is 255 when the text gives none. Names match in any letter case, and "lime" is the full
    // green while "green" is 128.
    const ParseCase cases[] = {
        {"#F00", {255, 0, 0, 255}},         {"#f008", {255, 0, 0, 136}},
        {"#1a2B3c", {26, 43, 60, 255}},     {"#FF800040", {255, 128, 0, 64}},
        {"#000", {0, 0, 0, 255}},           {"red", {255, 0, 0, 255}},
        {"DarkBlue", {0, 0, 160, 255}},     {"lightblue", {173, 216, 230, 255}},
        {"grey", {128, 128, 128, 255}},     {"ORANGE", {255, 165, 0, 255}},
        {"brown", {165, 42, 42, 255}},      {"lime", {0, 255, 0, 255}},
        {"green", {0, 128, 0, 255}},        {"silver", {192, 192, 192, 255}},
        {"aqua", {0, 255, 255, 255}},       {"magenta", {255, 0, 255, 255}},
        {"yellow", {255, 255, 0, 255}},     {"navy", {0, 0, 128, 255}},
    };
    for (const ParseCase& c : cases) {
        Color parsed;
        ASSERT_TRUE(ColorUtility::TryParseHtmlString(c.text, parsed)) << c.text;
        EXPECT_TRUE(Color32(parsed) == c.expected) << c.text << " -> " << ColorUtility::ToHtmlStringRGBA(parsed);
    }
}

TEST(ColorTest, TryParseHtmlStringRejectsMalformedTextAndKeepsTheColour) {
    // Seven characters, the right length for #RRGGBB, so the NUL itself must cause the rejection.
    // Code that stopped at the NUL would see #FFFF, a valid four-digit form.
    const std::string withNul = std::string("#FFFF") + '\0' + "0";
    // Several entries, such as "#12 456", "#-1-2-3" and "#0x1234", also have a valid length and
    // fail only on their characters. "gray" is refused although "grey" is a known name.
    const std::string malformed[] = {"",        "#",         "#1",        "#12",        "#12345",
                                     "#1234567", "#123456789", "#GG0000",  "#12 456",    " #FF0000",
                                     "#FF0000 ", "FF0000",     "gray",     "red ",       "reddish",
                                     "#-1-2-3",  "#0x1234",    withNul,    "##FFF",      "rgb(1,2,3)"};
    for (const std::string& text : malformed) {
        Color kept(0.25f, 0.5f, 0.75f, 1.0f);
        EXPECT_FALSE(ColorUtility::TryParseHtmlString(text, kept)) << '"' << text << '"';
        EXPECT_TRUE(kept == Color(0.25f, 0.5f, 0.75f, 1.0f)) << '"' << text << '"';
    }
}

TEST(ColorTest, HtmlStringRoundTrips) {
    const Color original(0.1f, 0.7f, 0.33f, 0.9f);
    Color parsed;
    ASSERT_TRUE(ColorUtility::TryParseHtmlString("#" + ColorUtility::ToHtmlStringRGBA(original), parsed));
    // Compared as bytes because the string cannot hold the exact floats: 0.33 * 255 is 84.15 and
    // is stored as 84.
    EXPECT_TRUE(Color32(parsed) == Color32(original));
}

TEST(ColorTest, InterpolationAndTinting) {
    const Color mid = Color::Lerp(Color::Black(), Color::White(), 0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.25f);
    EXPECT_FLOAT_EQ(mid.a, 1.0f);
    // Lerp limits the factor to 1, so 3 gives the end colour; LerpUnclamped below goes on past it.
    EXPECT_TRUE(Color::Lerp(Color::Red(), Color::Blue(), 3.0f) == Color::Blue());
    EXPECT_TRUE(Color::LerpUnclamped(Color::Clear(), Color(0.1f, 0.1f, 0.1f, 0.1f), 3.0f) ==
                Color(0.3f, 0.3f, 0.3f, 0.3f));
    EXPECT_TRUE(Color::Gray() * Color(1.0f, 0.0f, 0.5f, 0.5f) == Color(0.5f, 0.0f, 0.25f, 0.5f));
    EXPECT_FLOAT_EQ(Color::White().Grayscale(), 1.0f);
    // Halfway from 0 to 255 is 127.5, which becomes 127 here: byte interpolation drops the
    // fraction, unlike the conversion from float, which gives 128.
    ExpectBytes(Color32::Lerp(Color32(0, 100, 200, 255), Color32(255, 0, 100, 255), 0.5f), 127, 50, 150, 255);
    // Results outside a byte are limited and do not wrap: red reaches 510 and becomes 255, green
    // reaches -100 and becomes 0.
    ExpectBytes(Color32::LerpUnclamped(Color32(0, 100, 200, 255), Color32(255, 0, 100, 255), 2.0f), 255, 0, 0, 255);
}

}  // namespace
