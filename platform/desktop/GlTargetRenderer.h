#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/core/Handle.h"
#include "engine/render/CameraTargetRenderer.h"
#include "engine/render/RenderTexture.h"

namespace Desktop {

class GlWorldRenderer;

// Draws cameras into their off-screen targets with the world renderer, in the window's OpenGL
// context: each RenderTexture gets a framebuffer object of its size (colour and depth), drawn
// into and read back into the texture's pixels at once. It installs itself as the runtime's
// target renderer for its life, so Camera::Render into a target gives a real picture.
class GlTargetRenderer : public Engine::ICameraTargetRenderer {
public:
    explicit GlTargetRenderer(GlWorldRenderer& world);
    ~GlTargetRenderer() override;
    GlTargetRenderer(const GlTargetRenderer&) = delete;
    GlTargetRenderer& operator=(const GlTargetRenderer&) = delete;

    void RenderInto(const Engine::Camera& camera, Engine::RenderTexture& target) override;
    // Every enabled camera with a target renders into it, as a live off-screen view does
    // each frame (the screen pass leaves such cameras out). True when any did.
    bool RenderTargetCameras();

    // Framebuffers held, one per render texture drawn into that still exists.
    std::size_t FramebufferCount() const { return m_framebuffers.size(); }

private:
    struct Framebuffer {
        Engine::Handle<Engine::RenderTexture> texture;
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    Framebuffer* FramebufferFor(Engine::RenderTexture& target);
    void Free(Framebuffer& framebuffer);

    GlWorldRenderer& m_world;
    std::unordered_map<int64_t, Framebuffer> m_framebuffers;
};

}  // namespace Desktop
