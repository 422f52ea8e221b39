#include "platform/desktop/GlText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/ui/GlyphCoverage.h"
#include "engine/ui/RichTextLabel.h"

namespace Desktop {
namespace {

constexpr const char* kDebianFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDebianDisplayFont = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf";
constexpr const char* kDebianTextFont = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf";

}  // namespace

GlText::~GlText() {
    if (m_measurerSet) {
        Engine::RichTextLabel::SetTextMeasurer(nullptr);
        Engine::RichTextLabel::SetLineMeasurer(nullptr);
        Engine::GlyphCoverage::SetChecker(nullptr);
    }
    for (auto& [path, file] : m_files) TTF_CloseFont(file.font);
    if (m_ttfStarted) TTF_Quit();
}

namespace {

// fontconfig's file for a fixed pattern (no outside input reaches the command), when its name
// holds `expected`, so that a stand-in fontconfig picks for a missing font is not taken.
std::string MatchFont(const char* pattern, const char* expected) {
    const std::string command = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[1024];
        std::string path;
        while (std::fgets(buffer, sizeof buffer, pipe)) path += buffer;
        pclose(pipe);
        std::error_code ec;
        if (!path.empty() && path.find(expected) != std::string::npos && std::filesystem::is_regular_file(path, ec))
            return path;
    }
    return {};
}

// Where Debian puts a font, else wherever fontconfig knows it to be: asking fontconfig starts
// two programs, which a window opening on Debian need not wait for.
std::string LocateFont(const char* debianPath, const char* pattern, const char* expected) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(debianPath, ec)) return debianPath;
    return MatchFont(pattern, expected);
}

}  // namespace

std::string GlText::FindDefaultFont() { return LocateFont(kDebianFont, "DejaVu Sans", "DejaVuSans"); }

std::string GlText::FindFont(FontFace face) {
    std::string path = face == FontFace::Display
                           ? LocateFont(kDebianDisplayFont, "League Spartan:style=Bold", "LeagueSpartan-Bold")
                           : LocateFont(kDebianTextFont, "Roboto:style=Medium", "Roboto-Medium");
    return path.empty() ? FindDefaultFont() : path;
}

FontFace GlText::FaceOf(const std::string& material) {
    return material.starts_with("Display") ? FontFace::Display : FontFace::Text;
}

