#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/utils/PooledObject.h"
#include "game/battle/BattleServices.h"
#include "game/battle/CarStatus.h"
#include "game/combat/CarAbility.h"
#include "game/combat/CarWeapons.h"
#include "game/combat/LineProjectile.h"

#include "game/battle/Car.h"
#include "game/effects/StalwartParticleSystem.h"
namespace Engine {
class GameObject;
class Transform;
}

class HammerProjectile;

// The Reradaduvuv car: a turret throws its one hammer at the target; the hammer may bounce on
// to further cars of the target's team, each bounce less likely than the last, and flies home,
// where the turret catches it. While the hammer is out the car neither attacks nor changes
// target. The animator's "Blend" float follows the turret's angle so the catch clip reaches
// toward the returning hammer.
class CarWeaponsReradaduvuv : public CarWeapons {
public:
    static constexpr const char* throwProjectileMessage = "ThrowProjectile";
    static constexpr const char* disableTurretMessage = "DisableTurret";
    static constexpr const char* enableTurrretMessage = "EnableTurret";

    CarWeaponsReradaduvuv() = default;
    CarWeaponsReradaduvuv(const CarWeaponsReradaduvuv& other);

    Engine::Handle<HammerProjectile> m_hammerProjectile;
    Engine::Handle<Engine::Transform> m_projectileSpawnTransform;
    Engine::Handle<Engine::Transform> m_transformToHide;
    float m_projectileSpeed = 30.0f;
    std::string m_attackAnimationTrigger = "AttackBasic";
    bool m_setThrowbackBlend = true;
    std::string m_turretThrowBackBlendParameter = "Blend";
    std::string m_throwbackTriggerName = "AttackBasicReturn";

    // The blend value the catch clip reads for a turret angle in degrees: -1 straight ahead,
    // -0.5 at 90 degrees to the right, 0 behind, +0.5 at 90 degrees to the left. Continuous;
    // the left quarter ahead is three times as steep as the right one.
    static float ThrowbackBlend(float angle);

    float ProjectileSpeed() const { return m_projectileSpeed; }
    void SetProjectileSpeed(float v) { m_projectileSpeed = v; }
    HammerProjectile* Projectile() const { return m_projectileInstance.Get(); }
    bool ProjectileIsFlying() const { return m_projectileIsFlying; }

    void SetThrowbackBlend();
    void ThrowProjectile();
    void ThrowProjectileAtCurrentTarget() { ThrowProjectile(); }
    // The hammer is home: shown on the turret again, its flying object put away.
    void OnProjectileReturn();
    void DisableProjectile() { OnProjectileReturn(); }
    void StartThrowbackAnimation();

    bool ShouldChangeTarget() override;
    void AttackTarget() override;
    bool CanAttack() override;
    // Also puts a hammer in flight away at once.
    void CancelAttack(bool withAnimationReset) override;
    void OnAnimationEventNotify(const std::string& message) override;

    void Awake() override;
    void Update() override;
    // Hands the hammer back to its pool, so a car that leaves the battle leaves no stray hammer.
    void OnDestroy() override;

private:
    void SetHiddenScale(bool hidden);

    Engine::Handle<HammerProjectile> m_projectileInstance;
    bool m_projectileIsFlying = false;
};

enum class HammerProjectileVelocityModifier : int32_t { NONE = 0, ADD = 1, MULTIPLY = 2 };

// The thrown hammer: it chases the closest point of its target's collider, hits it, may bounce
// on, and flies home to the spawn transform of its weapons. Its own speed rules the flight;
// a hit may change it, but never to a standstill.
class HammerProjectile : public FadeableLineProjectile {
public:
    // Closer than this to its aim point, the hammer has arrived.
    static constexpr float ArrivalDistance = 0.1f;
    // The slowest a hammer flies: a speed of 0 or less would never bring it home, and a car
    // whose hammer is out never attacks again.
    static constexpr float MinimumVelocity = 1.0f;
    // Without a basic-attack ability: one bounce at most, at 0.8, less 0.1 a further hit.
    static constexpr int DefaultBounceLimit = 1;
    static constexpr float DefaultBounceChance = 0.8f;
    static constexpr float DefaultBounceChanceStep = 0.1f;

    HammerProjectile() = default;
    HammerProjectile(const HammerProjectile& other);

    Engine::Handle<StalwartParticleSystem> m_hitFX;
    SoundSample m_hitSFX;
    float m_velocity = 20.0f;
    HammerProjectileVelocityModifier m_velocityModifier = HammerProjectileVelocityModifier::NONE;
    float m_velocityModifierValue = 1.0f;
    float m_minTimeToThrowback = 5.0f;

    // The chance of a bounce after the hit that made the hit count `hits` (1 for the first):
    // 0 once hits exceeds the bounce limit (parameter 4, floored), else parameter 2 less
    // parameter 3 for every hit after the first, never below 0.
    static float BounceChance(const MetaAbilityData* basicAbility, int32_t level, int hits);

