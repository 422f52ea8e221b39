/*
 * Keeps a texture's pixels in memory, rows from the bottom, and publishes them to the renderers on
 * request. ReadPixels copies from the active render texture into that memory, and Apply registers
 * a converted copy with TextureImages under the texture's name. Changes made after Apply are not
 * in the published picture until it is called again.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/RenderTexture.h"
#include "engine/render/TextureImages.h"

namespace Engine {

Texture2D* Texture2D::Create(int width, int height, TextureFormat format, bool mipChain) {
    auto texture = std::unique_ptr<Texture2D>(new Texture2D());
    texture->m_width = std::max(1, width);
    texture->m_height = std::max(1, height);
    texture->m_format = format;
    texture->m_mipChain = mipChain;
    // The sizes are widened before multiplying, so a large texture does not overflow int. Every
    // byte starts at zero.
    texture->m_data.assign(static_cast<std::size_t>(texture->m_width) * static_cast<std::size_t>(texture->m_height) *
                               static_cast<std::size_t>(texture->BytesPerPixel()),
                           0);
    // A name of its own, so that the renderers tell two textures apart.
    texture->SetName("Texture2D " + std::to_string(texture->InstanceId()));
    return AssetStore::Current().Adopt(std::move(texture));
}

Texture2D::~Texture2D() {
    if (m_applied) TextureImages::Unregister(Name());
}

// Pixels outside either texture are skipped one by one, so a partly overlapping rectangle copies
// just its overlap. The corner is rounded down and the size is cut to whole pixels: x -0.5 with
// width 2.9 asks for columns -1 and 0, and only column 0 is read.
void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    const RenderTexture* target = RenderTexture::Active();
    if (!target) return;
    const std::vector<uint8_t>& pixels = target->Pixels();
    const int sx = static_cast<int>(std::floor(source.x)), sy = static_cast<int>(std::floor(source.y));
    const int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    const int bpp = BytesPerPixel();
    for (int y = 0; y < h; ++y) {
        const int fromY = sy + y, toY = destY + y;
        if (fromY < 0 || fromY >= target->Height() || toY < 0 || toY >= m_height) continue;
        for (int x = 0; x < w; ++x) {
            const int fromX = sx + x, toX = destX + x;
            if (fromX < 0 || fromX >= target->Width() || toX < 0 || toX >= m_width) continue;
            const uint8_t* from = &pixels[(static_cast<std::size_t>(fromY) * target->Width() + fromX) * 4];
            uint8_t* to = &m_data[(static_cast<std::size_t>(toY) * m_width + toX) * static_cast<std::size_t>(bpp)];
            // The source has four bytes per pixel; a three-byte format takes the first three and
            // drops alpha.
            std::copy_n(from, bpp, to);
        }
    }
}

void Texture2D::Apply() {
    TextureImage image;
    image.width = m_width;
    image.height = m_height;
    image.rgba.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4);
    const int bpp = BytesPerPixel();
    for (int y = 0; y < m_height; ++y) {
        // The renderers' pictures run from the top row.
        const uint8_t* from = &m_data[static_cast<std::size_t>(m_height - 1 - y) * m_width * static_cast<std::size_t>(bpp)];
        uint8_t* to = &image.rgba[static_cast<std::size_t>(y) * m_width * 4];
        for (int x = 0; x < m_width; ++x, from += bpp, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            // A format without alpha is published as fully opaque.
            to[3] = bpp == 4 ? from[3] : 255;
        }
    }
    // Register stands first so that it runs on every call. If a later one fails, m_applied stays
    // true and the destructor still unregisters the name.
    m_applied = TextureImages::Register(Name(), std::move(image)) || m_applied;
}

}  // namespace Engine
