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

}  // namespace
