#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/combat/ArcProjectile.h"
#include "game/combat/CarWeapons.h"
#include "game/combat/kits/CarKit.h"

class StalwartParticleSystem;

// The Catapult's rock: lands on an arc, plays its reach sound and shows its impact effect.
class CatapultProjectile : public FadeableArcProjectile {
public:
    CatapultProjectile() = default;
    CatapultProjectile(const CatapultProjectile& other) = default;

    Engine::Handle<StalwartParticleSystem> m_spawnOnReach;

    void OnReach() override;
};

// The Catapult's throwing arm. An attack only starts the throwing clip; the clip's
// "ThrowProjectile" event on the weapons channel releases a rock at the last target, and the
// rock deals the basic-attack damage where it lands. The damage goes to the car the rock was
// thrown at, never to whichever car the weapon aims at by then, and not to a car that became
// untargetable in the meantime. Fires only while the turret points at the target.
class CarWeaponsCatapult : public CarWeapons {
public:
    static constexpr const char* throwProjectileMessage = "ThrowProjectile";

    CarWeaponsCatapult() = default;
    CarWeaponsCatapult(const CarWeaponsCatapult& other)
        : CarWeapons(other),
          m_projectileSpawnTransform(other.m_projectileSpawnTransform),
          m_arcHeight(other.m_arcHeight),
          m_projectileTravelTime(other.m_projectileTravelTime),
          m_catapultProjectile(other.m_catapultProjectile),
          m_attackAnimationTrigger(other.m_attackAnimationTrigger) {}

    // The release point; without one the rock leaves from the turret's barrel exit, else the car.
    Engine::Handle<Engine::GameObject> m_projectileSpawnTransform;
    float m_arcHeight = 6.0f;
    float m_projectileTravelTime = 2.0f;
    Engine::Handle<CatapultProjectile> m_catapultProjectile;
    std::string m_attackAnimationTrigger = "Attack";

    // The last target the weapon had; kept while the weapon has none.
    Car* LastTarget() const;

    void Update() override;
    void AttackTarget() override;
    bool CanAttack() override;
    void OnAnimationEventNotify(const std::string& message) override;
    // The rock's hit on the car it was thrown at.
    virtual void DealDamageToTarget(Car* target);
    // Releases a rock at the last target; nothing without a last target, a template or a rock.
    void ThrowProjectile();

private:
    Engine::Handle<Car> m_lastTarget;
};

// The Catapult's kit: a long-range rock thrower without a special.
CarKit CatapultKit();
