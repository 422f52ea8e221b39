/*
 * Puts a rectangle of the back buffer on the window through GLX. ForWindow is a row of gates, and
 * an object comes out only once each has passed, so Copy and ServerSize call GLX without asking
 * again. Both keep to the display and drawable that were current when ForWindow ran.
 */
#include "platform/desktop/GlxRegionCopy.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/glx.h>

namespace Desktop {

std::optional<GlxRegionCopy> GlxRegionCopy::ForWindow(SDL_Window* window) {
    // Only an X11 window whose current context is GLX's (SDL may use EGL there).
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    if (!epoxy_has_glx(info.info.x11.display) || !glXGetCurrentContext()) return std::nullopt;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return std::nullopt;
    const int screen = DefaultScreen(display);
    if (!epoxy_has_glx_extension(display, screen, "GLX_MESA_copy_sub_buffer") ||
        !epoxy_has_glx_extension(display, screen, "GLX_MESA_query_renderer"))
        return std::nullopt;
    unsigned int accelerated = 1;
    // A failed query counts as accelerated: in doubt, no copy is offered.
    if (!glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_ACCELERATED_MESA, &accelerated) || accelerated) return std::nullopt;
    return GlxRegionCopy(display, drawable);
}

void GlxRegionCopy::Copy(const PixelRect& rect) const {
    if (rect.Empty()) return;
    glXCopySubBufferMESA(static_cast<Display*>(m_display), static_cast<GLXDrawable>(m_drawable), rect.x, rect.y, rect.width,
                         rect.height);
}

bool GlxRegionCopy::ServerSize(int& width, int& height) const {
    // A size the queries leave at zero makes the result false.
    unsigned int w = 0, h = 0;
    glXQueryDrawable(static_cast<Display*>(m_display), static_cast<GLXDrawable>(m_drawable), GLX_WIDTH, &w);
    glXQueryDrawable(static_cast<Display*>(m_display), static_cast<GLXDrawable>(m_drawable), GLX_HEIGHT, &h);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return w > 0 && h > 0;
}

}  // namespace Desktop