bool GlText::Initialise(std::string& error) {
    m_fontPath = FindDefaultFont();
    if (m_fontPath.empty()) {
        error = "the DejaVu Sans font was not found (install the Debian package fonts-dejavu-core)";
        return false;
    }
    if (TTF_Init() != 0) {
        error = std::string("could not start the font renderer: ") + TTF_GetError();
        return false;
    }
    m_ttfStarted = true;
    if (!Font(FontFace::Text, 16)) {
        error = "could not open the font " + m_fontPath + ": " + TTF_GetError();
        return false;
    }
    // Layout measures labels with the font they are drawn in: the widest line and the lines' height.
    Engine::RichTextLabel::SetTextMeasurer([this](const Engine::RichTextLabel& label) {
        const FontFace face = FaceOf(label.MaterialName());
        const int size = static_cast<int>(std::lround(label.FontSize()));
        const Heights* heights = HeightsOf(face, size);
        if (!heights) return Engine::Vector2(0.0f, 0.0f);
        const std::string text = label.LaidOutText();
        const std::string_view all(text);
        int widest = 0, lines = 0;
        std::size_t start = 0;
        while (start <= all.size()) {
            const std::size_t end = all.find('\n', start);
            widest = std::max(widest, Width(face, size, all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
            ++lines;
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        return Engine::Vector2(static_cast<float>(widest), static_cast<float>(lines * heights->lineSkip));
    });
    // Word wrap breaks lines by the width the font gives them.
    Engine::RichTextLabel::SetLineMeasurer([this](const Engine::RichTextLabel& label, std::string_view line) {
        return static_cast<float>(Width(FaceOf(label.MaterialName()), static_cast<int>(std::lround(label.FontSize())), line));
    });
    // A character counts as drawn when the label's own face has it (line breaks always do).
    // Which glyphs a face has does not hang on its size.
    Engine::GlyphCoverage::SetChecker([this](const Engine::RichTextLabel& label, std::string_view text) {
        const OpenFont* opened = FaceFont(FaceOf(label.MaterialName()));
        if (!opened) return false;
        TTF_Font* font = opened->font;
        for (std::size_t at = 0; at < text.size();) {
            const uint32_t codePoint = NextCodePoint(text, at);
            if (codePoint != '\n' && !TTF_GlyphIsProvided32(font, codePoint)) return false;
        }
        return true;
    });
    m_measurerSet = true;
    return true;
}

GlText::OpenFont* GlText::FaceFont(FontFace face) {
    if (auto it = m_faceFonts.find(static_cast<uint8_t>(face)); it != m_faceFonts.end()) return it->second;
    auto path = m_facePaths.find(static_cast<uint8_t>(face));
    if (path == m_facePaths.end()) path = m_facePaths.emplace(static_cast<uint8_t>(face), FindFont(face)).first;
    const auto open = [this](const std::string& file) -> OpenFont* {
        if (file.empty()) return nullptr;
        if (auto it = m_files.find(file); it != m_files.end()) return &it->second;
        // Opened at the size most texts use; Font sets it to each size asked for.
        constexpr int kFirstSize = 16;
        TTF_Font* font = TTF_OpenFont(file.c_str(), kFirstSize);
        return font ? &m_files.emplace(file, OpenFont{font, kFirstSize}).first->second : nullptr;
    };
    OpenFont* opened = open(path->second);
    // A face whose file cannot be opened falls back to the default font.
    if (!opened && path->second != m_fontPath) opened = open(m_fontPath);
    if (opened) m_faceFonts.emplace(static_cast<uint8_t>(face), opened);
    return opened;
}

TTF_Font* GlText::Font(FontFace face, int size) {
    size = std::clamp(size, 4, 256);
    OpenFont* opened = FaceFont(face);
    if (!opened) return nullptr;
    if (opened->size != size) {
        if (TTF_SetFontSize(opened->font, size) != 0) return nullptr;
        opened->size = size;
    }
    return opened->font;
}

const GlText::Heights* GlText::HeightsOf(FontFace face, int size) {
    size = std::clamp(size, 4, 256);
    const uint32_t key = FontKey(face, size);
    if (auto it = m_heights.find(key); it != m_heights.end()) return &it->second;
    TTF_Font* font = Font(face, size);
    if (!font) return nullptr;
    return &m_heights.emplace(key, Heights{TTF_FontHeight(font), TTF_FontLineSkip(font)}).first->second;
}

int GlText::LineHeight(FontFace face, int size) {
    const Heights* heights = HeightsOf(face, size);
    return heights ? heights->lineSkip : 0;
}

int GlText::Height(FontFace face, int size) {
    const Heights* heights = HeightsOf(face, size);
    return heights ? heights->height : 0;
}

int GlText::Width(FontFace face, int size, std::string_view line) {
    // Texts come and go (damage figures, timers): past this many the widths start again.
    constexpr std::size_t kWidthLimit = 4096;
    if (line.empty()) return 0;
    size = std::clamp(size, 4, 256);
    std::string key = std::to_string(FontKey(face, size)) + ' ';
    key.append(line);
    if (auto it = m_widths.find(key); it != m_widths.end()) return it->second;
    TTF_Font* font = Font(face, size);
    if (!font) return 0;
    if (m_widths.size() >= kWidthLimit) m_widths.clear();
    int w = 0, h = 0;
    TTF_SizeUTF8(font, key.c_str() + key.size() - line.size(), &w, &h);
    m_widths.emplace(std::move(key), w);
    return w;
}

const ShapedText& GlText::Shape(FontFace face, int size, const std::string& text) {
    // Texts come and go (damage figures, timers): past this many the layouts start again.
    constexpr std::size_t kShapedLimit = 4096;
    size = std::clamp(size, 4, 256);
    std::string key = std::to_string(FontKey(face, size)) + ' ' + text;
    if (auto it = m_shaped.find(key); it != m_shaped.end()) return it->second;
    if (m_shaped.size() >= kShapedLimit) m_shaped.clear();
    ShapedText shaped;
    TTF_Font* font = Font(face, size);
    if (!font) return m_shaped.emplace(std::move(key), std::move(shaped)).first->second;
    // SDL2_ttf shapes the text itself and tells only widths: each glyph's pen is found from the
    // width of a run of the text up to and including it, less how far that glyph reaches past
    // its pen. A run is kRun code points and the first of the next run, so that a pair kerned
    // across the seam is measured together; each run starts from the pen its first glyph got
    // in the run before. A text of one run is laid out exactly as from its whole prefixes.
    // Past kMeasured code points, more than any rect shows, each pen follows the one before by
    // its glyph's advance and the pair's kerning: a text of any length is laid out in time
    // proportional to its length, a name of 100,000 characters within a frame. The text starts
    // as far right of its left edge as its first glyph reaches left of its pen.
    constexpr std::size_t kRun = 64;
    constexpr std::size_t kMeasured = 16 * kRun;
    std::vector<std::size_t> starts;  // the byte where each code point starts
    std::vector<int> reach;           // how far each glyph reaches past its pen
    std::vector<int> advances;
    std::vector<int> leads;           // how far each glyph reaches left of its pen
    for (std::size_t at = 0; at < text.size();) {
        starts.push_back(at);
        const uint32_t code = NextCodePoint(text, at);
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, code, &minX, &maxX, &minY, &maxY, &advance) != 0) minX = maxX = advance = 0;
        shaped.codePoints.push_back(code);
        reach.push_back(std::max(advance, maxX));
        advances.push_back(advance);
        leads.push_back(std::max(0, -minX));
    }
    const std::size_t count = shaped.codePoints.size();
    starts.push_back(text.size());
    shaped.pens.assign(count, 0);
    std::string piece;
    const auto widthOf = [&](std::size_t from, std::size_t to) {
        piece.assign(text, starts[from], starts[to + 1] - starts[from]);
        int w = 0, h = 0;
        TTF_SizeUTF8(font, piece.c_str(), &w, &h);
        return w;
    };
    const std::size_t measured = std::min(count, kMeasured + 1);
    for (std::size_t run = 0; count > 0 && (run == 0 || run + 1 < measured); run += kRun) {
        const int runLead = leads[run];
        const std::size_t last = std::min(run + kRun, measured - 1);
        // The first run stands where its whole prefixes put it; a later one is moved so that its
        // first glyph keeps the pen the run before gave it.
        int shift = 0;
        for (std::size_t i = run; i <= last; ++i) {
            const int width = widthOf(run, i);
            const int pen = width - runLead - reach[i];
            if (i == run && run > 0) shift = shaped.pens[run] - pen;
            shaped.pens[i] = pen + shift;
            if (run == 0 && i + 1 == count) shaped.width = width;
        }
    }
    for (std::size_t i = measured; i < count; ++i)
        shaped.pens[i] = shaped.pens[i - 1] + advances[i - 1] +
                         TTF_GetFontKerningSizeGlyphs32(font, shaped.codePoints[i - 1], shaped.codePoints[i]);
    // The width of a text of several runs is measured whole, as the layout measures it.
    if (count > kRun + 1) shaped.width = widthOf(0, count - 1);
    const int lead = count > 0 ? leads[0] : 0;
    for (int& pen : shaped.pens) pen += lead;
    return m_shaped.emplace(std::move(key), std::move(shaped)).first->second;
}

const PackedGlyph* GlText::Glyph(FontFace face, int size, uint32_t codePoint) {
    size = std::clamp(size, 4, 256);
    const uint64_t key = (static_cast<uint64_t>(FontKey(face, size)) << 32) | codePoint;
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return &it->second;
    TTF_Font* font = Font(face, size);
    if (!font) return nullptr;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return nullptr;
    PackedGlyph glyph;
    glyph.advance = advance;
    // The glyph drawn alone, as a text of one character: its pen starts past any overhang to
    // the left, and its rows start at the top of the line.
    SDL_Surface* drawn = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (drawn) SDL_FreeSurface(drawn);
    if (rgba) {
        const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
        int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x)
                if (pixels[y * rgba->pitch + x * 4 + 3] != 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        if (x1 >= x0) {
            const int penAt = std::max(0, -minX);
            glyph.left = x0 - penAt;
            glyph.top = y0;
            glyph.region = m_atlas.Add(x1 - x0 + 1, y1 - y0 + 1, pixels + y0 * rgba->pitch + x0 * 4, rgba->pitch);
        }
        SDL_FreeSurface(rgba);
    }
    return &m_glyphs.emplace(key, glyph).first->second;
}

uint32_t GlText::NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
        ++at;
        return lead;
    }
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) {
        ++at;
        return 0xFFFD;
    }
    uint32_t code = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return code;
}

}  // namespace Desktop
