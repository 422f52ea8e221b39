#pragma once
#include <cstdint>
#include <string>

#include "game/progression/CarStat.h"

// A car's fourteen combat stats as one value: field i belongs to the stat whose value is i.
// Copied on assignment, no heap storage. Fields hold raw values of any sign; only MetaCarStats
// interprets the ratings.
struct MetaCarStatsValue {
    float Health = 0.0f;
    float PhysDmg = 0.0f;
    float SpecDmg = 0.0f;
    float CritDmg = 0.0f;
    float Armor = 0.0f;
    float Resistance = 0.0f;
    float CritChance = 0.0f;
    float ArmorPenetration = 0.0f;
    float ResistPenetration = 0.0f;
    float PhysAccu = 0.0f;
    float SpecAccu = 0.0f;
    float CritAvoidance = 0.0f;
    float EvasionChance = 0.0f;
    float DeflectionChance = 0.0f;

    // The number of stats: 14.
    static constexpr int32_t StatsCount = CarStatExtensions::Count;
    // Every field 0.
    static const MetaCarStatsValue Zero;

    MetaCarStatsValue() = default;
    // Zero with the one field of `stat` set to `value`; a stat outside 0..13 gives Zero.
    MetaCarStatsValue(CarStat stat, float value);

    // The field of the stat; 0 for a stat outside 0..13.
    float operator[](CarStat stat) const { return operator[](static_cast<int32_t>(stat)); }
    float operator[](int32_t stat) const;
    // Sets the field of the stat; a stat outside 0..13 is ignored.
    void Set(CarStat stat, float value) { Set(static_cast<int32_t>(stat), value); }
    void Set(int32_t stat, float value);

    int32_t Count() const { return StatsCount; }
    // CarStatExtensions::AsString of the stat and this vector's value of it.
    std::string AsString(CarStat stat) const { return CarStatExtensions::AsString(stat, operator[](stat)); }

    // Field by field; neither operand changes.
    friend MetaCarStatsValue operator+(const MetaCarStatsValue& a, const MetaCarStatsValue& b);
    friend MetaCarStatsValue operator-(const MetaCarStatsValue& a, const MetaCarStatsValue& b);
    friend MetaCarStatsValue operator*(const MetaCarStatsValue& a, const MetaCarStatsValue& b);
    friend MetaCarStatsValue operator*(const MetaCarStatsValue& a, float s);
    friend MetaCarStatsValue operator*(float s, const MetaCarStatsValue& a) { return a * s; }
    // Each field raised to the power e, in single precision (so 0 ^ 0 is 1).
    friend MetaCarStatsValue operator^(const MetaCarStatsValue& a, float e);

    friend bool operator==(const MetaCarStatsValue&, const MetaCarStatsValue&) = default;
};
