#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/desktop/GlAtlas.h"

typedef struct _TTF_Font TTF_Font;

namespace Desktop {

// A glyph packed in the atlas: its picture (cropped to its ink) and where that sits from the
// pen, x to the right and y down from the top of the line.
struct PackedGlyph {
    AtlasRegion region;  // invalid for a glyph without ink (a space)
    int left = 0;
    int top = 0;
    int advance = 0;
};

// A line of text laid out the way SDL2_ttf lays it (shaping and kerning included): its code
// points, where each one's pen stands from the text's left edge, and the text's width.
struct ShapedText {
    std::vector<uint32_t> codePoints;
    std::vector<int> pens;
    int width = 0;
};

// The interface's font: DejaVu Sans opened once per size, through SDL2_ttf. Each glyph of each
// size is rasterised once, in white (its colour comes from the vertices), and packed into the
// given atlas; the glyphs of one size form that size's glyph set. Texts are measured the way
// the layout measures them, so a label's rect and its drawn text agree.
class GlText {
public:
    explicit GlText(GlAtlas& atlas) : m_atlas(atlas) {}
    ~GlText();
    GlText(const GlText&) = delete;
    GlText& operator=(const GlText&) = delete;

    // False with a reason when the font cannot be found or opened.
    bool Initialise(std::string& error);
    // The font at a size clamped to 4..256 pixels; null when it cannot be opened.
    TTF_Font* Font(int size);
    int LineHeight(int size);
    int Height(int size);
    // The glyph of a code point at a size, rasterised and packed on first use; null when the
    // font cannot draw it.
    const PackedGlyph* Glyph(int size, uint32_t codePoint);
    // A text of one line laid out at a size, kept for the next time it is drawn.
    const ShapedText& Shape(int size, const std::string& text);
    // Forgets every packed glyph (the atlas was cleared).
    void ForgetGlyphs() { m_glyphs.clear(); }

    // The path of the default font: Debian's path for DejaVu Sans, else fontconfig's answer.
    static std::string FindDefaultFont();
    // Reads one UTF-8 code point at `at`, moving past it; a malformed byte reads as U+FFFD.
    static uint32_t NextCodePoint(std::string_view text, std::size_t& at);

private:
    GlAtlas& m_atlas;
    std::string m_fontPath;
    std::unordered_map<int, TTF_Font*> m_fonts;
    std::unordered_map<uint64_t, PackedGlyph> m_glyphs;  // by size << 32 | code point
    std::unordered_map<std::string, ShapedText> m_shaped;  // by size, a space and the text
    bool m_ttfStarted = false;
    bool m_measurerSet = false;
};

}  // namespace Desktop
