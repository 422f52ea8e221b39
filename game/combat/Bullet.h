#pragma once
#include <optional>

#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "game/battle/BattleServices.h"
#include "game/combat/LineProjectile.h"

class Car;
class StalwartParticleSystem;

// The shot of the turret cars: flies from the barrel to a point on its target car (which moves
// with the car), at a speed or in a fixed time, and applies the basic-attack damage when it
// arrives. A bullet ends exactly once per launch (DestroyBullet): after its hit, when its target
// dies or disappears in flight, or at once when Initialize refuses; every end shows the hit
// effect and returns the bullet to its pool, also when its own hit kills the target and the
// target's death reaches the bullet inside that hit.
class Bullet : public FadeableLineProjectile {
public:
    Bullet() = default;
    Bullet(const Bullet& other);

    SoundSample m_hitSFX;
    float m_startDelay = 0.0f;
    float m_bulletSpeed = 1.0f;
    bool m_useFixedTravelTime = false;
    float m_fixedTravelTime = 0.0f;
    bool m_travelToTargetRoot = false;
    Engine::AnimationCurve m_fixedTravelTimeCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    Engine::Handle<StalwartParticleSystem> m_fxToSpawnOnHit;
    bool m_lockYAxis = true;
    bool m_lookAtTarget = true;
    // Used for the damage in place of the firing car's basic attack; cleared when the bullet ends.
    const MetaAbilityData* abilityOverride = nullptr;
    std::optional<float> multiplierOverride;

    void Initialize(Car* source, Car* target, Engine::Vector3 startPos, Engine::Vector3 localHitPosition,
                    const MetaAbilityData* abilityOverride = nullptr, std::optional<float> multiplierOverride = {});
    void Hit();
    void DestroyBullet();
    void PlayHitSFX();
    virtual StalwartParticleSystem* SpawnFXOnHit();

    Car* Target() const;
    Car* Source() const;
    bool IsInitialized() const { return m_initialized; }
    bool HasEnded() const { return m_ended; }

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCarDestroyed(Car* car);
    Engine::Vector3 AimPoint() const;

    Engine::Handle<Car> m_target;
    Engine::Handle<Car> m_source;
    Engine::Vector3 m_localHitPosition;
    Engine::Vector3 m_startPosition;
    bool m_initialized = false;
    double m_timeLaunched = 0.0;
    // Set when this launch has ended; cleared when the pool hands the bullet out again.
    bool m_ended = false;
    bool m_subscribed = false;
};
