/*
 * Holds the rules for reading and showing a car stat: its name, whether it is a rating or a
 * percentage, the limits of its value and its display text. The rules lean on the numeric order of
 * the enum, where the ratings follow CritDmg. The caps are only returned here; applying them is
 * left to the caller.
 */
#include "game/progression/CarStat.h"

#include <limits>

#include "framework/meta_system/MetaType.h"
#include "framework/utils/Helpers.h"

const VL::MetaSystem::MetaEnumInfo& DescribeEnum(CarStat) {
    // Repeats the names and numbers of the enum by hand, so a stat added there needs an entry here
    // and a higher Count.
    static const VL::MetaSystem::MetaEnumInfo info{"CarStat",
                                                   {{"Health", 0},
                                                    {"PhysDmg", 1},
                                                    {"SpecDmg", 2},
                                                    {"CritDmg", 3},
                                                    {"Armor", 4},
                                                    {"Resistance", 5},
                                                    {"CritChance", 6},
                                                    {"ArmorPenetration", 7},
                                                    {"ResistPenetration", 8},
                                                    {"PhysAccu", 9},
                                                    {"SpecAccu", 10},
                                                    {"CritAvoidance", 11},
                                                    {"EvasionChance", 12},
                                                    {"DeflectionChance", 13}}};
    return info;
}

// Tests only the number, so a stat added after CritDmg becomes a rating without a change here.
bool CarStatExtensions::IsRating(CarStat stat) { return static_cast<int32_t>(stat) > static_cast<int32_t>(CarStat::CritDmg); }

bool CarStatExtensions::IsPercent(CarStat stat) { return stat == CarStat::CritDmg; }

float CarStatExtensions::MaxCap(CarStat stat) {
    switch (stat) {
        case CarStat::CritDmg: return 4.0f;
        case CarStat::CritChance: return 0.5f;
        case CarStat::Armor:
        case CarStat::Resistance:
        case CarStat::ArmorPenetration:
        case CarStat::ResistPenetration:
        case CarStat::PhysAccu:
        case CarStat::SpecAccu:
        case CarStat::CritAvoidance:
        case CarStat::EvasionChance:
        case CarStat::DeflectionChance: return 0.75f;
        // A new rating without its own case would land here and have no cap.
        default: return std::numeric_limits<float>::max();
    }
}

float CarStatExtensions::MinCap(CarStat stat) {
    switch (stat) {
        case CarStat::CritChance: return 0.05f;
        case CarStat::CritDmg: return 1.5f;
        // Uses lowest() because min() of a float is the smallest positive normal value and would
        // act as a floor just above zero.
        default: return std::numeric_limits<float>::lowest();
    }
}

std::string CarStatExtensions::AsString(CarStat stat, float value) {
    // CritDmg is held as a factor, so 1.5 is formatted as 150 before the sign is added.
    if (IsPercent(stat)) return VL::Utils::Helpers::ToPrettyString(value * 100.0f) + "%";
    return VL::Utils::Helpers::ToPrettyString(value);
}
