#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "engine/math/Vector4.h"
#include "engine/render/WorldFrame.h"

namespace Desktop {

struct Backdrop {
    // The colour as the window stores it.
    std::array<uint8_t, 4> colour{};
    // The quad's plane in the world, (normal, offset): positive on the eye's side, where
    // dot(normal, p) + offset is the distance of p above the plane.
    Engine::Vector4 plane;
};

// Whether a draw of the frame is the view's backdrop, its colour and its plane.
//
// A backdrop is an opaque, untextured mesh draw of one flat quad (two triangles over four
// corners sharing one colour and one normal) whose front face, as the world renderer culls,
// covers every pixel of a view of viewWidth x viewHeight pixels (with a margin) between the
// near and far planes. Every pixel then shows either the quad or what is drawn in front of it,
// so clearing the view to the quad's colour and drawing the quad into the depth buffer alone,
// before the rest, gives the same picture as drawing it in full, for a fraction of the
// rasteriser's work; so does clipping the rest of the view at the quad's plane in place of
// drawing the quad at all, since every point beyond the plane lies behind the quad. The colour is the one the world shader works out at the quad's corners
// (see GlWorldRenderer), in 8-bit channels; nullopt too when a channel lies so near the middle
// of two steps that the driver's rounding could go either way.
std::optional<Backdrop> WorldBackdrop(const Engine::WorldDraw& draw, const Engine::WorldFrame& frame,
                                     int viewWidth, int viewHeight);

}  // namespace Desktop
