/*
 * Keeps the table of sprites by name and fills it from JSON descriptions on demand. Load and
 * LoadIfDescribed share LoadDescribed, which answers from the table if it can, and otherwise reads
 * and checks the whole description before it registers anything. A damaged description therefore
 * leaves no half-filled entry behind.
 */
#include "engine/ui/Sprite.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneChanges.h"
#include "engine/io/Resources.h"

namespace Engine {

// The table is built on the first call, so it is ready even for a sprite registered during static
// initialisation.
std::unordered_map<std::string, std::unique_ptr<Sprite>>& SpriteRegistry::Table() {
    static std::unordered_map<std::string, std::unique_ptr<Sprite>> table;
    return table;
}

const Sprite* SpriteRegistry::Register(const Sprite& sprite) {
    // A new name gets a null slot here, which tells a first registration from a repeat. A repeat
    // assigns into the existing object, so its address stays the same and holders cannot notice
    // the change by comparing pointers; hence the mark.
    auto& slot = Table()[sprite.name];
    if (slot) {
        // Every image showing the old sprite now shows this one.
        SceneChanges::Mark();
        *slot = sprite;
    } else
        slot = std::make_unique<Sprite>(sprite);
    return slot.get();
}

const Sprite* SpriteRegistry::Find(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second.get();
}

namespace {
// An absent key counts as success and leaves the caller's defaults in out. A wrong type, a wrong
// length or a non-number gives false, possibly after some elements were written, so out must not
// be used then.
bool ReadFloats(const nlohmann::json& j, const char* key, float* out, std::size_t count) {
    if (!j.contains(key)) return true;
    const auto& a = j.at(key);
    if (!a.is_array() || a.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!a[i].is_number()) return false;
        out[i] = a[i].get<float>();
    }
    return true;
}

// Load and LoadIfDescribed: one read of the description; `missingIsError` tells whether a name
// without one is logged.
const Sprite* LoadDescribed(const std::string& name, bool missingIsError) {
    // A sprite registered from code thus takes precedence over a description of the same name.
    if (const Sprite* found = SpriteRegistry::Find(name)) return found;
    nlohmann::json j;
    const ResourceStatus status = Resources::TryLoadJson("Sprites/" + name, j);
    // Only the Missing status depends on the flag; other failures return null without a message
    // from here.
    if (status == ResourceStatus::Missing && missingIsError) Log::Error("Sprite '" + name + "' not found");
    if (status != ResourceStatus::Loaded) return nullptr;
    Sprite sprite;
    sprite.name = name;
    float size[2] = {0.0f, 0.0f};
    float border[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // The order matters: size is tested with contains because ReadFloats accepts an absent key,
    // and its numbers are compared only after they were read.
    bool ok = j.is_object() && j.contains("size") && ReadFloats(j, "size", size, 2) && size[0] > 0.0f &&
              size[1] > 0.0f && ReadFloats(j, "border", border, 4) && ReadFloats(j, "uv", uv, 4);
    if (ok && j.contains("pixelsPerUnit")) {
        ok = j["pixelsPerUnit"].is_number() && j["pixelsPerUnit"].get<float>() > 0.0f;
        if (ok) sprite.pixelsPerUnit = j["pixelsPerUnit"].get<float>();
    }
    if (ok && j.contains("texture")) {
        ok = j["texture"].is_string();
        if (ok) sprite.texture = j["texture"].get<std::string>();
    }
    // Read after "texture", so the icon wins when both are given.
    if (ok && j.contains("icon")) {
        // An icon of an icon set, "<set>:<icon>", which the window draws at the size it is drawn.
        ok = j["icon"].is_string() && j["icon"].get<std::string>().find(':') != std::string::npos;
        if (ok) sprite.texture = j["icon"].get<std::string>();
    }
    if (!ok) {
        Log::Error("Sprite '" + name + "' has a damaged description");
        return nullptr;
    }
    sprite.size = Vector2(size[0], size[1]);
    sprite.border = Vector4(border[0], border[1], border[2], border[3]);
    sprite.uv = Vector4(uv[0], uv[1], uv[2], uv[3]);
    return SpriteRegistry::Register(sprite);
}

}  // namespace

const Sprite* SpriteRegistry::Load(const std::string& name) { return LoadDescribed(name, true); }

const Sprite* SpriteRegistry::LoadIfDescribed(const std::string& name) { return LoadDescribed(name, false); }

}  // namespace Engine
