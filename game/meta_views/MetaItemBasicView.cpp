/*
 * Fills an item tile in two steps: OnObjectChanged draws the icon, name, type and rarity, and
 * OnChanged draws the count, which can change while the same item stays bound. Each value is
 * coloured first and then placed in its format, or shown alone when the format is empty.
 */
#include "game/meta_views/MetaItemBasicView.h"

#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaViewText.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/progression/MetaConsts.h"

using Utils::Helpers;

void MetaItemBasicView::OnObjectChanged() {
    MetaItemView::OnObjectChanged();
    const MetaItem* item = GetObject();
    if (!item) return;
    Helpers::SetImage(m_IconImage, MetaViewText::ItemIcon(item));
    Helpers::SetText(m_NameText, MetaViewTexts::Display(item->displayName));
    if (m_TypeText) {
        // Closed in both forms, so that the rest of a label is never coloured or shown as markup.
        const std::string type = MetaViewText::Colored(m_TypeTextTypeColor, item->TypeText());
        Helpers::SetText(m_TypeText, m_TypeTextFormat.Empty() ? type : MetaViewText::ResolveWith(m_TypeTextFormat, *this, "Type", type));
    }
    // The rarity's number picks the marker, so m_Rarities must follow the enum's order.
    Helpers::SetActiveIndex(m_Rarities, true, static_cast<int>(item->rarity), MetaConsts::RarityCount);
}

void MetaItemBasicView::OnChanged() {
    MetaItemView::OnChanged();
    const MetaItem* item = GetObject();
    if (!item || !m_CountText) return;
    const int32_t count = item->count();
    const std::string colored =
        count <= 0 ? MetaViewText::Tagged(MetaConsts::RequiredColorTag(), count) : MetaViewText::Colored(m_CountTextCountColor, count);
    Helpers::SetText(m_CountText, m_CountTextFormat.Empty() ? colored : MetaViewText::ResolveWith(m_CountTextFormat, *this, "Count", colored));
}
