#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Named sheets of sprites, for the interface's inline sprite tags: each atlas lists the names
// of its sprites in order. The table belongs to the current runtime (see AssetStore).
class SpriteAtlas {
public:
    // Adds or replaces the atlas.
    static void Register(std::string atlasName, std::vector<std::string> spriteNames);
    static void Unregister(std::string_view atlasName);
    static bool Exists(std::string_view atlasName);
    // The sprite names of the atlas, empty for an unknown one.
    static std::vector<std::string> SpriteNames(std::string_view atlasName);
    // True when the atlas holds a sprite of exactly this name.
    static bool HasSprite(std::string_view atlasName, std::string_view spriteName);
    // The position of the sprite in its atlas, or -1.
    static int IndexOf(std::string_view atlasName, std::string_view spriteName);
    // Every registered atlas name, in ascending order.
    static std::vector<std::string> AtlasNames();
};

}  // namespace Engine
