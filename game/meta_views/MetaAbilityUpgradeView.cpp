/*
 * Shows what the next level of the bound ability would bring and runs the purchase. Each change
 * fills both level labels from one format, resolved once with the ability's own keys and once with
 * ResolveKeyOverride, which moves "Level" one up. A click on the button goes to OnUpgradeClick,
 * which checks permission, price and gold in that order before it raises the level.
 */
#include "game/meta_views/MetaAbilityUpgradeView.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/utils/Extensions.h"
#include "framework/utils/Helpers.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaConsts.h"
#include "game/progression/MetaResource.h"

using VL::Utils::Helpers;

void MetaAbilityUpgradeView::OnInitialize() {
    MetaAbilityView::OnInitialize();
    const Engine::Handle<MetaAbilityUpgradeView> self(this);
    // The listener keeps a handle rather than a bare pointer, so a click that finds the view gone
    // does nothing.
    Helpers::AddListenerOnClick(m_UpgradeButton, [self] {
        if (MetaAbilityUpgradeView* view = self.Get()) view->OnUpgradeClick();
    });
    const MetaConsts* consts = MetaConsts::Initialized() ? MetaConsts::Instance() : nullptr;
    Helpers::SetTextColor(m_LevelToText, consts ? consts->m_TextIncreaseColor : Engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
}

std::optional<std::string> MetaAbilityUpgradeView::ResolveKeyOverride(const std::string& key) const {
    const MetaAbility* ability = GetObject();
    if (!ability) return std::nullopt;
    if (VL::Utils::Extensions::EqualsIgnoreCase(key, "Level")) return std::to_string(ability->level() + 1);
    return ability->ResolveKey(key);
}

void MetaAbilityUpgradeView::OnChanged() {
    MetaAbilityView::OnChanged();
    const MetaAbility* ability = GetObject();
    if (!ability) return;
    const bool allowed = ability->UpgradeAllowed();
    const auto own = [ability](const std::string& key) { return ability->ResolveKey(key); };
    const auto next = [this](const std::string& key) { return ResolveKeyOverride(key); };
    const std::string nextLevel = std::to_string(ability->level() + 1);
    // At level 4 without a format the two labels read "4" and "5".
    Helpers::SetText(m_LevelFromText, m_LevelFormat.Empty() ? std::to_string(ability->level()) : m_LevelFormat.Resolve(own));
    Helpers::SetText(m_LevelToText, m_LevelFormat.Empty() ? nextLevel : m_LevelFormat.Resolve(next));
    Helpers::SetText(m_UnitLevelRequiredText,
                     m_UnitLevelRequiredFormat.Empty() ? nextLevel : m_UnitLevelRequiredFormat.Resolve(next));
    Helpers::SetText(m_UpgradeCostText, ability->UpgradeCostText());
    Helpers::SetActive(m_UpgradePossibleGroup, allowed);
    Helpers::SetActive(m_UpgradeImpossibleGroup, !allowed);
}

void MetaAbilityUpgradeView::OnUpgradeClick() {
    MetaAbility* ability = GetObject();
    if (!ability || !ability->UpgradeAllowed()) return;
    const int32_t cost = ability->UpgradeCost();
    // The largest int32 marks an ability without a price. It has to be caught before the gold
    // check, which would otherwise ask the player for 2147483647 gold.
    if (cost == std::numeric_limits<int32_t>::max()) return;
    MetaResource* gold = MetaAbility::UpgradeCostResource();
    if (gold && gold->HandleMissingResource(cost)) return;
    ability->Upgrade();
}
