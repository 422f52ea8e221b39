/*
 * Computes the bound car's stats and growth, then writes them to labels through two tables that
 * pair a label with a stat. Draw does all the work, and the two handlers only decide when it runs.
 * Adding a stat to the display takes a label and a row in the matching table.
 */
#include "game/meta_views/MetaCarStatsView.h"

#include <utility>

#include "engine/ui/RichTextLabel.h"
#include "framework/utils/Helpers.h"
#include "game/progression/CarStat.h"
#include "game/progression/MetaCar.h"

void MetaCarStatsView::OnObjectChanged() {
    MetaCarView::OnObjectChanged();
    Draw();
}

void MetaCarStatsView::OnChanged() {
    MetaCarView::OnChanged();
    if (m_RedrawOnChange) Draw();
}

void MetaCarStatsView::Draw() {
    const MetaCar* car = GetObject();
    if (!car) return;
    // The empty options leave the car's own level, stars and tier in force, and true includes its
    // installed parts.
    const MetaCarStatsValue stats = car->CalculateStatsValue(std::nullopt, std::nullopt, std::nullopt, true);
    // Growth depends on the star level, so the current one is passed.
    const MetaCarStatsValue growth = car->CalculateStatsGrowthFromLevel(car->starLevel());
    const std::pair<const Label*, CarStat> shown[] = {
        {&m_PhysDmg, CarStat::PhysDmg},
        {&m_SpecDmg, CarStat::SpecDmg},
        {&m_Armor, CarStat::Armor},
        {&m_Resistance, CarStat::Resistance},
        {&m_Health, CarStat::Health},
        {&m_CritChance, CarStat::CritChance},
        {&m_CritDmg, CarStat::CritDmg},
        {&m_ArmorPenetration, CarStat::ArmorPenetration},
        {&m_ResistPenetration, CarStat::ResistPenetration},
        {&m_PhysAccu, CarStat::PhysAccu},
        {&m_SpecAccu, CarStat::SpecAccu},
        {&m_CritAvoidance, CarStat::CritAvoidance},
        {&m_EvasionChance, CarStat::EvasionChance},
        {&m_DeflectionChance, CarStat::DeflectionChance},
    };
    for (const auto& [label, stat] : shown) VL::Utils::Helpers::SetText(*label, CarStatExtensions::AsString(stat, stats[stat]));
    // The same stats appear again with other labels: here the value is read from growth, above
    // from the totals.
    const std::pair<const Label*, CarStat> grown[] = {
        {&m_PhysDmgGrowth, CarStat::PhysDmg},
        {&m_SpecDmgGrowth, CarStat::SpecDmg},
        {&m_ArmorGrowth, CarStat::Armor},
        {&m_ResistanceGrowth, CarStat::Resistance},
        {&m_HealthGrowth, CarStat::Health},
    };
    for (const auto& [label, stat] : grown) VL::Utils::Helpers::SetText(*label, CarStatExtensions::AsString(stat, growth[stat]));
}
