#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Vector4.h"
#include "engine/core/TrackedService.h"
#include "engine/render/ShaderProperty.h"

namespace Engine {

class AssetStore;
class RenderTexture;

// One baked light map: its textures by name ("" for none).
struct LightmapData {
    std::string lightmapColor;
    std::string lightmapDir;
    std::string shadowMask;
};

// An asset owned by an AssetStore: destroying it (Object::Destroy) frees it from that store.
class RenderAsset : public Object {
public:
    RenderAsset() = default;
    RenderAsset(const RenderAsset& other) : Object(other) {}
    RenderAsset& operator=(const RenderAsset&) = delete;

protected:
    void DestroySelfNow() override;
    AssetStore* Store() const { return m_store; }

private:
    friend class AssetStore;
    AssetStore* m_store = nullptr;
};

// Owns the render assets made at run time (materials, render textures) and keeps the
// program-wide render tables (sprite atlases, global shader values). The current runtime has
// one, which frees everything when the runtime ends; without a runtime a process-wide store
// stands in. An asset is freed when it is destroyed (Object::Destroy, at the end of the frame).
class AssetStore {
public:
    AssetStore() = default;
    ~AssetStore();
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    // The current runtime's store, or the process-wide one without a runtime.
    static AssetStore& Current();

    // Takes ownership and returns the asset.
    template <class T>
    T* Adopt(std::unique_ptr<T> asset) {
        T* raw = asset.get();
        static_cast<RenderAsset*>(raw)->m_store = this;
        m_assets.push_back(std::move(asset));
        return raw;
    }
    // Frees an asset of this store; nothing for one it does not own.
    void Free(const Object* asset);
    std::size_t AssetCount() const { return m_assets.size(); }
    // The assets adopted since the store held `count` (an AssetCount() taken before), oldest
    // first, so that a builder can own what it made. Valid while nothing was freed in between.
    std::vector<RenderAsset*> AdoptedSince(std::size_t count) const;

    // Sprite atlases: atlas name -> the names of its sprites, in order.
    std::map<std::string, std::vector<std::string>, std::less<>> atlases;
    // Global shader values, seen by every material that does not set its own.
    std::map<std::string, Vector4, std::less<>> globalVectors;
    std::map<std::string, float, std::less<>> globalFloats;
    // The properties each shader declares (Shader::DeclareProperties), by shader name.
    std::map<std::string, std::vector<ShaderProperty>, std::less<>> shaderProperties;
    // The scene's baked light maps, by index (see LightmapSettings).
    std::vector<LightmapData> lightmaps;
    // Released temporary render textures, ready for reuse.
    std::vector<Handle<RenderTexture>> temporaryPool;
    // The target pixel reads come from (RenderTexture::Active).
    Handle<RenderTexture> activeTarget;

private:
    std::vector<std::unique_ptr<RenderAsset>> m_assets;
};

// The runtime service that holds the current runtime's AssetStore.
class RenderAssets : public TrackedService<RenderAssets> {
public:
    AssetStore store;
};

}  // namespace Engine
