#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/desktop/GlAtlas.h"
#include "tests/platform/desktop/OffscreenGlContext.h"

namespace {

using Colour = std::array<uint8_t, 4>;

// An atlas in an OpenGL context of SDL's offscreen driver, with its pages read back to check
// what they hold.
class GlAtlasTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(gl.Open("GlAtlasTest", 16, 16)); }
    void TearDown() override { gl.Close(); }

    // A picture of one colour whose top-left pixel is black, to tell its rows apart.
    static std::vector<uint8_t> Picture(int width, int height, Colour colour) {
        std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) std::copy(colour.begin(), colour.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i));
        rgba[0] = rgba[1] = rgba[2] = 0;
        rgba[3] = 255;
        return rgba;
    }
    // The page's texture as it stands: its width, its rows and its pixels, top row first.
    static std::vector<uint8_t> ReadPage(unsigned texture, int& width, int& rows) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &rows);
        std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * rows * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    TestSupport::OffscreenGlContext gl;
};

TEST_F(GlAtlasTest, ASharedPageGrowsItsRowsAsItsShelvesReachDownAndKeepsWhatItHeld) {
    Desktop::GlAtlas atlas(256);
    struct Packed {
        int width, height;
        Colour colour;
        Desktop::AtlasRegion region;
    };
    // The first three side by side along the top, the wide one under them, the last two under
    // it and beside it: the page reaches 64, then 128 and 192 rows (a quarter more than 128
    // would be 160, short of the 176 the fifth reaches).
    std::vector<Packed> packed = {{30, 20, {255, 0, 0, 255}, {}},    {100, 60, {0, 255, 0, 255}, {}},
                                  {100, 60, {0, 0, 255, 128}, {}},   {200, 50, {255, 255, 0, 255}, {}},
                                  {120, 60, {0, 255, 255, 255}, {}}, {120, 60, {255, 0, 255, 64}, {}}};
    const int expectedRows[] = {64, 64, 64, 128, 192, 192};
    for (std::size_t i = 0; i < packed.size(); ++i) {
        Packed& p = packed[i];
        const std::vector<uint8_t> rgba = Picture(p.width, p.height, p.colour);
        p.region = atlas.Add(p.width, p.height, rgba.data(), p.width * 4);
        ASSERT_TRUE(p.region.Valid()) << i;
        EXPECT_EQ(p.region.page, 0) << i;
        EXPECT_EQ(atlas.PixelsHeld(), 256.0 * expectedRows[i]) << "after picture " << i;
        float s = 0.0f, t = 0.0f;
        ASSERT_TRUE(atlas.Scale(atlas.Texture(0), s, t));
        EXPECT_EQ(s, 1.0f / 256.0f);
        EXPECT_EQ(t, 1.0f / static_cast<float>(expectedRows[i]));
    }
    EXPECT_EQ(atlas.PageCount(), 1);
    int width = 0, rows = 0;
    const std::vector<uint8_t> page = ReadPage(atlas.Texture(0), width, rows);
    ASSERT_EQ(width, 256);
    ASSERT_EQ(rows, 192);
    // Every picture, packed before or after a growth, is where its region says, in pixels,
    // framed by its own edge.
    for (const Packed& p : packed) {
        const auto& r = p.region;
        EXPECT_EQ(r.s1 - r.s0, static_cast<float>(p.width));
        EXPECT_EQ(r.t1 - r.t0, static_cast<float>(p.height));
        const int x0 = static_cast<int>(r.s0), y0 = static_cast<int>(r.t0);
        for (int y = y0 - 1; y <= y0 + p.height; ++y)
            for (int x = x0 - 1; x <= x0 + p.width; ++x) {
                const uint8_t* pixel = page.data() + (static_cast<std::size_t>(y) * width + x) * 4;
                const bool corner = x <= x0 && y <= y0;  // the black pixel and its border copies
                const Colour expected = corner ? Colour{0, 0, 0, 255} : p.colour;
                ASSERT_EQ(Colour({pixel[0], pixel[1], pixel[2], pixel[3]}), expected)
                    << "picture " << p.width << "x" << p.height << " at page pixel " << x << "," << y;
            }
    }
    EXPECT_EQ(atlas.PixelsPacked(), (32.0 * 22) + 2 * (102.0 * 62) + (202.0 * 52) + 2 * (122.0 * 62));
    atlas.Clear();
    EXPECT_EQ(atlas.PageCount(), 0);
    EXPECT_EQ(atlas.PixelsHeld(), 0.0);
}

