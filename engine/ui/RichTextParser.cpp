/*
 * Turns marked-up text into a flat list of styled runs, and counts, cuts or flattens such runs.
 * Parse looks for complete tags: ApplyTag changes the Style that later text takes, and Builder
 * receives the text between tags and the sprites in reading order. The runs' character counts add
 * up to characterCount, since Builder raises both together.
 */
#include "engine/ui/RichTextParser.h"

namespace Engine {
namespace {

// UTF-8 bytes of the form 10xxxxxx continue a code point; the mask keeps the top two bits.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Strips one matching pair of quotes. The size check keeps a lone quote from serving as both ends.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        return v.substr(1, v.size() - 2);
    return v;
}

// Colours are a stack whose back is the innermost open tag. Bold and italic are plain flags, so
// one closing tag ends them however often they were opened.
struct Style {
    std::vector<Color> colors;
    bool bold = false;
    bool italic = false;
};

class Builder {
public:
    explicit Builder(ParsedRichText& out) : m_out(out) {}

    // Extends the last run when the style is the same, so a refused tag does not split the text:
    // "a<x>b" arrives as "a" and "<x>b" and ends as one run of 5 characters.
    void AddText(std::string_view text, const Style& style) {
        if (text.empty()) return;
        bool hasColor = !style.colors.empty();
        Color color = hasColor ? style.colors.back() : Color();
        auto& runs = m_out.runs;
        if (runs.empty() || runs.back().isSprite || runs.back().hasColor != hasColor ||
            (hasColor && !(runs.back().color.r == color.r && runs.back().color.g == color.g &&
                           runs.back().color.b == color.b && runs.back().color.a == color.a)) ||
            runs.back().bold != style.bold || runs.back().italic != style.italic) {
            RichTextRun run;
            run.hasColor = hasColor;
            run.color = color;
            run.bold = style.bold;
            run.italic = style.italic;
            runs.push_back(run);
        }
        int32_t n = RichTextParser::CountCodePoints(text);
        runs.back().text.append(text);
        runs.back().characters += n;
        m_out.characterCount += n;
    }

    // A sprite has a run of its own, which AddText does not extend.
    void AddSprite(std::string_view name, const Style& style) {
        RichTextRun run;
        run.isSprite = true;
        run.sprite = std::string(name);
        run.hasColor = !style.colors.empty();
        if (run.hasColor) run.color = style.colors.back();
        run.characters = 1;
        m_out.runs.push_back(run);
        m_out.characterCount += 1;
    }

private:
    ParsedRichText& m_out;
};

// Applies the tag body (between the brackets); false when it is not a tag we read.
bool ApplyTag(std::string_view body, Style& style, Builder& builder) {
    // The comma operator sets the flag and then returns true. Tags match exactly, so "B" stays
    // plain text.
    if (body == "b") return style.bold = true, true;
    if (body == "/b") return style.bold = false, true;
    if (body == "i") return style.italic = true, true;
    if (body == "/i") return style.italic = false, true;
    if (body == "/color") {
        if (!style.colors.empty()) style.colors.pop_back();
        return true;
    }
    constexpr std::string_view kColor = "color=";
    if (body.substr(0, kColor.size()) == kColor) {
        Color c;
        if (!ColorUtility::TryParseHtmlString(Unquote(body.substr(kColor.size())), c)) return false;
        style.colors.push_back(c);
        return true;
    }
    constexpr std::string_view kSprite = "sprite name=";
    if (body.substr(0, kSprite.size()) == kSprite) {
        std::string_view name = Unquote(body.substr(kSprite.size()));
        // A space, quote or equals sign left in the name means further attributes or unpaired
        // quotes, so the whole tag is shown as text.
        if (name.empty() || name.find_first_of(" \"'=") != std::string_view::npos) return false;
        builder.AddSprite(name, style);
        return true;
    }
    return false;
}

}  // namespace

int32_t RichTextParser::CountCodePoints(std::string_view text) {
    int32_t n = 0;
    for (unsigned char c : text)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Cuts just before the code point that follows the last one kept, so a multi-byte character stays
// whole. The result points into the caller's text.
std::string_view RichTextParser::FirstCodePoints(std::string_view text, int32_t count) {
    if (count <= 0) return {};
    int32_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) {
            if (seen == count) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

ParsedRichText RichTextParser::Parse(std::string_view text) {
    ParsedRichText out;
    Builder builder(out);
    Style style;
    // First byte not yet handed to the builder.
    std::size_t plainStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        std::size_t close = text.find('>', i + 1);
        std::size_t nextOpen = text.find('<', i + 1);
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            ++i;  // no complete tag here: the '<' is plain text
            continue;
        }
        // Text before the tag must go in first, while the old style still holds and ahead of a
        // sprite the tag may add.
        builder.AddText(text.substr(plainStart, i - plainStart), style);
        Style before = style;
        if (ApplyTag(text.substr(i + 1, close - i - 1), style, builder)) {
            i = close + 1;
            plainStart = i;
        } else {
            style = before;
            // The refused '<' now starts the pending plain text, and the scan goes on behind it.
            plainStart = i;
            i = i + 1;
        }
    }
    builder.AddText(text.substr(plainStart), style);
    return out;
}

std::vector<RichTextRun> RichTextParser::Truncate(const std::vector<RichTextRun>& runs, int32_t maxVisible) {
    std::vector<RichTextRun> out;
    int32_t left = maxVisible;
    for (const auto& run : runs) {
        if (left <= 0) break;
        if (run.characters <= left) {
            out.push_back(run);
            left -= run.characters;
            continue;
        }
        // Only text runs get here: a sprite counts 1 and left is at least 1. With runs of 3 and 4
        // characters and maxVisible 5, the second is cut to 2.
        RichTextRun cut = run;
        cut.text = std::string(FirstCodePoints(run.text, left));
        cut.characters = left;
        out.push_back(cut);
        break;
    }
    return out;
}

std::string RichTextParser::PlainText(const ParsedRichText& parsed) {
    std::string out;
    for (const auto& run : parsed.runs)
        if (!run.isSprite) out += run.text;
    return out;
}

}  // namespace Engine
