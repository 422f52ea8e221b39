/*
 * Fills the labels in two passes: OnObjectChanged writes what depends on which ability is bound,
 * while OnChanged rewrites the description, level, groups and lock effect from the ability's
 * current state. Label formats take their keys from the ability, with the type word coloured by
 * this view. The grey-out lives in a helper that exists only while the effect is on, and both
 * unbinding and destruction release it.
 */
#include "game/meta_views/MetaAbilityBasicView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/utils/Extensions.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaBalance.h"

using VL::Utils::Helpers;

// Fields are copied one by one because the helper is a unique_ptr and must stay with the original;
// a field added to the class has to be added here too, or copies get its default.
MetaAbilityBasicView::MetaAbilityBasicView(const MetaAbilityBasicView& other)
    : MetaAbilityView(other),
      m_IconImage(other.m_IconImage),
      m_NameText(other.m_NameText),
      m_DescText(other.m_DescText),
      m_TypeText(other.m_TypeText),
      m_TypeTextFormat(other.m_TypeTextFormat),
      m_TypeTextTypeColor(other.m_TypeTextTypeColor),
      m_LevelText(other.m_LevelText),
      m_LevelTextFormat(other.m_LevelTextFormat),
      m_UnlockedGroup(other.m_UnlockedGroup),
      m_LockedGroup(other.m_LockedGroup),
      m_LockEffect(other.m_LockEffect),
      m_LockText(other.m_LockText),
      m_LockTextFormat(other.m_LockTextFormat),
      m_maxLevelGroup(other.m_maxLevelGroup),
      m_maxLevelText(other.m_maxLevelText) {}

std::optional<std::string> MetaAbilityBasicView::ResolveKeyOverride(const std::string& key) const {
    const MetaAbility* ability = GetObject();
    if (!ability) return std::nullopt;
    // This check comes before the ability's own lookup, so the coloured word wins over any "Type"
    // key the ability may have.
    if (VL::Utils::Extensions::EqualsIgnoreCase(key, "Type"))
        return Helpers::ColorTag(m_TypeTextTypeColor) + ability->TypeText() + std::string(Helpers::ColorCloseTag);
    return ability->ResolveKey(key);
}

void MetaAbilityBasicView::OnObjectChanged() {
    MetaAbilityView::OnObjectChanged();
    const MetaAbility* ability = GetObject();
    if (!ability) return;
    if (Engine::Image* icon = m_IconImage.Get()) icon->SetSprite(ability->displayIcon);
    Helpers::SetText(m_NameText, MetaViewTexts::Display(ability->displayName));
    // Dereferencing the result for "Type" is sound here because the ability was checked above, and
    // that key then always yields a value.
    if (m_TypeText) {
        // The colour tag is closed here too, so that what follows the type word keeps its colour.
        const std::string text = m_TypeTextFormat.Empty()
                                     ? *ResolveKeyOverride("Type")
                                     : m_TypeTextFormat.Resolve([this](const std::string& key) { return ResolveKeyOverride(key); });
        Helpers::SetText(m_TypeText, text);
    }
    if (m_LockText) {
        // The keys go straight to the ability here, so "Type" in this format does not get the
        // view's colour tag. An empty format shows the bare tier number.
        const std::string text = m_LockTextFormat.Empty()
                                     ? std::to_string(ability->unlocksAtTier)
                                     : m_LockTextFormat.Resolve([ability](const std::string& key) { return ability->ResolveKey(key); });
        Helpers::SetText(m_LockText, text);
    }
}

void MetaAbilityBasicView::OnChanged() {
    MetaAbilityView::OnChanged();
    const MetaAbility* ability = GetObject();
    if (!ability) return;
    const bool unlocked = ability->unlocked();
    // Without an initialised balance the cap is 0, so an ability of level 0 or more counts as
    // having reached it.
    const int32_t cap = MetaBalance::Initialized() ? MetaBalance::Instance()->playerLvlCap : 0;
    Helpers::SetText(m_DescText, ability->DescText());
    // The text is worked out once and given to both labels, since the normal and maximum-level
    // groups can each have their own.
    if (m_LevelText || m_maxLevelText) {
        const std::string level =
            m_LevelTextFormat.Empty() ? std::to_string(ability->level())
                                      : m_LevelTextFormat.Resolve([ability](const std::string& key) { return ability->ResolveKey(key); });
        Helpers::SetText(m_LevelText, level);
        Helpers::SetText(m_maxLevelText, level);
    }
    // With a cap of 10, an unlocked ability shows the unlocked group at level 9 and the
    // maximum-level group at level 10.
    const bool belowCap = ability->level() < cap;
    Helpers::SetActive(m_UnlockedGroup, unlocked && belowCap);
    Helpers::SetActive(m_LockedGroup, !unlocked && belowCap);
    Helpers::SetActive(m_maxLevelGroup, unlocked && !belowCap);
    SetLockEffect(!unlocked);
}

void MetaAbilityBasicView::OnObjectReset() {
    // The effect is taken off on unbinding so that the graphics do not stay grey while no ability
    // is bound.
    MetaAbilityView::OnObjectReset();
    SetLockEffect(false);
}

void MetaAbilityBasicView::OnDestroy() { SetLockEffect(false); }

void MetaAbilityBasicView::SetLockEffect(bool on) {
    // Asking for the state already in force does nothing, so OnChanged can call this on every
    // refresh without stacking a second helper on the same graphics.
    if (on && !m_LockEffectHelper) {
        m_LockEffectHelper = std::make_unique<VL::Utils::GraphicMaterialHelper>();
        for (const auto& graphic : m_LockEffect)
            if (Engine::Graphic* g = graphic.Get()) m_LockEffectHelper->Add(g);
        m_LockEffectHelper->SetFloat(std::string(Helpers::GrayscaleAmountProperty), 1.0f);
    } else if (!on && m_LockEffectHelper) {
        // Reset has to come before the release, while the helper still exists to put the graphics
        // back.
        m_LockEffectHelper->Reset();
        m_LockEffectHelper.reset();
    }
}
