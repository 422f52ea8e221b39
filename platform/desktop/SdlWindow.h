#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/math/Vector2.h"
#include "platform/desktop/GlxRegionCopy.h"
#include "platform/desktop/PixelRect.h"

struct SDL_Window;
union SDL_Event;

namespace Desktop {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Armored Lanes";
    bool vsync = true;
    // A hidden window still renders; screenshots of headless test runs use it.
    bool hidden = false;
    // Where it can, the window keeps its frames (SdlWindow::KeepsFrame); off (--whole-frames),
    // every frame is drawn whole and swapped.
    bool keepFrames = true;
};

// The game's window: an SDL2 window with an OpenGL 3.3 core context, in which the world and
// the interface over it are drawn. It turns window and keyboard events into engine input and
// notifications.
class SdlWindow {
public:
    // False, with a one-line reason, when the environment names no display to open a window on
    // (DISPLAY, WAYLAND_DISPLAY). Touches nothing; Open checks the same first.
    static bool CheckDisplay(std::string& error);
    // Opens the window; null with a one-line reason when there is no display or SDL fails.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles the pending events: keys and text go to Engine::Input, the mouse (and touches,
    // which SDL reports as the mouse) to Engine::Pointer, focus and minimise to the
    // runtime's focus and pause notifications, closing the window asks the runtime to quit.
    void PumpEvents(Engine::Runtime& runtime);
    // The keyboard's part of that: a key press (not its repeats) of a key the engine knows and
    // the typed text (SDL's text input, UTF-8) go to Engine::Input; true when the event was
    // one of those kinds. F11 is the window's own (PumpEvents toggles the full screen).
    static bool HandleKeyboard(const SDL_Event& event);
    void ToggleFullscreen();

    // True once after the window system lost what the window showed (it was uncovered,
    // resized or shown again), so the next frame must be drawn even when nothing changed.
    bool TakeExposed();
    // Shows the frame drawn in the back buffer: by swapping the buffers, or, where the window
    // keeps its frames (see KeepsFrame), by copying `region` of it (the whole frame when none)
    // to the window, the back buffer left holding the frame. A frame of a size not shown
    // before (the window just opened or was resized) is swapped there too, and the next one is
    // drawn whole.
    void Present(std::optional<PixelRect> region = std::nullopt);
    // True when the back buffer still holds the whole frame shown last, at the window's size
    // now, so that the next frame may draw only what changed over it. Only a window on a
    // software rasteriser keeps its frames (GlxRegionCopy); elsewhere every frame is drawn whole.
    bool KeepsFrame() const;
    // Whether the window presents by copying regions where it can (WindowOptions::keepFrames on
    // a software rasteriser), not by swapping alone.
    bool CopiesRegions() const { return m_regionCopy.has_value(); }
    // The drawable size in pixels.
    int Width() const;
    int Height() const;
    // The density of the display the window is on, in dots per inch; 96 when unknown.
    float Dpi() const;
    // Frames per second of the display the window is on; 0 when unknown.
    int RefreshRate() const;
    // Writes what was drawn for the frame (after drawing, before presenting) to a PNG file.
    bool SaveScreenshot(const std::string& path, std::string& error) const;

private:
    SdlWindow() = default;
    // Window coordinates (points, origin top-left) to screen pixels (origin bottom-left).
    Engine::Vector2 ToScreen(int x, int y) const;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;  // the SDL_GLContext
    bool m_exposed = true;
    std::optional<GlxRegionCopy> m_regionCopy;
    // The size of the frame presented last (0 x 0 when the next must be swapped), and whether
    // the back buffer still holds it whole.
    int m_presentedWidth = 0, m_presentedHeight = 0;
    bool m_kept = false;
    bool m_fullscreen = false;
};

}  // namespace Desktop
