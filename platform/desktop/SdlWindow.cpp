/*
 * Opens an SDL window with its OpenGL context, feeds its events to the engine, and shows or saves
 * the frames drawn in it. Open builds up SDL, PNG support, the window and the context in that
 * order, and the destructor takes them down in reverse. Present either swaps the buffers or copies
 * part of the back buffer to the window, and records the size and outcome from which KeepsFrame
 * tells whether the next frame may be drawn over the last. Resize and expose events feed into that
 * same state, so events and presenting must be understood together.
 */
#include "platform/desktop/SdlWindow.h"

#include <epoxy/gl.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Pointer.h"

namespace Desktop {
namespace {

// The three ranges map by offset, which needs the engine's letters, digits and function keys to be
// consecutive as SDL's are: SDLK_d lies 3 after SDLK_a and becomes KeyCode::A + 3. Keys without a
// counterpart give None, which HandleKeyboard drops.
Engine::KeyCode MapKey(SDL_Keycode key) {
    using Engine::KeyCode;
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE: return KeyCode::Escape;
        // The back key acts as Escape, as the keypad's Enter acts as Return below.
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        default: return KeyCode::None;
    }
}

}  // namespace

bool SdlWindow::CheckDisplay(std::string& error) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as not set.
    if ((display && *display) || (wayland && *wayland)) return true;
    error = "no display to open a window on (set DISPLAY, or run with --headless)";
    return false;
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
    if (!CheckDisplay(error)) return nullptr;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("could not start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // IMG_Init returns the set of formats that are ready, not a success code, so the PNG bit
    // itself is tested.
    if (!(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG)) {
        error = std::string("could not start PNG support: ") + IMG_GetError();
        // No SdlWindow exists yet to clean up, so SDL is shut down by hand.
        SDL_Quit();
        return nullptr;
    }
    // From here on an early return destroys this object, and its destructor releases whatever was
    // created so far. The error text is built before that happens.
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL;
    flags |= options.hidden ? static_cast<Uint32>(SDL_WINDOW_HIDDEN) : static_cast<Uint32>(SDL_WINDOW_SHOWN);
    window->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
    if (!window->m_window) {
        error = std::string("could not open the window: ") + SDL_GetError();
        return nullptr;
    }
    window->m_context = SDL_GL_CreateContext(window->m_window);
    if (!window->m_context) {
        error = std::string("could not create an OpenGL 3.3 context: ") + SDL_GetError();
        return nullptr;
    }
    // Applies to the current context, which SDL_GL_CreateContext has just made this one.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    // Left empty, Present swaps every frame and KeepsFrame stays false.
    if (options.keepFrames) window->m_regionCopy = GlxRegionCopy::ForWindow(window->m_window);
    // SDL sends the SDL_TEXTINPUT events that HandleKeyboard forwards only while text input is on.
    SDL_StartTextInput();
    return window;
}

// The context goes before its window and SDL last. The tests cover an Open that stopped halfway.
SdlWindow::~SdlWindow() {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    IMG_Quit();
    SDL_Quit();
}

int SdlWindow::Width() const {
    // Pixels, not window units: on a high-density display a window 1280 wide may have a drawable
    // 2560 wide.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}

int SdlWindow::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

bool SdlWindow::TakeExposed() {
    // Reading clears the flag, so one exposure asks for one redraw. It starts as true, which
    // covers the first frame.
    const bool exposed = m_exposed;
    m_exposed = false;
    return exposed;
}

void SdlWindow::Present(std::optional<PixelRect> region) {
    const PixelRect whole{0, 0, Width(), Height()};
    // The driver sizes its back buffer anew only at a swap: the window is shown by copying only
    // while its size stays what the buffer was made at, the X server's own size included (a
    // resize may not have come in as an event yet); any other frame is swapped, and the next
    // one drawn whole.
    int serverWidth = 0, serverHeight = 0;
    // Compares with the frame before, so it must come before the sizes are overwritten below. For
    // a new window of 1280 x 720 the stored size is 0 x 0 and the first frame is swapped; the
    // second matches and is copied, after which KeepsFrame holds and the third may draw only its
    // changes.
    const bool steady = m_regionCopy && m_presentedWidth == whole.width && m_presentedHeight == whole.height &&
                        m_regionCopy->ServerSize(serverWidth, serverHeight) && serverWidth == whole.width &&
                        serverHeight == whole.height;
    m_presentedWidth = whole.width;
    m_presentedHeight = whole.height;
    if (!steady) {
        SDL_GL_SwapWindow(m_window);
        // A swap leaves the contents of the back buffer undefined, so nothing may be drawn over
        // them.
        m_kept = false;
        return;
    }
    // The region is cut to the window's bounds. Even when only a part is copied the back buffer
    // still holds the whole frame, hence m_kept.
    m_regionCopy->Copy(region ? region->Intersect(whole) : whole);
    m_kept = true;
}

bool SdlWindow::KeepsFrame() const {
    // Asks for the size anew, so that a resize whose event has not been pumped yet already counts.
    return m_kept && m_presentedWidth == Width() && m_presentedHeight == Height();
}

float SdlWindow::Dpi() const {
    float diagonal = 0.0f;
    int display = SDL_GetWindowDisplayIndex(m_window);
    // Written as !(x > 0) so that a NaN also falls back to 96.
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 || !(diagonal > 0.0f)) return 96.0f;
    return diagonal;
}

