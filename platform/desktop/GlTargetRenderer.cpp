/*
 * Keeps one framebuffer per render texture, keyed by the texture's instance id, and uses it to
 * turn a camera's view into pixels in main memory. A render first finds or builds the framebuffer,
 * then has the world renderer draw into it, reads the colours back and hands them to the texture.
 * Framebuffers are made on first use, rebuilt when the texture's size changes and dropped on a
 * later render once the texture is gone. The OpenGL calls, those in the destructor included, need
 * the context that owns these objects to be current.
 */
#include "platform/desktop/GlTargetRenderer.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "platform/desktop/GlWorldRenderer.h"

namespace Desktop {

GlTargetRenderer::GlTargetRenderer(GlWorldRenderer& world) : m_world(world) { Engine::CameraTargetRenderer::Install(this); }

// Uninstalls only itself: if another renderer has been installed since, that one stays in place.
GlTargetRenderer::~GlTargetRenderer() {
    if (Engine::CameraTargetRenderer::Current() == this) Engine::CameraTargetRenderer::Install(nullptr);
    for (auto& [id, framebuffer] : m_framebuffers) Free(framebuffer);
}

void GlTargetRenderer::Free(Framebuffer& framebuffer) {
    if (framebuffer.fbo) glDeleteFramebuffers(1, &framebuffer.fbo);
    if (framebuffer.color) glDeleteTextures(1, &framebuffer.color);
    if (framebuffer.depth) glDeleteRenderbuffers(1, &framebuffer.depth);
    // Zeroed names make a second Free harmless and make the entry look unbuilt to FramebufferFor.
    framebuffer = Framebuffer{};
}

GlTargetRenderer::Framebuffer* GlTargetRenderer::FramebufferFor(Engine::RenderTexture& target) {
    // Framebuffers of textures destroyed since go back first.
    for (auto it = m_framebuffers.begin(); it != m_framebuffers.end();) {
        if (it->second.texture) {
            ++it;
            continue;
        }
        Free(it->second);
        it = m_framebuffers.erase(it);
    }
    // A texture seen for the first time gets an empty entry here, whose zero fbo fails the next
    // test and leads on to the build. The returned pointer stays good until the entry is erased,
    // as an unordered_map does not move its elements.
    Framebuffer& framebuffer = m_framebuffers[target.InstanceId()];
    if (framebuffer.fbo && framebuffer.width == target.Width() && framebuffer.height == target.Height()) return &framebuffer;
    Free(framebuffer);
    framebuffer.texture = &target;
    framebuffer.width = target.Width();
    framebuffer.height = target.Height();
    glGenTextures(1, &framebuffer.color);
    glBindTexture(GL_TEXTURE_2D, framebuffer.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, framebuffer.width, framebuffer.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has only level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The world is drawn with depth whatever depth the texture asks for, so that the picture
    // shows the scene as the screen does.
    glGenRenderbuffers(1, &framebuffer.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, framebuffer.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, framebuffer.width, framebuffer.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, framebuffer.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, framebuffer.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Engine::Log::Warning("An off-screen target of " + std::to_string(framebuffer.width) + "x" +
                             std::to_string(framebuffer.height) + " could not be made; it stays blank");
        // Framebuffer has no destructor of its own, so its OpenGL objects must be freed before the
        // entry is erased. With the entry gone, the next render into this target tries the build
        // again.
        Free(framebuffer);
        m_framebuffers.erase(target.InstanceId());
        return nullptr;
    }
    return &framebuffer;
}

void GlTargetRenderer::RenderInto(const Engine::Camera& camera, Engine::RenderTexture& target) {
    Framebuffer* framebuffer = FramebufferFor(target);
    if (!framebuffer) return;
    GLint previousFramebuffer = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer->fbo);
    m_world.RenderOffscreen(camera, framebuffer->width, framebuffer->height);
    // Four bytes a pixel: a 256x128 target takes 131,072 bytes.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(framebuffer->width) * static_cast<std::size_t>(framebuffer->height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads from the framebuffer bound above, so it comes before the binding changes, and waits
    // until the drawing is finished. OpenGL gives the bottom row first.
    glReadPixels(0, 0, framebuffer->width, framebuffer->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    target.SetPixels(std::move(pixels));
}

bool GlTargetRenderer::RenderTargetCameras() {
    bool rendered = false;
    for (const Engine::Camera* camera : Engine::Camera::AllCameras())
        if (Engine::RenderTexture* target = camera->TargetTexture()) {
            RenderInto(*camera, *target);
            rendered = true;
        }
    return rendered;
}

}  // namespace Desktop
