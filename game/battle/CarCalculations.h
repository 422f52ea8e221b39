#pragma once
#include <functional>
#include <stdexcept>

#include "game/battle/BattleMetaData.h"
#include "game/progression/MetaCarStats.h"

// Thrown for a damage type other than Physical and Special.
class UndefinedDamageTypeError : public std::invalid_argument {
public:
    UndefinedDamageTypeError() : std::invalid_argument("Undefined damage type.") {}
};

// The combat formulas. The attacker's offensive ratings are read against the target's level,
// the target's defensive ratings against the attacker's level, and the attacker's damage and
// crit factor at its own level. Results never come out NaN: a stat or multiplier that is not a
// number counts as 0.
class CarCalculations {
public:
    static float CalculateAvoidanceChance(MetaAbilityDamageType damageType, const MetaCarStats& attackerStats, int attackerLevel,
                                          const MetaCarStats& targetStats, int targetLevel);
    static float CalculatePhysicalAvoidanceChance(const MetaCarStats& attackerStats, int attackerLevel,
                                                  const MetaCarStats& targetStats, int targetLevel);
    static float CalculateSpecialAvoidanceChance(const MetaCarStats& attackerStats, int attackerLevel,
                                                 const MetaCarStats& targetStats, int targetLevel);
    static float CalculateCritChance(const MetaCarStats& attackerStats, int attackerLevel, const MetaCarStats& targetStats,
                                     int targetLevel);
    static float CalculateDamage(MetaAbilityDamageType damageType, bool isCritical, float abilityMultiplier,
                                 const MetaCarStats& attackerStats, int attackerLevel, const MetaCarStats& targetStats,
                                 int targetLevel);
    static float CalculatePhysicalHitDamage(bool isCritical, float abilityMultiplier, const MetaCarStats& attackerStats,
                                            int attackerLevel, const MetaCarStats& targetStats, int targetLevel);
    static float CalculateSpecialHitDamage(bool isCritical, float abilityMultiplier, const MetaCarStats& attackerStats,
                                           int attackerLevel, const MetaCarStats& targetStats, int targetLevel);
};

// The uniform draws of the combat rolls: the engine's random source (Engine::Random), never the
// reproducible Rand. Tests may put a scripted source in its place.
class CombatRoll {
public:
    // A draw in [0, 1].
    static float Value();
    // Replaces the source; an empty function restores the engine's.
    static void SetSource(std::function<float()> source);
};
