/*
 * Flies a pooled shot at a car and turns its arrival into damage. OnEnable readies the bullet for
 * a new launch, and Initialize must follow before Update moves it; Update recomputes the aim point
 * each frame, moves, and calls Hit on arrival. A hit, the target's death event, a lost target and
 * a refused launch all end in DestroyBullet, where m_ended lets only the first call through.
 */
#include "game/combat/Bullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "game/battle/Car.h"
#include "game/battle/CarAudio.h"
#include "game/battle/EventDispatcher.h"
#include "game/combat/CarWeapons.h"
#include "game/effects/StalwartParticleSystem.h"

// Of this class's own fields only the settings are copied; target, overrides, launch state and
// subscription flag start fresh, so a clone subscribes for itself in OnEnable.
Bullet::Bullet(const Bullet& other)
    : FadeableLineProjectile(other),
      m_hitSFX(other.m_hitSFX),
      m_startDelay(other.m_startDelay),
      m_bulletSpeed(other.m_bulletSpeed),
      m_useFixedTravelTime(other.m_useFixedTravelTime),
      m_fixedTravelTime(other.m_fixedTravelTime),
      m_travelToTargetRoot(other.m_travelToTargetRoot),
      m_fixedTravelTimeCurve(other.m_fixedTravelTimeCurve),
      m_fxToSpawnOnHit(other.m_fxToSpawnOnHit),
      m_lockYAxis(other.m_lockYAxis),
      m_lookAtTarget(other.m_lookAtTarget) {}

Car* Bullet::Target() const { return m_target.Get(); }
Car* Bullet::Source() const { return m_source.Get(); }

void Bullet::OnEnable() {
    m_ended = false;
    // The flag keeps a repeated enable from adding the handler twice.
    if (EventDispatcher::Initialized() && !m_subscribed) {
        EventDispatcher::Instance()->OnCarDestroyed.Add(this, &Bullet::OnCarDestroyed);
        m_subscribed = true;
    }
}

void Bullet::OnDisable() {
    if (m_subscribed && EventDispatcher::Initialized())
        EventDispatcher::Instance()->OnCarDestroyed.Remove(this, &Bullet::OnCarDestroyed);
    m_subscribed = false;
}

void Bullet::Initialize(Car* source, Car* target, Engine::Vector3 startPos, Engine::Vector3 localHitPosition,
                        const MetaAbilityData* ability, std::optional<float> multiplier) {
    if (!source || !target || target->IsDead()) {
        DestroyBullet();
        return;
    }
    m_source = source;
    SetOwner(CarWeapons::Of(source));
    m_target = target;
    m_localHitPosition = localHitPosition;
    GetTransform()->SetPosition(startPos);
    m_startPosition = startPos;
    m_timeLaunched = Engine::Time::ScaledTimeAsDouble();
    m_initialized = true;
    abilityOverride = ability;
    multiplierOverride = multiplier;
}

// Needs an existing target, which Update checks before the call. With the Y axis locked the aim
// takes the bullet's own height, so the flight stays level and the distance to the aim can still
// reach zero.
Engine::Vector3 Bullet::AimPoint() const {
    const Car* target = Target();
    Engine::Vector3 aim;
    if (m_travelToTargetRoot || !target->Model())
        aim = target->PositionWorld();
    else
        aim = target->Model()->TransformPoint(m_localHitPosition);
    if (m_lockYAxis) aim.y = GetTransform()->Position().y;
    return aim;
}

void Bullet::Update() {
    // The speed must be above 0 for a fixed-time flight too, although it does not set the pace
    // there.
    if (!m_initialized || m_bulletSpeed <= 0.0f) return;
    Car* target = Target();
    if (!target || target->IsDead()) {
        DestroyBullet();
        return;
    }
    const Engine::Vector3 aim = AimPoint();
    Engine::Transform* own = GetTransform();
    const auto sinceLaunch = static_cast<float>(Engine::Time::ScaledTimeAsDouble() - m_timeLaunched);
    if (sinceLaunch >= m_startDelay) {
        if (!m_useFixedTravelTime) {
            own->SetPosition(Engine::Vector3::MoveTowards(own->Position(), aim, m_bulletSpeed * Engine::Time::DeltaTime()));
        } else if (m_fixedTravelTime > 0.0f) {
            // With a delay of 0.5 and a fixed time of 2, 1.5 s after launch gives p = 0.5. The
            // lerp runs from the start position, not the current one, and is unclamped so that the
            // curve may overshoot. The curve has to reach 1 at p = 1, or the bullet comes to rest
            // away from the aim and no hit follows.
            const float p = Engine::Mathf::Clamp01((sinceLaunch - m_startDelay) / m_fixedTravelTime);
            own->SetPosition(Engine::Vector3::LerpUnclamped(m_startPosition, aim, m_fixedTravelTimeCurve.Evaluate(p)));
        } else {
            own->SetPosition(aim);
        }
    }
    if (m_lookAtTarget && (aim - own->Position()).SqrMagnitude() > 0.0f) own->LookAt(aim);
    if (Engine::Vector3::Distance(own->Position(), aim) < 0.00001f) Hit();
}

void Bullet::Hit() {
    CarWeapons* weapons = CarWeapons::Of(Source());
    // What the damage needs is read into locals first: TakeDamage can kill the target, whose death
    // event calls DestroyBullet, and that clears both overrides. A multiplier override of 0 still
    // counts, since the optional is tested and not its value.
    const MetaAbilityData* ability = abilityOverride ? abilityOverride : (weapons ? weapons->BasicAttackAbility() : nullptr);
    const MetaAbilityDamageType type = abilityOverride ? abilityOverride->abilityDamageType
                                       : weapons           ? weapons->BasicAttackDamageType()
                                                           : MetaAbilityDamageType::Physical;
    const float multiplier = multiplierOverride ? *multiplierOverride : (weapons ? weapons->BasicAttackMultiplier() : 1.0f);
    Car* target = Target();
    if (target && !target->IsDead()) target->TakeDamage(Source(), ability, type, multiplier, true, true, true);
    PlayHitSFX();
    DestroyBullet();
}

void Bullet::OnCarDestroyed(Car* car) {
    if (car && car == Target()) DestroyBullet();
}

void Bullet::DestroyBullet() {
    if (m_ended) return;
    // Set before the effect and the pool return, so a call arriving during either finds the bullet
    // already ended.
    m_ended = true;
    SpawnFXOnHit();
    if (m_initialized) {
        m_localHitPosition = Engine::Vector3::Zero();
        m_initialized = false;
    }
    abilityOverride = nullptr;
    multiplierOverride.reset();
    ReturnToPool();
}

StalwartParticleSystem* Bullet::SpawnFXOnHit() {
    StalwartParticleSystem* effect = m_fxToSpawnOnHit.Get();
    if (!effect) return nullptr;
    auto* instance = effect->GetPooledInstance<StalwartParticleSystem>(Source());
    if (!instance) return nullptr;
    instance->GetTransform()->SetPosition(GetTransform()->Position());
    instance->Activate();
    return instance;
}

void Bullet::PlayHitSFX() {
    CarWeapons* owner = GetOwner();
    Car* car = owner ? owner->CarManager() : nullptr;
    if (CarAudio* audio = car ? car->Audio() : nullptr) audio->Play(m_hitSFX, false);
}
