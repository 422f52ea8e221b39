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

// The two faces of the interface, named by a text's material as a font material names it:
// "Display" (and copies of it, "Display (Instance)") is League Spartan Bold, any other Roboto
// Medium; each is DejaVu Sans where its font is not installed.
enum class FontFace : uint8_t { Text, Display };

// The interface's fonts. Each font file is opened once, through SDL2_ttf, and serves every size
// of its face: the font is set to a size when that size is asked for (SDL2_ttf keeps one FreeType
// face and one HarfBuzz font per opened font, and a font opened per size held a copy of the
// file's tables each). Each glyph of each face and size is rasterised once, in white (its colour
// comes from the vertices), and packed into the given atlas; what a size's texts measure, its
// line height and each text laid out are kept, so that texts of sizes drawn in turn do not set
// the font to and fro. Texts are measured the way the layout measures them, in the face their
// label's material names, so a label's rect and its drawn text agree. Main thread only.
class GlText {
public:
    explicit GlText(GlAtlas& atlas) : m_atlas(atlas) {}
    ~GlText();
    GlText(const GlText&) = delete;
    GlText& operator=(const GlText&) = delete;

    // False with a reason when the default font cannot be found or opened.
    bool Initialise(std::string& error);
    // The face's font set to a size clamped to 4..256 pixels (the default font when the face's
    // cannot be opened); null when neither can. Every size of a face is the same font: it stays
    // at this size until a call here asks for another.
    TTF_Font* Font(FontFace face, int size);
    int LineHeight(FontFace face, int size);
    int Height(FontFace face, int size);
    // The width of a line of text in a face at a size, as SDL2_ttf measures it (0 when empty
    // or when no font opens), kept for the next time it is asked.
    int Width(FontFace face, int size, std::string_view line);
    // The glyph of a code point in a face at a size, rasterised and packed on first use; null
    // when the font cannot draw it.
    const PackedGlyph* Glyph(FontFace face, int size, uint32_t codePoint);
    // A text of one line laid out in a face at a size, kept for the next time it is drawn.
    const ShapedText& Shape(FontFace face, int size, const std::string& text);
    // Forgets every packed glyph (the atlas was cleared).
    void ForgetGlyphs() { m_glyphs.clear(); }

    // The face a text's material names.
    static FontFace FaceOf(const std::string& material);
    // The path of the default font: Debian's path for DejaVu Sans, else fontconfig's answer.
    static std::string FindDefaultFont();
    // The font file of a face: Debian's path for it, else fontconfig's answer, else the default
    // font.
    static std::string FindFont(FontFace face);
    // Reads one UTF-8 code point at `at`, moving past it; a malformed byte reads as U+FFFD.
    static uint32_t NextCodePoint(std::string_view text, std::size_t& at);

private:
    // A font file opened once, and the size it is set to now.
    struct OpenFont {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    // A size's heights, as SDL2_ttf gives them.
    struct Heights {
        int height = 0;
        int lineSkip = 0;
    };

    GlAtlas& m_atlas;
    // The font's key: its face above its size.
    static uint32_t FontKey(FontFace face, int size) { return static_cast<uint32_t>(face) << 16 | static_cast<uint32_t>(size); }
    // The face's opened font at whatever size it is set to; null when neither its file nor the
    // default font opens.
    OpenFont* FaceFont(FontFace face);
    const Heights* HeightsOf(FontFace face, int size);

    std::string m_fontPath;
    std::unordered_map<uint8_t, std::string> m_facePaths;   // found when a face is first used
    std::unordered_map<std::string, OpenFont> m_files;      // by path
    std::unordered_map<uint8_t, OpenFont*> m_faceFonts;     // by face, into m_files
    std::unordered_map<uint32_t, Heights> m_heights;        // by FontKey
    std::unordered_map<uint64_t, PackedGlyph> m_glyphs;     // by FontKey << 32 | code point
    std::unordered_map<std::string, ShapedText> m_shaped;   // by FontKey, a space and the text
    std::unordered_map<std::string, int> m_widths;          // by FontKey, a space and the line
    bool m_ttfStarted = false;
    bool m_measurerSet = false;
};

}  // namespace Desktop