int SdlWindow::RefreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(m_window, &mode) != 0 || mode.refresh_rate <= 0) return 0;
    return mode.refresh_rate;
}

void SdlWindow::ToggleFullscreen() {
    m_fullscreen = !m_fullscreen;
    // The desktop kind of full screen covers the display without changing its video mode.
    SDL_SetWindowFullscreen(m_window, m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlWindow::HandleKeyboard(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            // Returns true although nothing is forwarded: the event was a keyboard one and is
            // dealt with. F11 is dropped here so that the engine never sees the window's own key.
            if (event.key.repeat || event.key.keysym.sym == SDLK_F11) return true;
            if (auto key = MapKey(event.key.keysym.sym); key != Engine::KeyCode::None) Engine::Input::PressKey(key);
            return true;
        case SDL_TEXTINPUT: Engine::Input::TypeText(event.text.text); return true;
        default: return false;
    }
}

void SdlWindow::PumpEvents(Engine::Runtime& runtime) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: runtime.RequestQuit(); break;
            case SDL_KEYDOWN:
                // Repeats of F11 go to HandleKeyboard, which swallows them, so holding the key
                // toggles only once.
                if (!event.key.repeat && event.key.keysym.sym == SDLK_F11)
                    ToggleFullscreen();
                else
                    HandleKeyboard(event);
                break;
            case SDL_TEXTINPUT: HandleKeyboard(event); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                Engine::PointerButton button = event.button.button == SDL_BUTTON_RIGHT    ? Engine::PointerButton::Right
                                               : event.button.button == SDL_BUTTON_MIDDLE ? Engine::PointerButton::Middle
                                                                                          : Engine::PointerButton::Left;
                Engine::Vector2 at = ToScreen(event.button.x, event.button.y);
                if (event.type == SDL_MOUSEBUTTONDOWN)
                    Engine::Pointer::Down(at, button);
                else
                    Engine::Pointer::Up(at, button);
                break;
            }
            case SDL_MOUSEMOTION: Engine::Pointer::Move(ToScreen(event.motion.x, event.motion.y)); break;
            case SDL_MOUSEWHEEL: {
                // The position is asked of SDL separately, in window units like those of the other
                // mouse events, so it too goes through ToScreen. The precise amounts keep the
                // fractions of a step that touchpads send.
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                Engine::Pointer::Scroll(ToScreen(x, y), Engine::Vector2(event.wheel.preciseX, event.wheel.preciseY));
                break;
            }
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: runtime.SetFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: runtime.SetFocus(false); break;
                    case SDL_WINDOWEVENT_MINIMIZED: runtime.SetPaused(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                        runtime.SetPaused(false);
                        // The window's contents may be gone after minimising, so a redraw is asked
                        // for even if nothing in the game changed.
                        m_exposed = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The next frame is swapped, so that the back buffer takes the new size.
                        m_kept = false;
                        // No drawable is 0 x 0 in normal use, so this makes the comparison in
                        // Present fail and forces the swap.
                        m_presentedWidth = m_presentedHeight = 0;
                        m_exposed = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN: m_exposed = true; break;
                    default: break;
                }
                break;
            default: break;
        }
    }
}

Engine::Vector2 SdlWindow::ToScreen(int x, int y) const {
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(m_window, &windowW, &windowH);
    // With a window of 1280 x 720 and a drawable of 2560 x 1440 both scales are 2, and the point
    // (100, 50) becomes (200, 1440 - 100) = (200, 1340). The max keeps a size of zero from
    // dividing by zero.
    float sx = static_cast<float>(Width()) / static_cast<float>(std::max(windowW, 1));
    float sy = static_cast<float>(Height()) / static_cast<float>(std::max(windowH, 1));
    return Engine::Vector2(static_cast<float>(x) * sx, static_cast<float>(Height()) - static_cast<float>(y) * sy);
}

bool SdlWindow::SaveScreenshot(const std::string& path, std::string& error) const {
    int w = Width(), h = Height();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    // OpenGL's rows run from the bottom; the picture's from the top.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Rows are packed without padding, which the offsets of w * 4 bytes per row below rely on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The frame is read from the back buffer, so this must run before Present, whose swap would
    // leave that buffer undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // With 720 rows, picture row 0 takes OpenGL row 719. Rows are copied one by one because the
    // surface's pitch may be larger than w * 4.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<unsigned char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    pixels.data() + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4,
                    static_cast<std::size_t>(w) * 4);
    // The picture is what the player sees: opaque, whatever the framebuffer kept as alpha.
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<unsigned char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        // Alpha is the fourth byte of each pixel, as RGBA32 fixes the byte order on every
        // platform.
        for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
    }
    // When OpenGL reports an error the second half is not run, so no file is written from a failed
    // read.
    bool ok = glGetError() == GL_NO_ERROR && IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) error = std::string("could not write the screenshot: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace Desktop
