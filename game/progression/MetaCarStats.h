#pragma once
#include <cstdint>

#include "game/progression/MetaCarStatsValue.h"

// The stat snapshot one fighting car carries: its level, the global rating modifier and its
// stat vector. Shared (by pointer) between the car and the kits that buff it; the battle's
// damage, crit and avoidance formulas read stats only through Item.
class MetaCarStats {
public:
    MetaCarStats() = default;

    int32_t Level() const { return m_level; }
    void SetLevel(int32_t level) { m_level = level; }
    float Mod() const { return m_mod; }
    void SetMod(float mod) { m_mod = mod; }
    // A copy: a buff changes fields of the copy and writes the whole vector back.
    MetaCarStatsValue BaseStats() const { return m_baseStats; }
    void SetBaseStats(const MetaCarStatsValue& stats) { m_baseStats = stats; }

    // The stat read against an opponent of `targetLevel`: a rating v reads
    // v / (v + targetLevel x Mod), a plain stat reads v; then clamped to the stat's caps. A
    // denominator of 0 or less reads 0 and a NaN reads 0 before the clamp, so the result is
    // never NaN (a zero rating at level 0 or with Mod 0 would otherwise be 0 / 0).
    float Item(CarStat stat, int32_t targetLevel) const;
    // The stat read against the snapshot's own Level.
    float Item(CarStat stat) const { return Item(stat, m_level); }
    float operator[](CarStat stat) const { return Item(stat); }

    // The rule of Item on a raw value of `stat`: the rating conversion for a rating, then the clamp.
    static float Effective(CarStat stat, float value, int32_t targetLevel, float mod);

private:
    int32_t m_level = 0;
    float m_mod = 0.0f;
    MetaCarStatsValue m_baseStats;
};
