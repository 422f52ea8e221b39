#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/GlAtlas.h"
#include "platform/desktop/GlText.h"

namespace {

using Desktop::FontFace;
using Desktop::GlText;
using Desktop::ShapedText;

// The pens as the text's whole prefixes give them: the width up to and including each glyph,
// less how far that glyph reaches past its pen.
std::vector<int> PensFromPrefixes(TTF_Font* font, const std::string& text) {
    std::vector<int> pens;
    std::string prefix;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t from = at;
        const uint32_t code = GlText::NextCodePoint(text, at);
        prefix.append(text, from, at - from);
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, code, &minX, &maxX, &minY, &maxY, &advance) != 0) minX = maxX = advance = 0;
        int w = 0, h = 0;
        TTF_SizeUTF8(font, prefix.c_str(), &w, &h);
        pens.push_back(w - std::max(advance, maxX));
    }
    return pens;
}

int WidthOf(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    return w;
}

class GlTextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fonts.Initialise(error)) << error; }

    Desktop::GlAtlas atlas;
    GlText fonts{atlas};
    std::string error;
};

// Texts of a line are laid out exactly as from their whole prefixes; a longer one is laid out
// run by run, each run starting where the run before put its first glyph, so that its pens stay
// within a pixel a run of the prefixes' and its width is the whole text's.
TEST_F(GlTextTest, LongTextsAreLaidOutLikeTheirPrefixes) {
    const std::string words = "AVAWAY Tomorrow, \xC3\xA9t\xC3\xA9 fi fl To.Ty 0123456789 kerning pairs ";
    for (FontFace face : {FontFace::Text, FontFace::Display}) {
        TTF_Font* font = fonts.Font(face, 24);
        ASSERT_NE(font, nullptr);
        for (const std::string& text : {std::string("Driver"), words.substr(0, 60), words + words + words + words}) {
            SCOPED_TRACE(text.size());
            const ShapedText& shaped = fonts.Shape(face, 24, text);
            const std::vector<int> exact = PensFromPrefixes(font, text);
            ASSERT_EQ(shaped.pens.size(), exact.size());
            EXPECT_EQ(shaped.width, WidthOf(font, text));
            const int runs = static_cast<int>(exact.size() / 64 + 1);
            for (std::size_t i = 0; i < exact.size(); ++i) {
                if (exact.size() <= 65) EXPECT_EQ(shaped.pens[i], exact[i]) << i;
                else EXPECT_LE(std::abs(shaped.pens[i] - exact[i]), runs) << i;
            }
        }
    }
}

// A name of 100,000 characters is laid out whole (TextBench in bench/ times it).
TEST_F(GlTextTest, ATextOfAHundredThousandCharactersIsLaidOut) {
    std::string name;
    for (int i = 0; i < 100000; ++i) name += static_cast<char>('a' + i % 26);
    const ShapedText& shaped = fonts.Shape(FontFace::Text, 16, name);
    ASSERT_EQ(shaped.pens.size(), name.size());
    EXPECT_EQ(shaped.width, WidthOf(fonts.Font(FontFace::Text, 16), name));
    EXPECT_TRUE(std::is_sorted(shaped.pens.begin(), shaped.pens.end()));
    // Past the first thousand characters the pens follow the glyphs' advances.
    EXPECT_NEAR(shaped.pens.back(), shaped.width, shaped.width / 100);
}

// A fresh font of the face at one size, as each size used to be opened.
struct OwnFont {
    OwnFont(FontFace face, int size) : font(TTF_OpenFont(GlText::FindFont(face).c_str(), size)) {}
    ~OwnFont() {
        if (font) TTF_CloseFont(font);
    }
    OwnFont(const OwnFont&) = delete;
    OwnFont& operator=(const OwnFont&) = delete;
    TTF_Font* font;
};

// A glyph drawn alone, its pixels as RGBA rows.
std::vector<uint8_t> GlyphPixels(TTF_Font* font, uint32_t codePoint, int& width, int& height) {
    std::vector<uint8_t> pixels;
    SDL_Surface* drawn = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (drawn) SDL_FreeSurface(drawn);
    width = height = 0;
    if (!rgba) return pixels;
    width = rgba->w;
    height = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        pixels.insert(pixels.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return pixels;
}

// Every size of a face is one opened font, set to the size asked for: texts of several sizes,
// asked for in turn and back again, are laid out, measured and drawn exactly as by a font
// opened at that size alone, and each size's heights are that font's.
TEST_F(GlTextTest, EverySizeOfAFaceIsOneFontLaidOutAsAFontOfThatSizeAlone) {
    const std::string texts[] = {"AVAWAY Tomorrow, \xC3\xA9t\xC3\xA9", "To.Ty 0123456789", "Wave 3/5"};
    for (FontFace face : {FontFace::Text, FontFace::Display}) {
        TTF_Font* shared = fonts.Font(face, 16);
        ASSERT_NE(shared, nullptr);
        for (int size : {24, 16, 31, 24, 12, 16}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(face)) + " at " + std::to_string(size));
            EXPECT_EQ(fonts.Font(face, size), shared);
            OwnFont own(face, size);
            ASSERT_NE(own.font, nullptr);
            EXPECT_EQ(fonts.Height(face, size), TTF_FontHeight(own.font));
            EXPECT_EQ(fonts.LineHeight(face, size), TTF_FontLineSkip(own.font));
            for (const std::string& text : texts) {
                EXPECT_EQ(fonts.Width(face, size, text), WidthOf(own.font, text));
                const ShapedText& shaped = fonts.Shape(face, size, text);
                EXPECT_EQ(shaped.width, WidthOf(own.font, text));
                EXPECT_EQ(shaped.pens, PensFromPrefixes(own.font, text));
            }
            for (uint32_t codePoint : {uint32_t{'A'}, uint32_t{'g'}, uint32_t{0xE9}}) {
                const Desktop::PackedGlyph* glyph = fonts.Glyph(face, size, codePoint);
                ASSERT_NE(glyph, nullptr);
                int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
                ASSERT_EQ(TTF_GlyphMetrics32(own.font, codePoint, &minX, &maxX, &minY, &maxY, &advance), 0);
                EXPECT_EQ(glyph->advance, advance);
                int ownWidth = 0, ownHeight = 0, sharedWidth = 0, sharedHeight = 0;
                const std::vector<uint8_t> ownPixels = GlyphPixels(own.font, codePoint, ownWidth, ownHeight);
                const std::vector<uint8_t> sharedPixels = GlyphPixels(fonts.Font(face, size), codePoint, sharedWidth, sharedHeight);
                EXPECT_EQ(sharedWidth, ownWidth);
                EXPECT_EQ(sharedHeight, ownHeight);
                EXPECT_EQ(sharedPixels, ownPixels);
            }
        }
    }
    EXPECT_EQ(fonts.Width(FontFace::Text, 16, ""), 0);
}

}  // namespace
