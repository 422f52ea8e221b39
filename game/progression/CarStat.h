#pragma once
#include <cstdint>
#include <string>

// The fourteen combat stats of a car, in the order of the stat vector's fields. The first four
// are plain values; the rest are ratings, stored raw and read as a fraction of the opponent's
// level (MetaCarStats).
enum class CarStat : int32_t {
    Health = 0,
    PhysDmg = 1,
    SpecDmg = 2,
    CritDmg = 3,
    Armor = 4,
    Resistance = 5,
    CritChance = 6,
    ArmorPenetration = 7,
    ResistPenetration = 8,
    PhysAccu = 9,
    SpecAccu = 10,
    CritAvoidance = 11,
    EvasionChance = 12,
    DeflectionChance = 13,
};

namespace VL::MetaSystem {
struct MetaEnumInfo;
}
// Lets assets and the save file name a stat by its member name ("Armor").
const VL::MetaSystem::MetaEnumInfo& DescribeEnum(CarStat);

// What the battle and the stat views know of each stat.
class CarStatExtensions {
public:
    // The number of stats.
    static constexpr int32_t Count = 14;

    // Every value above CritDmg: Armor through DeflectionChance.
    static bool IsRating(CarStat stat);
    // CritDmg only: shown as a percentage.
    static bool IsPercent(CarStat stat);
    // The highest value a stat is read as: CritDmg 4, CritChance 0.5, every other rating 0.75;
    // Health, PhysDmg, SpecDmg and values outside 3..13 the largest float (no cap).
    static float MaxCap(CarStat stat);
    // The lowest value a stat is read as: CritChance 0.05, CritDmg 1.5, every other stat the
    // lowest float (no floor).
    static float MinCap(CarStat stat);
    // The display text of a value: for CritDmg value x 100 in pretty form followed by "%", for
    // every other stat the value in pretty form (Helpers::ToPrettyString).
    static std::string AsString(CarStat stat, float value);
};
