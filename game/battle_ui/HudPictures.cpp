#include "game/battle_ui/HudPictures.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "game/ui_kit/PictureCanvas.h"

namespace HudPictures {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Registers white pixels whose alpha `coverage` gives, once per name, painted when first drawn.
void Ensure(const std::string& name, int width, int height, PictureCanvas::Coverage coverage) {
    static std::set<std::string> drawn;
    if (name.empty() || !drawn.insert(name).second) return;
    EnsurePictureSprite(name, width, height, [coverage = std::move(coverage)](PictureCanvas& canvas) {
        canvas.Paint(Engine::Color::White(), coverage);
    });
}

}  // namespace

void EnsureRing(const std::string& name) {
    const float centre = RingSize * 0.5f, outer = RingSize * 0.48f, inner = RingSize * 0.36f, soft = 1.5f;
    Ensure(name, RingSize, RingSize, [=](float x, float y) {
        const float d = std::hypot(x - centre, y - centre);
        const float ring = Clamp01((outer - d) / soft) * Clamp01((d - inner) / soft + 1.0f);
        const float disc = Clamp01((inner - d) / soft) * 0.22f;
        return std::max(ring, disc);
    });
}

void EnsureArrow(const std::string& name) {
    const float mid = ArrowHeight * 0.5f, head = ArrowHeight * 1.1f, shaft = ArrowHeight * 0.18f;
    Ensure(name, ArrowWidth, ArrowHeight, [=](float x, float y) {
        const float fromTip = ArrowWidth - x;
        const float off = std::fabs(y - mid);
        if (fromTip < head) return Clamp01((fromTip / head) * mid - off + 0.5f);
        // The shaft fades in from its tail, so a short arrow still reads as one.
        return Clamp01(shaft - off + 0.5f) * Clamp01(x / (ArrowWidth * 0.15f));
    });
}

void EnsureTriangle(const std::string& name, bool pointingDown) {
    const float size = TriangleSize, mid = TriangleSize * 0.5f;
    Ensure(name, TriangleSize, TriangleSize, [=](float px, float py) {
        // Pointing down, the picture's rows (top first) run along the tip's direction.
        const float x = pointingDown ? py : px;
        const float y = pointingDown ? px : py;
        // Half its height shrinks from the left edge to the tip at the right edge.
        const float half = mid * (1.0f - x / size);
        return Clamp01(half - std::fabs(y - mid) + 0.5f) * Clamp01(x + 0.5f);
    });
}

}  // namespace HudPictures
