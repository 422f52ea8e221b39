/*
 * Creates render textures, which the current asset store owns, and recycles temporary ones through
 * a pool in that store. GetTemporary takes a match out of the pool or creates one, and
 * ReleaseTemporary puts it back for the next request. The active target is kept in the store too.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Engine {

RenderTexture* RenderTexture::Create(int width, int height, int depth) {
    auto texture = std::unique_ptr<RenderTexture>(new RenderTexture());
    texture->m_width = std::max(1, width);
    texture->m_height = std::max(1, height);
    texture->m_depth = std::max(0, depth);
    texture->SetName("RenderTexture " + std::to_string(texture->m_width) + "x" + std::to_string(texture->m_height));
    return AssetStore::Current().Adopt(std::move(texture));
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth) {
    AssetStore& store = AssetStore::Current();
    // Limited just as in Create, so a request for 0 x 0 finds a pooled 1 x 1 texture.
    const int w = std::max(1, width);
    const int h = std::max(1, height);
    const int d = std::max(0, depth);
    auto it = std::find_if(store.temporaryPool.begin(), store.temporaryPool.end(), [&](const Handle<RenderTexture>& t) {
        // The handle is tested first, as a pooled texture may have been destroyed meanwhile.
        return t && t->m_width == w && t->m_height == h && t->m_depth == d;
    });
    if (it != store.temporaryPool.end()) {
        // Read before the erase, which invalidates the iterator. The texture comes back with its
        // old pixels.
        RenderTexture* reused = it->Get();
        store.temporaryPool.erase(it);
        return reused;
    }
    RenderTexture* created = Create(w, h, d);
    created->m_temporary = true;
    return created;
}

const std::vector<uint8_t>& RenderTexture::Pixels() const {
    const std::size_t size = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4;
    // The buffer is made on first reading, four zero bytes per pixel: 16 for 2 x 2.
    if (m_pixels.size() != size) m_pixels.assign(size, 0);
    return m_pixels;
}

bool RenderTexture::SetPixels(std::vector<uint8_t> rgba) {
    if (rgba.size() != static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4) return false;
    m_pixels = std::move(rgba);
    return true;
}

RenderTexture* RenderTexture::Active() { return AssetStore::Current().activeTarget.Get(); }

void RenderTexture::SetActive(RenderTexture* texture) { AssetStore::Current().activeTarget = texture; }

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    if (!texture || !texture->m_temporary || !texture->Store()) return;
    auto& pool = texture->Store()->temporaryPool;
    // A second release is ignored; otherwise two requests could receive the same texture.
    if (std::find(pool.begin(), pool.end(), texture) == pool.end()) pool.emplace_back(texture);
}

}  // namespace Engine
