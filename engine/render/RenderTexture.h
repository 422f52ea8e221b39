#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/AssetStore.h"

namespace Engine {

// An off-screen target a camera can render into, as data: its size in pixels and depth-buffer
// bits, a record of the renders made into it, and the picture of the last render as the
// window's renderer read it back (blank, all zero, until one did; headless runs never do).
// Owned by the AssetStore; hold a Handle<RenderTexture>.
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

    // The picture: Width x Height pixels of 8-bit red, green, blue and alpha, rows from the
    // bottom (as a renderer reads them back).
    const std::vector<uint8_t>& Pixels() const;
    // Stores a picture of the texture's size; one of another size is refused (false).
    bool SetPixels(std::vector<uint8_t> rgba);

    // The target that pixel reads come from (Texture2D::ReadPixels); null for none. It is
    // forgotten when it is destroyed.
    static RenderTexture* Active();
    static void SetActive(RenderTexture* texture);

private:
    RenderTexture() = default;

    int m_width = 1;
    int m_height = 1;
    int m_depth = 24;
    bool m_temporary = false;
    int m_renderCount = 0;
    int64_t m_lastRenderFrame = 0;
    mutable std::vector<uint8_t> m_pixels;
};

}  // namespace Engine
