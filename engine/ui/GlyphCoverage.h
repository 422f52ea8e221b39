#pragma once
#include <functional>
#include <string_view>

namespace Engine {

class RichTextLabel;

// Whether a label's font draws every character of a text (markup is not read), for texts that
// have a plainer form to fall back on. The backend that draws text installs the check; without
// one every character counts as drawn.
class GlyphCoverage {
public:
    using Checker = std::function<bool(const RichTextLabel&, std::string_view)>;

    static void SetChecker(Checker checker);
    static bool HasGlyphs(const RichTextLabel& label, std::string_view text);
};

}  // namespace Engine
