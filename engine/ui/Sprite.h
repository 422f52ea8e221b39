#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace Engine {

// A picture for the interface: a named region of a texture with its size in pixels, a
// nine-slice border (left, bottom, right, top in pixels) and its pixels per world unit.
struct Sprite {
    std::string name;
    Vector2 size;              // pixels
    Vector4 border;            // pixels: left, bottom, right, top
    float pixelsPerUnit = 100.0f;
    std::string texture;       // texture name; empty means the sprite's own name
    Vector4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // region of the texture: uMin, vMin, uMax, vMax
    Vector2 pivot{0.5f, 0.5f};           // normalised in the sprite; interface images ignore it

    bool HasBorder() const { return border.x > 0.0f || border.y > 0.0f || border.z > 0.0f || border.w > 0.0f; }
};

// The program's sprites, by name. A registered sprite keeps its address for the whole run, so
// images may hold plain pointers to it; registering a name again updates it in place.
class SpriteRegistry {
public:
    static const Sprite* Register(const Sprite& sprite);
    // The sprite of that name, or null.
    static const Sprite* Find(const std::string& name);
    // As Find, and otherwise reads "Sprites/<name>" from the resources: a JSON object with
    // "size" [w, h] (required, positive), and optionally "border" [l, b, r, t],
    // "pixelsPerUnit" (positive), "texture" and "uv" [uMin, vMin, uMax, vMax]. A missing or
    // damaged description logs an error and gives null (and is looked for again next time).
    static const Sprite* Load(const std::string& name);
    // As Load, except that a name no description exists for is not an error: it gives null
    // quietly (the sprite may be one drawn on demand and registered later).
    static const Sprite* LoadIfDescribed(const std::string& name);

private:
    static std::unordered_map<std::string, std::unique_ptr<Sprite>>& Table();
};

}  // namespace Engine
