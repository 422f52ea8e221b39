#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace Engine {

// A piece of parsed rich text: characters in one style, or one inline sprite.
struct RichTextRun {
    std::string text;        // UTF-8; empty for a sprite
    bool isSprite = false;
    std::string sprite;      // sprite name
    bool hasColor = false;   // inside a colour tag
    Color color;             // the tag's colour
    bool bold = false;
    bool italic = false;
    int32_t characters = 0;  // visible characters in this run (a sprite counts as one)
};

struct ParsedRichText {
    std::vector<RichTextRun> runs;
    int32_t characterCount = 0;  // every character shown, tags excluded, sprites counted once
};

// Reads the markup of rich-text labels:
// - "<color=#RRGGBBAA>", "<color=#RRGGBB>", "<color=#RGB>", "<color=name>" (quotes around the
//   value allowed) open a colour, "</color>" closes the innermost one; colours nest;
// - "<sprite name=X>" (or name="X") shows the sprite X inline;
// - "<b>", "</b>", "<i>", "</i>" switch bold and italic.
// Anything else between angle brackets (unknown tags, unreadable values, an unclosed "<")
// is shown as plain text. A closing tag with nothing open is dropped.
class RichTextParser {
public:
    static ParsedRichText Parse(std::string_view text);
    // The runs cut after maxVisible characters (negative keeps none).
    static std::vector<RichTextRun> Truncate(const std::vector<RichTextRun>& runs, int32_t maxVisible);
    // The text without its markup, sprites left out.
    static std::string PlainText(const ParsedRichText& parsed);
    // Number of UTF-8 code points in text (bytes that do not start a code point are skipped).
    static int32_t CountCodePoints(std::string_view text);
    // The first count code points of text.
    static std::string_view FirstCodePoints(std::string_view text, int32_t count);
};

}  // namespace Engine
