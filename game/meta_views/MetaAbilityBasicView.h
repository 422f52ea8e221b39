#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_views/MetaTypedViews.h"
#include "framework/utils/GraphicMaterialHelper.h"

class MetaAbility;
namespace Engine {
class GameObject;
class Graphic;
class Image;
class RichTextLabel;
}  // namespace Engine

// One ability in full: icon, name, coloured type word, description, level and the car tier
// it unlocks at; the unlocked, locked and maximum-level groups against the player level cap;
// and the lock effect graphics greyed while the ability is locked.
class MetaAbilityBasicView : public MetaAbilityView {
public:
    Engine::Handle<Engine::Image> m_IconImage;
    Engine::Handle<Engine::RichTextLabel> m_NameText;
    Engine::Handle<Engine::RichTextLabel> m_DescText;
    Engine::Handle<Engine::RichTextLabel> m_TypeText;
    // Empty: the coloured type word; else resolved with this view's keys ("Type" first).
    VL::LocaleSystem::LocaleString m_TypeTextFormat;
    Engine::Color m_TypeTextTypeColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Handle<Engine::RichTextLabel> m_LevelText;
    VL::LocaleSystem::LocaleString m_LevelTextFormat;
    std::vector<Engine::Handle<Engine::GameObject>> m_UnlockedGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_LockedGroup;
    std::vector<Engine::Handle<Engine::Graphic>> m_LockEffect;
    Engine::Handle<Engine::RichTextLabel> m_LockText;
    VL::LocaleSystem::LocaleString m_LockTextFormat;
    std::vector<Engine::Handle<Engine::GameObject>> m_maxLevelGroup;
    Engine::Handle<Engine::RichTextLabel> m_maxLevelText;

    MetaAbilityBasicView() = default;
    // A copy starts without a grey-out of its own.
    MetaAbilityBasicView(const MetaAbilityBasicView& other);

    // "Type" (any letter case): the type word in its colour, closed; other keys the ability's.
    std::optional<std::string> ResolveKeyOverride(const std::string& key) const;
    bool LockEffectOn() const { return m_LockEffectHelper != nullptr; }

    void OnDestroy() override;

protected:
    void OnObjectChanged() override;
    void OnChanged() override;
    void OnObjectReset() override;

private:
    void SetLockEffect(bool on);

    std::unique_ptr<VL::Utils::GraphicMaterialHelper> m_LockEffectHelper;
};
