#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "game/battle/DelayedDestroy.h"
#include "game/combat/ArcProjectile.h"
#include "game/combat/CarAbility.h"
#include "game/combat/kits/CarKit.h"
#include "game/combat/kits/CarWeaponsTurretGun.h"

class AbilityVeroveSpecial;
class ICarTeamIndicator;
class StalwartParticleSystem;

// How the Verove's special picks its victim.
enum class AutoSkillTargeting : int32_t { RANDOM = 0, CLOSEST = 1, FARTHEST = 2 };

// The Verove's twin-barrelled turret gun. Inside a sequence each shot moves the target to the
// lane neighbour of the car just shot (so two cars of a lane are hit in turn) and the turret turns
// faster; the basic multiplier is split over the shots of a sequence. When its target or the
// target's neighbour is destroyed it switches to the neighbour at once. It holds fire while its
// special prepares.
class CarWeaponsVerove : public CarWeaponsTurretGun {
public:
    CarWeaponsVerove() : CarWeaponsTurretGun("AttackBasic") {}
    CarWeaponsVerove(const CarWeaponsVerove& other)
        : CarWeaponsTurretGun(other),
          m_turretRotationSpeedMultiplier(other.m_turretRotationSpeedMultiplier),
          m_divideAbilityDamageByNumberOfAttacksInSequence(other.m_divideAbilityDamageByNumberOfAttacksInSequence) {}

    float m_turretRotationSpeedMultiplier = 2.0f;
    bool m_divideAbilityDamageByNumberOfAttacksInSequence = true;

    float BaseTurretSpeed() const { return m_baseTurretSpeed; }
    bool IsCastingInfatuation() const;
    void OnCarDestroyed(Car* car);

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    bool ShouldChangeTarget() override;
    float BasicAttackMultiplier() override;
    void OnPostAttack(Car* target) override;
    void OnSequenceFinish() override;
    bool CanAttack() override;

private:
    // Cars of the other team, or of any team while this car is charmed.
    bool IsOpponent(const Car* car) const;

    float m_baseTurretSpeed = 0.0f;
    bool m_baseSpeedRead = false;
    bool m_subscribed = false;
};

// The charm, parented to the charmed car while it lasts: the car fights for the other side, its
// team marker is tinted, and when the charm ends it takes the expiry damage. The charm is set on
// the car when it is applied and cleared when it ends, whatever ends it: its time, the car's death
// (the charm then ends at once and the instance goes back to its pool), or the instance being
// taken back. A second charm on a charmed car restarts the first instead of stacking.
class VeroveSpecialDebuff : public DelayedDestroy {
public:
    VeroveSpecialDebuff() = default;
    VeroveSpecialDebuff(const VeroveSpecialDebuff& other)
        : DelayedDestroy(other),
          m_duration(other.m_duration),
          m_dealDamageOnExpire(other.m_dealDamageOnExpire),
          m_startFX(other.m_startFX),
          m_loopFX(other.m_loopFX),
          m_endFX(other.m_endFX),
          m_endSFX(other.m_endSFX),
          m_colorIndicatorDuringDuration(other.m_colorIndicatorDuringDuration),
          m_indicatorColor(other.m_indicatorColor) {}

    float m_duration = 4.0f;
    bool m_dealDamageOnExpire = true;
    Engine::Handle<StalwartParticleSystem> m_startFX;
    Engine::Handle<StalwartParticleSystem> m_loopFX;
    Engine::Handle<StalwartParticleSystem> m_endFX;
    SoundSample m_endSFX;
    bool m_colorIndicatorDuringDuration = true;
    Engine::Color m_indicatorColor{1.0f, 0.0f, 1.0f, 1.0f};

    bool IsDebuffActive() const { return m_isDebuffActive; }
    Car* CurrentTarget() const;

    void Apply(Car* target, Car* source, AbilityVeroveSpecial* ability);
    void Refresh();
    void RemoveFromCurrent(bool withEndFX);
    void DealDamageOnExpire(Car* target);

    // The charm's own timer decides when it goes: no return to the pool at its first frame.
    void Start() override {}
    void Update() override;
    void OnDestroy() override;

    // The team marker of a car: the first ICarTeamIndicator among its container's descendants,
    // inactive ones included; null when it has none.
    static ICarTeamIndicator* TeamIndicatorOf(Car* car);

protected:
    void OnReturnToPool() override;

private:
    void SetCharmed(Car* car, bool charmed);
    void OnCarDestroyed(Car* car);
    void Subscribe(bool on);
    // Ends the charm and sends this instance back to its pool.
    void Expire();

    Engine::Handle<StalwartParticleSystem> m_loopInstance;
    double m_startTime = 0.0;
    Engine::Handle<Car> m_currentTarget;
    Engine::Handle<Car> m_source;
    Engine::Handle<AbilityVeroveSpecial> m_ability;
    bool m_isDebuffActive = false;
    Engine::Color m_previousColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_subscribed = false;
};

// The charm's projectile: lobbed onto the victim, it charms it on landing unless it avoids it.
class VeroveSpecialProjectile : public FadeableArcProjectile {
public:
    VeroveSpecialProjectile() = default;
    VeroveSpecialProjectile(const VeroveSpecialProjectile& other)
        : FadeableArcProjectile(other),
          m_infatuationDebuff(other.m_infatuationDebuff),
          m_infatuationExplosionFX(other.m_infatuationExplosionFX) {}

    Engine::Handle<VeroveSpecialDebuff> m_infatuationDebuff;
    Engine::Handle<StalwartParticleSystem> m_infatuationExplosionFX;

    void SetAbility(AbilityVeroveSpecial* ability);
    // The car the projectile was launched at.
    void SetVictim(Car* victim);
    Car* Victim() const;

    void OnReach() override;
    // Whether the charm lands. With meta data on both cars one number is drawn from the
    // program's reproducible random source; without, it lands without a draw.
    static bool HasHit(Car* target, Car* source, const MetaAbilityData* ability);

private:
    Engine::Handle<AbilityVeroveSpecial> m_ability;
    Engine::Handle<Car> m_victim;
};

// The Verove's special, "Infatuation": lobs the charm onto one opposing car.
class AbilityVeroveSpecial : public CarAbility {
public:
    static constexpr const char* SkillName = "Infatuation";

    AbilityVeroveSpecial() = default;
    AbilityVeroveSpecial(const AbilityVeroveSpecial& other)
        : CarAbility(other),
          m_targeting(other.m_targeting),
          m_arcHeight(other.m_arcHeight),
          m_projectileTravelTime(other.m_projectileTravelTime),
          m_infatuationProjectile(other.m_infatuationProjectile) {}

    AutoSkillTargeting m_targeting = AutoSkillTargeting::RANDOM;
    float m_arcHeight = 24.0f;
    float m_projectileTravelTime = 1.0f;
    Engine::Handle<VeroveSpecialProjectile> m_infatuationProjectile;

    bool CanCast() override;
    bool Cast(bool forceCast) override;
    bool CanInterrupt() const override { return true; }
    void AbilityActivation() override;
    float AbilityDamageMultiplier() override;
    Car* GetInfatuationTarget();
};

// The Verove's kit: the lane-hopping turret gun and the charm.
CarKit VeroveKit();
