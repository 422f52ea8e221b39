/*
 * Runs Desktop::HalvedRgba over a table of small RGBA images whose halves were worked out by hand,
 * and compares both the size it reports and the bytes it returns.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/desktop/MipLevels.h"

namespace {

struct Case {
    const char* what;
    int width, height;
    std::vector<uint8_t> rgba;
    int halfWidth, halfHeight;
    std::vector<uint8_t> half;
};

TEST(MipLevelsTest, EachPixelOfTheHalfIsTheRoundedMeanOfTheFourItCovers) {
    // In the first case red is (0+1+3+3)/4 = 1.75, giving 2, and alpha is (0+255+0+255)/4 = 127.5,
    // giving 128, so a half rounds up. In the last, the single column counts twice:
    // (50+50+51+51)/4 = 50.5 gives 51.
    const Case cases[] = {
        {"2x2 to 1x1, each channel on its own, a mean of 1.75 rounds to 2",
         2, 2, {0, 10, 255, 0, 1, 20, 255, 255, 3, 30, 255, 0, 3, 40, 255, 255}, 1, 1, {2, 25, 255, 128}},
        {"4x2 to 2x1, left and right halves apart",
         4, 2, {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255,
                255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255},
         2, 1, {255, 0, 0, 255, 0, 0, 255, 255}},
        {"3x3 to 1x1: the odd last row and column are left out",
         3, 3, {8, 8, 8, 8, 8, 8, 8, 8, 200, 200, 200, 200,
                8, 8, 8, 8, 8, 8, 8, 8, 200, 200, 200, 200,
                200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200},
         1, 1, {8, 8, 8, 8}},
        {"1x4 to 1x2: a side of one stays one, its column counted twice",
         1, 4, {0, 0, 0, 0, 100, 100, 100, 100, 50, 50, 50, 50, 51, 51, 51, 51}, 1, 2, {50, 50, 50, 50, 51, 51, 51, 51}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both start at zero, which no case expects, so a size left unset fails.
        int halfWidth = 0, halfHeight = 0;
        const std::vector<uint8_t> half = Desktop::HalvedRgba(c.rgba.data(), c.width, c.height, halfWidth, halfHeight);
        EXPECT_EQ(halfWidth, c.halfWidth);
        EXPECT_EQ(halfHeight, c.halfHeight);
        EXPECT_EQ(half, c.half);
    }
}

}  // namespace
