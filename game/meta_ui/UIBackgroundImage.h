#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

// Shows the background camera's snapshot of the 3D scene in the image on its object while it
// is enabled: it registers with the scene's UIBackgroundCamera when enabled and leaves (and
// clears its image) when disabled. In a scene without a background camera it shows nothing.
class UIBackgroundImage : public Engine::Component {
public:
    // Sprites made here have their pivot in the centre and 100 pixels per unit.
    static constexpr float PixelsPerUnit = 100.0f;

    UIBackgroundImage() = default;
    // A copy shows nothing until the camera hands it a snapshot.
    UIBackgroundImage(const UIBackgroundImage& other) : Engine::Component(other) {}

    // Drops the sprite shown; with a texture, shows a sprite over all of it.
    void SetTexture(Engine::Texture2D* texture);
    Engine::Image* image() const { return m_Image.Get(); }
    const Engine::Sprite* CurrentSprite() const { return m_CurrentSprite.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Handle<Engine::Image> m_Image;
    std::unique_ptr<Engine::Sprite> m_CurrentSprite;
};
