#pragma once
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/math/Vector2.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace Desktop {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Armored Lanes";
    bool vsync = true;
    // A hidden window still renders; screenshots of headless test runs use it.
    bool hidden = false;
};

// The game's window: an SDL2 window with an OpenGL 3.3 core context (the world is drawn with
// it) and, for the interface, an SDL software renderer drawing into a picture of the window's
// size that is laid over the world (see CompositeInterface). It turns window and keyboard
// events into engine input and notifications.
class SdlWindow {
public:
    // Opens the window; null with a one-line reason when there is no display or SDL fails.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles the pending events: keys and text go to Engine::Input, the mouse (and touches,
    // which SDL reports as the mouse) to Engine::Pointer, focus and minimise to the
    // runtime's focus and pause notifications, closing the window asks the runtime to quit.
    void PumpEvents(Engine::Runtime& runtime);
    void ToggleFullscreen();

    // The interface's renderer: it draws into the overlay picture, cleared to transparent by
    // its user. It is made again when the window's size changes (see PrepareInterface).
    SDL_Renderer* Renderer() const { return m_renderer; }
    // Matches the overlay picture to the window's size; true when that made a new renderer, so
    // that what was made for the old one (textures, its DrawListRenderer) must be made again.
    bool PrepareInterface();
    // Lays the overlay picture over what OpenGL drew, keeping its transparency.
    void CompositeInterface();
    // Shows the frame (swaps the OpenGL buffers).
    void Present();
    // The drawable size in pixels.
    int Width() const;
    int Height() const;
    // The density of the display the window is on, in dots per inch; 96 when unknown.
    float Dpi() const;
    // Frames per second of the display the window is on; 0 when unknown.
    int RefreshRate() const;
    // Writes what the renderer holds now (after drawing, before presenting) to a PNG file.
    bool SaveScreenshot(const std::string& path, std::string& error) const;

private:
    SdlWindow() = default;
    // Window coordinates (points, origin top-left) to screen pixels (origin bottom-left).
    Engine::Vector2 ToScreen(int x, int y) const;
    bool MakeOverlay(int width, int height);
    void FreeOverlay();

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;  // the SDL_GLContext
    SDL_Surface* m_overlay = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    unsigned m_overlayTexture = 0;
    unsigned m_overlayProgram = 0;
    unsigned m_overlayVao = 0;
    bool m_fullscreen = false;
};

}  // namespace Desktop
