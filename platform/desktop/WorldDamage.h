#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldFrame.h"
#include "platform/desktop/PixelRect.h"

namespace Desktop {

// Where the screen must be drawn again for it to show the world as collected now, when it
// shows the world as it was at the frame last marked drawn: drawing every view again inside
// that rectangle alone, the rest of the last frame kept, gives the very picture a whole redraw
// gives.
//
// Views are compared whole (their rectangle, clearing, sky, matrices, light, the window's
// size, the registered pictures) and then draw by draw. A draw the same in every field that
// reaches the picture (mesh and its version, sub-mesh, placement, colour, texture and tiling,
// blending, lighting, queue; for the frame's own geometry, the vertices it draws) is the same
// draw; every other draw, as it was and as it is, is boxed on the screen by its mesh's bounds
// (or its vertices) seen through the camera, and the rectangle is the box around them all. The
// whole screen is drawn when anything but draws differs, when the draws that stayed come in
// another order (the order decides the blends) or when a box cannot be found (a corner at or
// behind the eye).
class WorldDamage {
public:
    // What one camera showed, in a framebuffer's pixels.
    struct View {
        PixelRect rect;
        Engine::CameraClearFlags clear = Engine::CameraClearFlags::Nothing;
        Engine::Color background;
        const Engine::WorldFrame* frame = nullptr;
    };

    // Appends the draw's fields that reach the picture as words, so that two frames' draws
    // compare without reading anything they point at.
    static void Sign(const Engine::WorldDraw& draw, std::vector<uint32_t>& out);

    // Records the views of a frame, in drawing order, for a framebuffer of width x height;
    // true when they differ from the frame recorded before (the first always does).
    bool Collect(const std::vector<View>& views, int width, int height);
    // The rectangle to draw again to go from the frame marked drawn to the one collected (empty
    // when they look the same); nullopt for the whole screen, as before any frame was drawn.
    std::optional<PixelRect> Changed() const;
    // The frame collected last is the one the screen shows now.
    void Drawn() { m_drawn = m_collected; }
    // The screen shows no frame recorded here (the next Changed asks for all of it).
    void Forget() { m_drawn.valid = false; }

private:
    struct Entry {
        uint64_t hash = 0;           // of its words, to pair the draws of two frames quickly
        uint32_t first = 0, count = 0;  // its words in the record's
        PixelRect box;
        bool boxed = false;          // false when no box holds what it draws
    };
    struct Record {
        bool valid = false;
        std::vector<uint32_t> header;
        std::vector<uint32_t> words;
        std::vector<Entry> entries;
        std::vector<std::size_t> viewEnds;  // each view's entries end here
        bool operator==(const Record& other) const;
        bool Same(const Entry& mine, const Record& other, const Entry& theirs) const;
    };
    // The rectangle around what changed in one view, or nullopt for the whole screen.
    std::optional<PixelRect> ViewChanged(std::size_t view) const;

    Record m_previous, m_collected, m_drawn;
};

}  // namespace Desktop
