/*
 * Turns the stats of an attacker (a, level la) and a target (t, level lt) into avoidance chances,
 * crit chances and hit damage, and supplies the random draws to compare them with. The chances
 * share one shape: a rating times one minus the other side's counter rating. The damage functions
 * pick their stats by damage type and leave the arithmetic to HitDamage. The only state is the
 * replaceable draw source behind CombatRoll.
 */
#include "game/battle/CarCalculations.h"

#include <cmath>

#include "engine/core/Random.h"

namespace {

// Only NaN is replaced; infinities and negative values pass through.
float Sane(float v) { return std::isnan(v) ? 0.0f : v; }

// The rating read through the snapshot (never NaN, see MetaCarStats::Item).
float At(const MetaCarStats& s, CarStat stat, int level) { return s.Item(stat, level); }

float HitDamage(CarStat dmg, CarStat defence, CarStat penetration, bool isCritical, float abilityMultiplier,
                const MetaCarStats& a, int la, const MetaCarStats& t, int lt) {
    float damage = Sane(At(a, dmg, a.Level())) * Sane(abilityMultiplier);
    if (isCritical) damage *= At(a, CarStat::CritDmg, a.Level());
    // Penetration cancels a share of the defence, and at 1 all of it. With damage 100, multiplier
    // 1.5, crit factor 2, defence 0.4 and penetration 0.25, 300 is multiplied by 1 - 0.4 * 0.75 =
    // 0.7, which gives 210.
    damage *= 1.0f - At(t, defence, la) * (1.0f - At(a, penetration, lt));
    return Sane(damage);
}

// A local static is built on first use, so a source can be set even during static initialisation.
// The reference lets SetSource assign to it.
std::function<float()>& Source() {
    static std::function<float()> source;
    return source;
}

}  // namespace

float CarCalculations::CalculatePhysicalAvoidanceChance(const MetaCarStats& a, int la, const MetaCarStats& t, int lt) {
    // Evasion 0.3 against accuracy 0.2 gives 0.3 * 0.8 = 0.24. The result is not clamped to 0..1.
    return Sane(At(t, CarStat::EvasionChance, la) * (1.0f - At(a, CarStat::PhysAccu, lt)));
}

float CarCalculations::CalculateSpecialAvoidanceChance(const MetaCarStats& a, int la, const MetaCarStats& t, int lt) {
    return Sane(At(t, CarStat::DeflectionChance, la) * (1.0f - At(a, CarStat::SpecAccu, lt)));
}

float CarCalculations::CalculateAvoidanceChance(MetaAbilityDamageType type, const MetaCarStats& a, int la,
                                                const MetaCarStats& t, int lt) {
    switch (type) {
        case MetaAbilityDamageType::Physical: return CalculatePhysicalAvoidanceChance(a, la, t, lt);
        case MetaAbilityDamageType::Special: return CalculateSpecialAvoidanceChance(a, la, t, lt);
    }
    // Reached only by a value outside the two cases, such as one cast from a bad integer.
    throw UndefinedDamageTypeError();
}

float CarCalculations::CalculateCritChance(const MetaCarStats& a, int la, const MetaCarStats& t, int lt) {
    // A CritAvoidance of 1 brings the chance to 0, whatever finite CritChance the attacker has.
    return Sane(At(a, CarStat::CritChance, lt) * (1.0f - At(t, CarStat::CritAvoidance, la)));
}

float CarCalculations::CalculatePhysicalHitDamage(bool isCritical, float m, const MetaCarStats& a, int la,
                                                  const MetaCarStats& t, int lt) {
    return HitDamage(CarStat::PhysDmg, CarStat::Armor, CarStat::ArmorPenetration, isCritical, m, a, la, t, lt);
}

float CarCalculations::CalculateSpecialHitDamage(bool isCritical, float m, const MetaCarStats& a, int la,
                                                 const MetaCarStats& t, int lt) {
    return HitDamage(CarStat::SpecDmg, CarStat::Resistance, CarStat::ResistPenetration, isCritical, m, a, la, t, lt);
}

float CarCalculations::CalculateDamage(MetaAbilityDamageType type, bool isCritical, float m, const MetaCarStats& a,
                                       int la, const MetaCarStats& t, int lt) {
    switch (type) {
        case MetaAbilityDamageType::Physical: return CalculatePhysicalHitDamage(isCritical, m, a, la, t, lt);
        case MetaAbilityDamageType::Special: return CalculateSpecialHitDamage(isCritical, m, a, la, t, lt);
    }
    throw UndefinedDamageTypeError();
}

float CombatRoll::Value() {
    // An empty std::function tests false, which is how clearing the source brings back the
    // engine's draws.
    if (auto& source = Source()) return source();
    return Engine::Random::Value();
}

void CombatRoll::SetSource(std::function<float()> source) { Source() = std::move(source); }
