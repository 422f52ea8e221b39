#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/meta_system/MetaView.h"

class MetaAvatar;

// One tile of the avatar chooser: the avatar's picture, greyed through its own copy of the
// image's material while the avatar is locked (set when the avatar is bound). It shows only an
// avatar: binding anything else, or nothing, is refused and the shown avatar stays.
class MetaAvatarView : public VL::MetaSystem::MetaView {
public:
    static constexpr const char* EffectAmountProperty = "_EffectAmount";

    MetaAvatarView() = default;
    MetaAvatarView(const MetaAvatarView&) = default;

    Engine::Handle<Engine::Button> m_InteractButton;
    Engine::Handle<Engine::Image> m_AvatarImage;
    bool m_EffectOnLocked = true;
    // A tap on the tile; cleared when the tile is unbound.
    Engine::Event<> OnClick;

    // The picture of an avatar: the sprite registered under the avatar's name, or null.
    static const Engine::Sprite* SpriteOf(const MetaAvatar& avatar);

    MetaAvatar* GetObject() const;
    bool AcceptsObject(VL::MetaSystem::MetaObject* value) override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnInitialize() override;
    void OnObjectChanged() override;
    void OnObjectReset() override;
    void OnChanged() override;

private:
    void Click() { OnClick.Invoke(); }
};
