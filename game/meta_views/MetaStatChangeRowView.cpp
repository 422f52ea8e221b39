/*
 * Fills the labels of one stat row in a single call, writing the texts as they are given, without
 * formatting them or comparing previous with current.
 */
#include "game/meta_views/MetaStatChangeRowView.h"

#include "framework/utils/Helpers.h"

void MetaStatChangeRowView::Set(const std::string& statName, const std::string& statGrowthPrevious,
                                const std::string& statGrowthCurrent, const std::string& statIncrease) {
    Utils::Helpers::SetText(m_statName, statName);
    Utils::Helpers::SetText(m_statGrowthPrevious, statGrowthPrevious);
    Utils::Helpers::SetText(m_statGrowthCurrent, statGrowthCurrent);
    Utils::Helpers::SetText(m_statIncrease, statIncrease);
}