// Glyphs arriving after a tall picture stack in rows beside it rather than each row of them
// opening a strip of the page's width under it.
TEST_F(GlAtlasTest, SmallPicturesStackBesideATallOne) {
    Desktop::GlAtlas atlas(256);
    const std::vector<uint8_t> tall = Picture(60, 100, {1, 1, 1, 255});
    const std::vector<uint8_t> glyph = Picture(10, 14, {2, 2, 2, 255});
    EXPECT_EQ(atlas.Add(60, 100, tall.data(), 60 * 4).t0, 1.0f);
    // 16 glyphs of 12 x 16 framed fill a row beside it; three rows and a half.
    for (int i = 0; i < 56; ++i) {
        const Desktop::AtlasRegion r = atlas.Add(10, 14, glyph.data(), 40);
        EXPECT_EQ(r.t0, static_cast<float>(1 + 16 * (i / 16))) << i;
        EXPECT_EQ(r.s0, static_cast<float>(63 + 12 * (i % 16))) << i;
    }
    EXPECT_EQ(atlas.PixelsHeld(), 256.0 * 128) << "the tall picture's 102 rows, in steps of 64";
    EXPECT_EQ(atlas.PageCount(), 1);
}

TEST_F(GlAtlasTest, APictureLargerThanAPageHasASquarePageOfItsOwnInTextureCoordinates) {
    Desktop::GlAtlas atlas(64);
    const std::vector<uint8_t> large = Picture(100, 40, {10, 20, 30, 255});
    const Desktop::AtlasRegion own = atlas.Add(100, 40, large.data(), 400);
    ASSERT_TRUE(own.Valid());
    EXPECT_EQ(own.page, 0);
    EXPECT_FLOAT_EQ(own.s0, 1.0f / 102.0f);
    EXPECT_FLOAT_EQ(own.s1, 101.0f / 102.0f);
    EXPECT_FLOAT_EQ(own.t1, 41.0f / 102.0f);
    float s = 0.0f, t = 0.0f;
    ASSERT_TRUE(atlas.Scale(atlas.Texture(0), s, t));
    EXPECT_EQ(s, 1.0f);
    EXPECT_EQ(t, 1.0f);
    EXPECT_EQ(atlas.PixelsHeld(), 102.0 * 102.0);

    // Small pictures share a page of their own; one that fills a page whole opens the next,
    // and a small one after it still finds the room left on the earlier page.
    const std::vector<uint8_t> small = Picture(10, 10, {1, 2, 3, 255});
    const std::vector<uint8_t> full = Picture(62, 62, {4, 5, 6, 255});
    EXPECT_EQ(atlas.Add(10, 10, small.data(), 40).page, 1);
    EXPECT_EQ(atlas.Add(62, 62, full.data(), 62 * 4).page, 2);
    EXPECT_EQ(atlas.Add(10, 10, small.data(), 40).page, 1);
    EXPECT_EQ(atlas.PageCount(), 3);
    ASSERT_TRUE(atlas.Scale(atlas.Texture(1), s, t));
    EXPECT_EQ(s, 1.0f / 64.0f);
    EXPECT_EQ(t, 1.0f / 64.0f);
    int width = 0, rows = 0;
    ReadPage(atlas.Texture(0), width, rows);
    EXPECT_EQ(width, 102);
    EXPECT_EQ(rows, 102);

    EXPECT_FALSE(atlas.Scale(0xFFFFu, s, t)) << "no page of this atlas";
    EXPECT_EQ(s, 1.0f);
    EXPECT_EQ(t, 1.0f);
    EXPECT_FALSE(atlas.Add(0, 5, small.data(), 0).Valid());
}

}  // namespace
