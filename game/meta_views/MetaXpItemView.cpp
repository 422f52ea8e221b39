/*
 * Draws an experience item's tile in two steps: binding sets what belongs to the item itself, such
 * as icon, name and gain, and a change sets what depends on the count held. The label colours read
 * at initialisation are the ones that later steps return to, so initialisation has to come first.
 * The grey-out follows the count and is switched off on reset and destruction.
 */
#include "game/meta_views/MetaXpItemView.h"

#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaViewText.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/progression/MetaConsts.h"
#include "framework/utils/NumberFormat.h"

using Utils::Helpers;

void MetaXpItemView::OnInitialize() {
    MetaTypedView::OnInitialize();
    // Read before the view recolours anything; later the label may already hold the rarity's
    // colour or the zero colour.
    if (m_NameText) m_NameTextDefaultColor = m_NameText->GetColor();
    if (m_GainText) m_GainTextDefaultColor = m_GainText->GetColor();
}

void MetaXpItemView::OnObjectChanged() {
    MetaTypedView::OnObjectChanged();
    const MetaXpItem* item = GetObject();
    if (!item) return;
    Helpers::SetImage(m_IconImage, MetaViewText::ItemIcon(item));
    Helpers::SetText(m_NameText, MetaViewTexts::Display(item->displayName));
    if (m_GainText)
        Helpers::SetText(m_GainText, m_GainTextFormat.Empty() ? VL::Utils::NumberFormat::Count(item->Gain)
                                                              : MetaViewText::ResolveWithObject(m_GainTextFormat, *item));
    Helpers::SetActiveIndex(m_Rarities, true, static_cast<int>(item->rarity), MetaConsts::RarityCount);
}

void MetaXpItemView::OnChanged() {
    MetaTypedView::OnChanged();
    const MetaXpItem* item = GetObject();
    if (!item) return;
    Helpers::SetText(m_CountText, VL::Utils::NumberFormat::Count(item->count()));
    // A count of 0 or less is treated as none held, a count of 1 gives the normal look.
    const bool zero = item->count() <= 0;
    if (zero) {
        Helpers::SetTextColor(m_NameText, m_ZeroEffectTextColor);
        Helpers::SetTextColor(m_GainText, m_ZeroEffectTextColor);
    } else {
        // Both colours are written again on this path too, so a tile whose count rises from 0 to 1
        // loses the zero colour.
        Helpers::SetTextColor(m_NameText, m_NameTextRarityColor ? item->RarityColor() : m_NameTextDefaultColor);
        Helpers::SetTextColor(m_GainText, m_GainTextDefaultColor);
    }
    Helpers::SetActive(m_ZeroGroup, zero);
    Helpers::SetActive(m_NonZeroGroup, !zero);
    SetZeroEffect(zero);
}

void MetaXpItemView::OnObjectReset() {
    MetaTypedView::OnObjectReset();
    // Takes off the last item's picture, colours and grey-out, so that a tile used again does not
    // start with them.
    Helpers::SetImage(m_IconImage, nullptr);
    Helpers::SetTextColor(m_NameText, m_NameTextDefaultColor);
    Helpers::SetTextColor(m_GainText, m_GainTextDefaultColor);
    SetZeroEffect(false);
}

void MetaXpItemView::OnDestroy() {
    SetZeroEffect(false);
    MetaTypedView::OnDestroy();
}
