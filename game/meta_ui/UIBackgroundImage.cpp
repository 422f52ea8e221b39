/*
 * Shows the background camera's snapshot in the image component on the same object. Enabling
 * registers with UIBackgroundCamera, which later hands over a texture through SetTexture;
 * disabling withdraws and clears the picture. Each texture is wrapped in a new sprite that this
 * component owns.
 */
#include "game/meta_ui/UIBackgroundImage.h"

#include "engine/core/GameObject.h"
#include "game/meta_ui/UIBackgroundCamera.h"

void UIBackgroundImage::Awake() { m_Image = GetGameObject()->GetComponent<Engine::Image>(); }

void UIBackgroundImage::OnEnable() { UIBackgroundCamera::Add(this); }

void UIBackgroundImage::OnDisable() {
    UIBackgroundCamera::Remove(this);
    SetTexture(nullptr);
}

void UIBackgroundImage::OnDestroy() { SetTexture(nullptr); }

void UIBackgroundImage::SetTexture(Engine::Texture2D* texture) {
    Engine::Image* shown = m_Image.Get();
    if (m_CurrentSprite) {
        // The image must never hold the sprite freed here.
        if (shown && shown->GetSprite() == m_CurrentSprite.get()) shown->SetSprite(static_cast<const Engine::Sprite*>(nullptr));
        m_CurrentSprite.reset();
    }
    if (shown) shown->SetSprite(static_cast<const Engine::Sprite*>(nullptr));
    if (!texture) return;
    auto sprite = std::make_unique<Engine::Sprite>();
    sprite->name = "UIBackgroundImage " + std::to_string(InstanceId());
    sprite->texture = texture->Name();
    sprite->size = Engine::Vector2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    sprite->pivot = Engine::Vector2(0.5f, 0.5f);
    sprite->pixelsPerUnit = PixelsPerUnit;
    // Ownership is stored before the raw pointer is handed to the image, which keeps the sprite
    // alive until the next SetTexture detaches and frees it.
    m_CurrentSprite = std::move(sprite);
    if (shown) shown->SetSprite(m_CurrentSprite.get());
}
