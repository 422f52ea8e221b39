/*
 * Builds a part's stat rows and switches between the crafted and found groups when a part is
 * bound.
 */
#include "game/meta_views/MetaPartItemBasicView.h"

#include "framework/utils/Helpers.h"

using Utils::Helpers;
using VL::MetaSystem::MetaLink;

void MetaPartItemBasicView::OnObjectChanged() {
    MetaPartItemView::OnObjectChanged();
    const MetaPartItem* item = GetObject();
    if (!item) return;
    if (m_StatsContainer && m_StatsTemplate) {
        std::vector<MetaLink> links;
        for (std::size_t i = 0; i < item->stats.size(); ++i) {
            // The two lists are paired by index and may differ in length: with three stats and two
            // values, the third row gets 0.
            const float value = i < item->statValues.size() ? item->statValues[i] : 0.0f;
            links.emplace_back(item->stats[i].Get(), "value", VL::MetaSystem::MetaValue(value));
        }
        m_StatsContainer->Assign(links, m_StatsTemplate.Get());
    }
    Helpers::SetActive(m_CraftableGroup, item->craftable);
    Helpers::SetActive(m_FindableGroup, !item->craftable);
}
