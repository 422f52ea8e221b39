#pragma once
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "game/battle/BattleServices.h"
#include "game/combat/ArcProjectile.h"
#include "game/combat/CarWeapons.h"

class Car;
class CarWeaponsBomblin;
class StalwartParticleSystem;
namespace Engine {
class Transform;
}

// The Bomblin's pooled bomb, primary and secondary alike: a lobbed, fading arc projectile. Where
// it lands it shows the effect and plays the sound of its kind, then the arc projectile's own
// reach sound. Damage is the thrower's (its reach callback), so it comes before the effect.
class BombProjectile : public FadeableArcProjectile {
public:
    BombProjectile() = default;
    BombProjectile(const BombProjectile& other)
        : FadeableArcProjectile(other),
          m_primaryBombExplosion(other.m_primaryBombExplosion),
          m_primaryBombExplosionSFX(other.m_primaryBombExplosionSFX),
          m_secondaryBombExplosion(other.m_secondaryBombExplosion),
          m_secondaryBombExplosionSFX(other.m_secondaryBombExplosionSFX) {}

    Engine::Handle<StalwartParticleSystem> m_primaryBombExplosion;
    SoundSample m_primaryBombExplosionSFX;
    Engine::Handle<StalwartParticleSystem> m_secondaryBombExplosion;
    SoundSample m_secondaryBombExplosionSFX;

    CarWeaponsBomblin* Weapons() const;
    void SetWeapons(CarWeaponsBomblin* weapons);
    bool IsPrimary() const { return m_isPrimary; }
    void SetIsPrimary(bool v) { m_isPrimary = v; }

    void OnReach() override;
    // Breaks off a flight still running and launches again toward the point, owned by the
    // weapons' car.
    bool LaunchForce(Engine::Vector3 worldStart, Engine::Vector3 target, std::function<void()> onReachCallback,
                     float arcHeight, float travelTime);

private:
    Engine::Handle<Engine::Component> m_weapons;
    bool m_isPrimary = false;
};

// The Bomblin's basic attack: the attack clip throws a bomb in a high arc onto the lane slot of
// the target (the slot, not the car: a car that drives off is missed, one that drives in is
// hit). Where it lands it hurts the car in the slot and sends two smaller bombs on, one into the
// partner slot of that lane and one into the next lane beyond it as seen from the thrower, which
// hurt cars of the first victim's team. A bomb of an earlier wave explodes but hurts nobody, and
// so do the two bombs it sends on: they carry the wave of the throw.
//
// "Side" here is the team: a slot's car is hurt when it is an opponent of the thrower (its own
// team while the thrower is charmed), and secondary bombs hurt the primary victim's team mates.
class CarWeaponsBomblin : public CarWeapons {
public:
    static constexpr const char* throwBombMessage = "ThrowBomb";
    // Scaled seconds between two bomb hit sounds of one car.
    static constexpr float MinTimeBetweenHitSFX = 0.5f;

    CarWeaponsBomblin() = default;
    CarWeaponsBomblin(const CarWeaponsBomblin& other)
        : CarWeapons(other),
          m_bombProjectileTemplate(other.m_bombProjectileTemplate),
          m_projectileSpawnTransform(other.m_projectileSpawnTransform),
          m_arcHeight(other.m_arcHeight),
          m_secondaryBombArcHeight(other.m_secondaryBombArcHeight),
          m_projectileTravelTime(other.m_projectileTravelTime),
          m_secondaryProjectileTravelTime(other.m_secondaryProjectileTravelTime),
          m_attackAnimationTrigger(other.m_attackAnimationTrigger) {}

    Engine::Handle<BombProjectile> m_bombProjectileTemplate;
    Engine::Handle<Engine::Transform> m_projectileSpawnTransform;
    float m_arcHeight = 6.0f;
    float m_secondaryBombArcHeight = 6.0f;
    float m_projectileTravelTime = 2.0f;
    float m_secondaryProjectileTravelTime = 1.0f;
    std::string m_attackAnimationTrigger = "Attack";

    void AttackTarget() override;
    void OnAnimationEventNotify(const std::string& message) override;

    void ThrowBombAtCurrentTarget();
    void ThrowBomb(Car* target);
    void OnPrimaryHit(int lanePosition, int launchWaveNumber);
    // primaryTeamIsAlly: the team of the primary victim when its bomb landed; launchWaveNumber:
    // the wave in which the primary bomb was thrown.
    void OnSecondaryHit(int lanePosition, Car* primaryTarget, bool primaryTeamIsAlly, int launchWaveNumber);
    // Parameter 2 of the basic ability at its level; half the basic multiplier without one.
    float SecondaryAttackMultiplier();
    void PlayHitSFX(const SoundSample& sample);

private:
    BombProjectile* TakeBomb();
    void LaunchSecondary(Engine::Vector3 start, Engine::Vector3 end, int slot, Car* primary, int wave);

    std::optional<double> m_lastHitSFXPlayTime;
};
