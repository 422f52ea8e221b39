#pragma once
#include <cstdint>

#include "engine/render/AssetStore.h"

namespace Engine {

// An off-screen target a camera can render into, as data: its size in pixels and depth-buffer
// bits, and a record of the renders made into it (the backend keeps the pixels). Owned by the
// AssetStore; hold a Handle<RenderTexture>.
class RenderTexture final : public RenderAsset {
public:
    // Sizes below 1 are taken as 1; negative depth as 0.
    static RenderTexture* Create(int width, int height, int depth = 24);
    // A texture of this size from the pool of released temporaries, or a new one.
    static RenderTexture* GetTemporary(int width, int height, int depth = 0);
    // Gives a temporary back to the pool; nothing for null or one already released.
    static void ReleaseTemporary(RenderTexture* texture);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Depth() const { return m_depth; }
    bool IsTemporary() const { return m_temporary; }

    // How many times a camera rendered into this texture, and in which frame it last did
    // (0 before any).
    int RenderCount() const { return m_renderCount; }
    int64_t LastRenderFrame() const { return m_lastRenderFrame; }
    // Called by Camera::Render.
    void RecordRender(int64_t frame) {
        ++m_renderCount;
        m_lastRenderFrame = frame;
    }

private:
    RenderTexture() = default;

    int m_width = 1;
    int m_height = 1;
    int m_depth = 24;
    bool m_temporary = false;
    int m_renderCount = 0;
    int64_t m_lastRenderFrame = 0;
};

}  // namespace Engine
