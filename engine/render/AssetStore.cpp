/*
 * Implements ownership of run-time assets: the store holds them in order of adoption, and
 * destroying an asset leads back to Free on its store.
 */
#include "engine/render/AssetStore.h"

#include <algorithm>

#include "engine/render/RenderTexture.h"

namespace Engine {

AssetStore::~AssetStore() {
    // Freed newest first, so that nothing outlives what it was made from.
    while (!m_assets.empty()) {
        std::unique_ptr<RenderAsset> last = std::move(m_assets.back());
        m_assets.pop_back();
        last.reset();
    }
}

AssetStore& AssetStore::Current() {
    if (RenderAssets* service = RenderAssets::Get()) return service->store;
    static AssetStore processStore;
    return processStore;
}

void RenderAsset::DestroySelfNow() {
    // The store is null for an asset that was never adopted, including a fresh copy, as copying
    // does not carry it over. Free deletes this object, so no member may be touched afterwards.
    if (m_store) m_store->Free(this);
}

std::vector<RenderAsset*> AssetStore::AdoptedSince(std::size_t count) const {
    std::vector<RenderAsset*> adopted;
    // The clamp gives an empty result when assets were freed and the store now holds fewer than
    // count.
    for (std::size_t i = std::min(count, m_assets.size()); i < m_assets.size(); ++i) adopted.push_back(m_assets[i].get());
    return adopted;
}

void AssetStore::Free(const Object* asset) {
    auto it = std::find_if(m_assets.begin(), m_assets.end(),
                           [asset](const std::unique_ptr<RenderAsset>& owned) { return owned.get() == asset; });
    if (it == m_assets.end()) return;
    // Taken out of the list first, so that the list is consistent while the destructor runs, and
    // destroyed last, after the pool has dropped its handles to it.
    std::unique_ptr<RenderAsset> freed = std::move(*it);
    m_assets.erase(it);
    std::erase_if(temporaryPool, [asset](const Handle<RenderTexture>& t) { return t.GetObject() == asset; });
    freed.reset();
}

}  // namespace Engine
