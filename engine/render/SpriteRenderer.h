#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Renderer.h"

namespace Engine {

// A sprite drawn in the object's x-y plane, centred on the object: the sprite by name (""
// draws nothing), its size in local units, a tint colour and mirroring.
class SpriteRenderer : public Renderer {
public:
    const std::string& Sprite() const { return m_sprite; }
    void SetSprite(std::string spriteName) { m_sprite = std::move(spriteName); }
    Vector2 Size() const { return m_size; }
    void SetSize(Vector2 size) { m_size = size; }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    bool FlipX() const { return m_flipX; }
    void SetFlipX(bool flip) { m_flipX = flip; }
    bool FlipY() const { return m_flipY; }
    void SetFlipY(bool flip) { m_flipY = flip; }

    // The sprite's rectangle carried into world space; flat along the object's z.
    Engine::Bounds GetBounds() const override;

private:
    std::string m_sprite;
    Vector2 m_size{1.0f, 1.0f};
    Color m_color = Color::White();
    bool m_flipX = false;
    bool m_flipY = false;
};

}  // namespace Engine
