/*
 * Resolves one hit on a car: checks that it may happen, rolls for avoidance and crit, and takes
 * the damage off the hit points. It then grants energy to the source, shows the combat text,
 * announces the new health and lets the car die at zero or below. The result is false for a
 * refused or avoided hit and true for one that lands, even with 0 damage.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "game/battle/BattleServices.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/Car.h"
#include "game/battle/CarCalculations.h"
#include "game/battle/EventDispatcher.h"

bool Car::TakeDamage(Car* source, const MetaAbilityData* abilitySource, MetaAbilityDamageType damageType,
                     float abilityMultiplier, bool canGainEnergyFromHit, bool canAvoid, bool canCrit) {
    if (!CanTakeDamage()) return false;
    GameSettingsData* settings = BattleSettings();
    const bool deadCanDeal = settings && settings->deadCarsCanDealDamage;
    if (!source || (!deadCanDeal && source->IsDead())) return false;

    // The ability's own flag replaces the caller's canAvoid; canCrit stays as passed.
    if (abilitySource) canAvoid = !abilitySource->unavoidable;

    bool critical = false;
    float damage = 0.0f;
    if (!settings || settings->damageEnabled) {
        // This flat 1 stands when there is no ability or either side lacks stats; such a hit makes
        // no rolls and cannot miss. With damage disabled the amount is 0, but the steps below
        // still run.
        damage = 1.0f;
        const MetaCarStats* a = source->m_metaStats.get();
        const MetaCarStats* t = m_metaStats.get();
        if (abilitySource && a && t) {
            const int la = a->Level();
            const int lt = t->Level();
            const float critChance = canCrit ? CarCalculations::CalculateCritChance(*a, la, *t, lt) : 0.0f;
            // Drawn even when canCrit is false, so a hit that reaches the rolls takes two draws,
            // crit first and avoidance second. A scripted source must supply them in that order.
            const float critRoll = CombatRoll::Value();
            const float hitChance =
                canAvoid ? 1.0f - CarCalculations::CalculateAvoidanceChance(damageType, *a, la, *t, lt) : 1.0f;
            const float avoidRoll = CombatRoll::Value();
            // The comparison is strict, so a hit chance of 1 cannot miss on a draw of 1. With
            // avoidance 0.24 the hit chance is 0.76, and a draw of 0.8 misses.
            if (avoidRoll > hitChance) {
                if (ICombatTexts* texts = BattleServices::CombatTexts()) {
                    if (damageType == MetaAbilityDamageType::Special)
                        texts->SpecialMiss(this, 0.0f);
                    else
                        texts->PhysicalMiss(this, 0.0f);
                }
                return false;
            }
            // Strict as well, so a chance of 0 gives no crit even on a draw of 0.
            critical = critRoll < critChance;
            damage = CarCalculations::CalculateDamage(damageType, critical, abilityMultiplier, *a, la, *t, lt);
        }
    }
    damage *= source->m_damageMultiplier;
    // A multiplier that is not a number must not reach the hit points: the car could never die.
    if (std::isnan(damage)) {
        Engine::Log::Warning("Car " + ToString() + ": a hit from " + source->ToString() + " came to no number; it deals 0",
                             GetGameObject());
        damage = 0.0f;
    }
    m_hitPoints -= damage;

    const bool metaReady = BattleServices::MetaReady();
    // Once the metadata is ready, only hits from a Basic ability earn energy; before that,
    // canGainEnergyFromHit alone decides.
    const bool gainsEnergy =
        canGainEnergyFromHit && (!metaReady || (abilitySource && abilitySource->abilityType == MetaAbilityType::Basic));
    if (gainsEnergy) source->GainEnergyFromHit(abilitySource);

    if (ICombatTexts* texts = BattleServices::CombatTexts()) {
        if (damageType == MetaAbilityDamageType::Special)
            critical ? texts->SpecialCritDamage(this, damage) : texts->SpecialDamage(this, damage);
        else
            critical ? texts->PhysicalCritDamage(this, damage) : texts->PhysicalDamage(this, damage);
    }
    // Sent after the subtraction and before Die. Hit points are not clamped, so 30 left and a hit
    // of 50 show listeners -20.
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnCarHealthChanged(this);
    if (m_hitPoints <= 0.0f) {
        source->GainEnergyFromKill();
        Die();
    }
    return true;
}
