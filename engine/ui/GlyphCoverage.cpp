/*
 * Keeps one process-wide check in a function-local static, created on first use, so installing it
 * during static initialisation works too.
 */
#include "engine/ui/GlyphCoverage.h"

namespace Engine {
namespace {

GlyphCoverage::Checker& Installed() {
    static GlyphCoverage::Checker checker;
    return checker;
}

}  // namespace

void GlyphCoverage::SetChecker(Checker checker) { Installed() = std::move(checker); }

bool GlyphCoverage::HasGlyphs(const RichTextLabel& label, std::string_view text) {
    return !Installed() || Installed()(label, text);
}

}  // namespace Engine
