/*
 * Turns a raw stat into the number the battle formulas use, by a level-dependent conversion for
 * ratings and then a clamp.
 */
#include "game/progression/MetaCarStats.h"

#include <cmath>

float MetaCarStats::Item(CarStat stat, int32_t targetLevel) const {
    return Effective(stat, m_baseStats[stat], targetLevel, m_mod);
}

float MetaCarStats::Effective(CarStat stat, float value, int32_t targetLevel, float mod) {
    float r = value;
    if (CarStatExtensions::IsRating(stat)) {
        // A rating of 300 at level 50 with mod 10 reads 300 / (300 + 500) = 0.375.
        const float denominator = value + static_cast<float>(targetLevel) * mod;
        r = denominator > 0.0f ? value / denominator : 0.0f;
    }
    // NaN fails both cap comparisons below and would be returned as it is.
    if (std::isnan(r)) r = 0.0f;
    const float low = CarStatExtensions::MinCap(stat);
    const float high = CarStatExtensions::MaxCap(stat);
    if (r < low) return low;
    if (r > high) return high;
    return r;
}
