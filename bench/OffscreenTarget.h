#pragma once
// An OpenGL 3.3 core context on a hidden window of SDL's offscreen driver, current, with a
// framebuffer of the given size bound: 8-bit colour and a 24-bit depth buffer, as the game's
// window has. For benchmarks that draw as the window does without a window.
#include <epoxy/gl.h>

#include <SDL.h>

#include <string>

namespace Bench {

class OffscreenTarget {
public:
    OffscreenTarget() = default;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    ~OffscreenTarget() { Close(); }

    // False with the reason when there is no video, no context or no complete framebuffer.
    bool Open(const char* title, int width, int height, std::string& error) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no video: ") + SDL_GetError();
            return false;
        }
        m_video = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        m_window = SDL_CreateWindow(title, 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
        if (!m_context) {
            error = std::string("no OpenGL context: ") + SDL_GetError();
            return false;
        }
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glGenRenderbuffers(1, &m_colour);
        glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
        glGenRenderbuffers(1, &m_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "the framebuffer is incomplete";
            return false;
        }
        return true;
    }

    // Everything made, in the order it must go: the context's objects while it is current.
    void Close() {
        if (m_context) {
            if (m_colour) glDeleteRenderbuffers(1, &m_colour);
            if (m_depth) glDeleteRenderbuffers(1, &m_depth);
            if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window) SDL_DestroyWindow(m_window);
        if (m_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_colour = m_depth = m_framebuffer = 0;
        m_context = nullptr;
        m_window = nullptr;
        m_video = false;
    }

private:
    bool m_video = false;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    unsigned m_framebuffer = 0, m_colour = 0, m_depth = 0;
};

}  // namespace Bench
