/*
 * Shows how many of the bound item are held, coloured by whether that reaches the required count.
 */
#include "game/meta_views/MetaItemRequiredCountView.h"

#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaViewText.h"
#include "game/progression/MetaConsts.h"

using Utils::Helpers;

void MetaItemRequiredCountView::OnChanged() {
    MetaItemView::OnChanged();
    const MetaItem* item = GetObject();
    if (!item || !m_CountText) return;
    const int32_t required = GetProperty<int32_t>(RequiredCountProperty);
    const int32_t count = item->count();
    const std::string colored =
        MetaViewText::Tagged(count < required ? MetaConsts::RequiredColorTag() : MetaConsts::IncreaseColorTag(), count);
    Helpers::SetText(m_CountText, m_CountTextFormat.Empty() ? colored : MetaViewText::ResolveWith(m_CountTextFormat, *this, "Count", colored));
}
