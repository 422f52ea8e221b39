#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_views/MetaTypedViews.h"

class MetaAbility;
namespace Engine {
class Button;
class GameObject;
class RichTextLabel;
}  // namespace Engine

// The next level of one ability: the current and next level, the car level the next one
// needs (an ability never passes its car's level), the gold price and the upgrade button.
class MetaAbilityUpgradeView : public MetaAbilityView {
public:
    Engine::Handle<Engine::RichTextLabel> m_LevelFromText;
    Engine::Handle<Engine::RichTextLabel> m_LevelToText;
    VL::LocaleSystem::LocaleString m_LevelFormat;
    Engine::Handle<Engine::Button> m_UpgradeButton;
    Engine::Handle<Engine::RichTextLabel> m_UpgradeCostText;
    Engine::Handle<Engine::RichTextLabel> m_UnitLevelRequiredText;
    VL::LocaleSystem::LocaleString m_UnitLevelRequiredFormat;
    std::vector<Engine::Handle<Engine::GameObject>> m_UpgradePossibleGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_UpgradeImpossibleGroup;

    // "Level" (any letter case): the next level; other keys the ability's.
    std::optional<std::string> ResolveKeyOverride(const std::string& key) const;
    // Raises the bound ability one level for gold. An upgrade the ability does not allow (it is
    // locked, or at its car's level) or that has no price does nothing, so the player is never
    // sent to buy gold for it; too little gold opens the missing-resources window for the price.
    void OnUpgradeClick();


protected:
    void OnInitialize() override;
    void OnChanged() override;
};