    // Starts a throw from `startTransform`, its home, at `target`; without a living target it
    // flies home at once.
    void Launch(Engine::Transform* startTransform, Car* target);
    using LineProjectile::Launch;
    using LineProjectile::OnHit;
    // Deals the basic attack's hit to `car` and picks where the hammer goes next.
    void OnHit(Car* car);
    // The cars of the hit car's team the hammer may bounce on to.
    std::vector<Car*> BounceCandidates(Car* hitCar) const;

    CarWeaponsReradaduvuv* GetOwner() const;
    int AttackWaveNumber() const { return m_attackWaveNumber; }
    void SetAttackWaveNumber(int v) { m_attackWaveNumber = v; }
    Car* CurrentTarget() const { return m_currentTarget.Get(); }
    bool IsReturning() const { return m_isReturning; }
    bool StartedThrowback() const { return m_startedThrowback; }
    float Velocity() const { return m_velocity; }
    const std::vector<Engine::Handle<Car>>& HitCars() const { return m_hitCars; }

    void Update() override;
    void OnDisable() override;

private:
    void ResetFlight();
    void ReturnHome();
    Car* ThrowerCar() const;

    float m_startVelocity = 20.0f;
    std::vector<Engine::Handle<Car>> m_hitCars;
    Engine::Handle<Engine::Transform> m_startTransform;
    Engine::Handle<Car> m_currentTarget;
    bool m_isReturning = false;
    bool m_startedThrowback = false;
    int m_attackWaveNumber = 0;
};

class ReradaduvuvUltimateBuff;

// The Reradaduvuv special: a team buff. For a few seconds every living team-mate (the caster
// too) deals more physical damage and pauses less between attack sequences.
class AbilityReradaduvuvSpecial : public CarAbility {
public:
    static constexpr const char* disableTurretMessage = "DisableTurret";
    static constexpr const char* enableTurrretMessage = "EnableTurret";
    // Without a special ability record: 5 s, +10 physical damage, half the sequence pause.
    static constexpr float DefaultDuration = 5.0f;
    static constexpr float DefaultPhysicalIncrease = 10.0f;
    static constexpr float DefaultAttackSpeedMultiplier = 0.5f;
    static constexpr float MinimumAttackSpeedMultiplier = 0.000001f;

    AbilityReradaduvuvSpecial() = default;
    AbilityReradaduvuvSpecial(const AbilityReradaduvuvSpecial& other);

    Engine::Handle<ReradaduvuvUltimateBuff> m_buffTemplate;
    bool m_alsoBuffsSelf = true;

    bool CanCast() override;
    // The car is marked casting before the base cast runs, so that an activation inside the
    // cast (an enemy without preparation) clears it again. A car whose weapons are not the
    // Reradaduvuv weapons is refused with an error and spends nothing.
    bool Cast(bool forceCast) override;
    bool Interrupt() override;
    void AbilityActivation() override;
    void OnAnimationEventNotifySkills(const std::string& message) override;
};

// One car's share of the Reradaduvuv buff, pooled. While attached it adds to the car's base
// damage stats and scales its weapons' sequence cooldown; it takes both back exactly when it
// expires. A second buff on a car that has one only restarts the first one's timer.
class ReradaduvuvUltimateBuff : public VL::Utils::PooledObject {
public:
    ReradaduvuvUltimateBuff() = default;
    ReradaduvuvUltimateBuff(const ReradaduvuvUltimateBuff& other)
        : VL::Utils::PooledObject(other),
          m_buffFX(other.m_buffFX),
          m_hideIfOwnerIsNotTargetable(other.m_hideIfOwnerIsNotTargetable) {}

    Engine::Handle<StalwartParticleSystem> m_buffFX;
    bool m_hideIfOwnerIsNotTargetable = true;

    void Apply(Car* target, float physicalDamageIncrease, float specialDamageIncrease, float attackSpeedMultiplier,
               float duration);
    void RemoveFromCurrent(bool withReturnToPool);
    void RefreshDuration();
    void SetFXVisibility();
    void OnCarStatusChanged(CarStatus previousStatus);

    Car* CurrentTarget() const { return m_currentTarget.Get(); }
    bool IsAttached() const { return static_cast<bool>(m_currentTarget); }
    StalwartParticleSystem* FXInstance() const { return m_buffFXInstance.Get(); }
    float PhysicalDamageIncrease() const { return m_physicalDamageIncrease; }
    float AttackSpeedMultiplier() const { return m_attackSpeedMultiplier; }
    double TimeApplied() const { return m_timeApplied; }
    float Duration() const { return m_duration; }

    void Update() override;
    void OnDestroy() override;

private:
    Engine::Handle<Car> m_currentTarget;
    Engine::Handle<StalwartParticleSystem> m_buffFXInstance;
    float m_physicalDamageIncrease = 0.0f;
    float m_specialDamageIncrease = 0.0f;
    float m_attackSpeedMultiplier = 1.0f;
    double m_timeApplied = 0.0;
    float m_duration = 0.0f;
};

// The battle templates of the kit.
Engine::GameObject* BuildReradaduvuvCar();
Engine::GameObject* BuildReradaduvuvSpecial();
