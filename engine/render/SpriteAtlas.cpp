/*
 * Keeps lists of sprite names by atlas name in a table of the current AssetStore. A sprite's index
 * is its position in the registered list, so registering an atlas again in another order changes
 * the indices.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>

#include "engine/render/AssetStore.h"

namespace Engine {

void SpriteAtlas::Register(std::string atlasName, std::vector<std::string> spriteNames) {
    AssetStore::Current().atlases.insert_or_assign(std::move(atlasName), std::move(spriteNames));
}

// Does nothing for an unknown name.
void SpriteAtlas::Unregister(std::string_view atlasName) {
    auto& atlases = AssetStore::Current().atlases;
    auto it = atlases.find(atlasName);
    if (it != atlases.end()) atlases.erase(it);
}

bool SpriteAtlas::Exists(std::string_view atlasName) { return AssetStore::Current().atlases.contains(atlasName); }

// Returns a copy, which stays valid after the atlas is replaced or unregistered.
std::vector<std::string> SpriteAtlas::SpriteNames(std::string_view atlasName) {
    const auto& atlases = AssetStore::Current().atlases;
    auto it = atlases.find(atlasName);
    return it == atlases.end() ? std::vector<std::string>() : it->second;
}

// An unknown atlas and a missing sprite both give -1. With duplicates the first counts: "b" in a,
// b, b gives 1.
int SpriteAtlas::IndexOf(std::string_view atlasName, std::string_view spriteName) {
    const auto& atlases = AssetStore::Current().atlases;
    auto it = atlases.find(atlasName);
    if (it == atlases.end()) return -1;
    auto found = std::find(it->second.begin(), it->second.end(), spriteName);
    return found == it->second.end() ? -1 : static_cast<int>(found - it->second.begin());
}

bool SpriteAtlas::HasSprite(std::string_view atlasName, std::string_view spriteName) {
    return IndexOf(atlasName, spriteName) >= 0;
}

// The order is that of walking the table; nothing is sorted here.
std::vector<std::string> SpriteAtlas::AtlasNames() {
    std::vector<std::string> names;
    for (const auto& [name, sprites] : AssetStore::Current().atlases) names.push_back(name);
    return names;
}

}  // namespace Engine
