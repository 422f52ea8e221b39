#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/AssetStore.h"

namespace Engine {

enum class TextureFormat { RGB24, RGBA32 };

// A picture made at run time, as pixel data the program fills (for example from a render
// target) and then hands to the renderers with Apply: it is then drawn by its Name(), which
// sprites use as their texture. Owned by the AssetStore; destroying it withdraws the picture
// from the renderers. Hold a Handle<Texture2D>.
class Texture2D final : public RenderAsset {
public:
    // Sizes below 1 are taken as 1. Mip maps are a renderer's choice and kept as a setting.
    static Texture2D* Create(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
    ~Texture2D() override;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    TextureFormat Format() const { return m_format; }
    bool MipChain() const { return m_mipChain; }
    int BytesPerPixel() const { return m_format == TextureFormat::RGB24 ? 3 : 4; }
    // The pixels in the texture's format, rows from the bottom.
    const std::vector<uint8_t>& RawData() const { return m_data; }

    // Copies the block `source` (pixels, from the bottom left) of the active render target
    // (RenderTexture::Active) to (destX, destY) of this texture; parts outside either are
    // left out. Without an active target nothing is copied.
    void ReadPixels(Rect source, int destX, int destY);
    // Hands the current pixels to the renderers under Name().
    void Apply();

private:
    Texture2D() = default;

    int m_width = 1;
    int m_height = 1;
    TextureFormat m_format = TextureFormat::RGBA32;
    bool m_mipChain = true;
    bool m_applied = false;
    std::vector<uint8_t> m_data;
};

}  // namespace Engine
