#pragma once
#include <optional>

#include "platform/desktop/PixelRect.h"

struct SDL_Window;

namespace Desktop {

// Shows part of a frame: copies a rectangle of the current GLX window's back buffer to the
// window (GLX_MESA_copy_sub_buffer), which leaves the back buffer as it was, holding the frame
// for the next one to draw over. Offered only on a renderer without acceleration (a software
// rasteriser, where every pixel drawn costs CPU and no swap waits for the display anyway): on a
// graphics card a whole frame costs little, and the swap keeps to the display's refresh.
// Kept apart from the window's code, whose names the X11 headers would clash with.
class GlxRegionCopy {
public:
    // For the window, whose OpenGL context is current; nullopt when it is no X11 window with a
    // GLX context, the extensions are missing or the renderer is accelerated.
    static std::optional<GlxRegionCopy> ForWindow(SDL_Window* window);
    // Copies the rectangle (window pixels from the bottom-left corner) to the window.
    void Copy(const PixelRect& rect) const;
    // The window's size as the X server has it now (a round trip), whatever events are pending.
    bool ServerSize(int& width, int& height) const;

private:
    GlxRegionCopy(void* display, unsigned long drawable) : m_display(display), m_drawable(drawable) {}
    void* m_display;
    unsigned long m_drawable;
};

}  // namespace Desktop
