/*
 * Draws one avatar tile and holds the fallback picture for other images that show an avatar.
 * Binding sets the grey amount, a change sets the sprite, and unbinding clears the image and the
 * click handlers.
 */
#include "game/meta_views/MetaAvatarView.h"

#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaCarIcon.h"
#include "game/progression/MetaPlayer.h"

using Utils::Helpers;

const Engine::Sprite* MetaAvatarView::SpriteOf(const MetaAvatar& avatar) {
    return MetaPicture(avatar.sprite);
}

MetaAvatar* MetaAvatarView::GetObject() const { return dynamic_cast<MetaAvatar*>(MetaView::GetObject()); }

bool MetaAvatarView::AcceptsObject(VL::MetaSystem::MetaObject* value) {
    // A dynamic_cast of null gives null, so an empty value is refused by the same test as an
    // object of another type.
    return MetaView::AcceptsObject(value) && dynamic_cast<MetaAvatar*>(value) != nullptr;
}

void MetaAvatarView::OnEnable() {
    // The tile greys its own copy, so that one locked tile does not grey the others.
    Helpers::SetImageMaterialInstance(m_AvatarImage);
}

void MetaAvatarView::OnDisable() { Helpers::DestroyImageMaterialInstance(m_AvatarImage, "Instance"); }

void MetaAvatarView::OnInitialize() {
    if (Engine::Button* button = m_InteractButton.Get()) button->OnClick().Add(this, &MetaAvatarView::Click);
}

void MetaAvatarView::OnObjectChanged() {
    const MetaAvatar* avatar = GetObject();
    if (!avatar || !m_EffectOnLocked) return;
    // Also when the image was set after the tile was enabled: never grey a shared material.
    Helpers::SetImageMaterialInstance(m_AvatarImage);
    Helpers::SetImageMaterialFloat(m_AvatarImage, EffectAmountProperty, avatar->unlocked() ? 0.0f : 1.0f);
}

void MetaAvatarView::OnObjectReset() {
    Helpers::SetImage(m_AvatarImage, nullptr);
    OnClick.RemoveAll();
}

void MetaAvatarView::OnChanged() {
    if (const MetaAvatar* avatar = GetObject()) Helpers::SetImage(m_AvatarImage, SpriteOf(*avatar));
}

void AvatarDefaultPicture::Remember(const Engine::Image* image) {
    // Show overwrites the image's sprite and colour, so a second reading could take an avatar's
    // picture for the default.
    if (remembered) return;
    remembered = true;
    if (!image) return;
    sprite = image->GetSprite();
    color = image->GetColor();
}

void AvatarDefaultPicture::Show(Engine::Image* image, const MetaAvatar* avatar) const {
    if (!image) return;
    const Engine::Sprite* picture = avatar ? MetaAvatarView::SpriteOf(*avatar) : nullptr;
    // Sprite and colour follow the same test, so an avatar without a picture gets the default
    // sprite with its own tint, not white.
    image->SetSprite(picture ? picture : sprite);
    image->SetColor(picture ? Engine::Color::White() : color);
}
