#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/meta_system/MetaView.h"
#include "framework/utils/GraphicMaterials.h"

class MetaAvatar;

// One tile of the avatar chooser: the avatar's picture, greyed through its own copy of the
// image's material while the avatar is locked (set when the avatar is bound). It shows only an
// avatar: binding anything else, or nothing, is refused and the shown avatar stays.
class MetaAvatarView : public VL::MetaSystem::MetaView {
public:
    // The image material's float that draws the locked look.
    static constexpr const char* EffectAmountProperty = VL::Utils::GraphicMaterials::EffectAmountProperty;

    MetaAvatarView() = default;
    MetaAvatarView(const MetaAvatarView&) = default;

    Engine::Handle<Engine::Button> m_InteractButton;
    Engine::Handle<Engine::Image> m_AvatarImage;
    bool m_EffectOnLocked = true;
    // A tap on the tile; cleared when the tile is unbound, so a tile taken again from a
    // container's cache never calls an old handler.
    Engine::Event<> OnClick;

    // The picture the avatar's `sprite` names (a car's portrait or a described sprite), or null.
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

// What an image that shows the player's avatar (the header badge, the profile) shows while no
// avatar, or one without a picture, is chosen: its sprite and colour as its template made them.
// An avatar's picture is drawn untinted, so that a default tinted to match the interface does
// not colour it.
struct AvatarDefaultPicture {
    const Engine::Sprite* sprite = nullptr;
    Engine::Color color = Engine::Color::White();
    bool remembered = false;

    // Takes the image's sprite and colour, the first time only.
    void Remember(const Engine::Image* image);
    // The avatar's picture in the image, or this default without one.
    void Show(Engine::Image* image, const MetaAvatar* avatar) const;
};
