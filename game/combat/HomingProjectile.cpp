/*
 * Steers pooled projectiles toward a car's container or a fixed point, and draws a beam that fades
 * out and returns to its pool. A projectile needs an aim from one of its target setters, called
 * after enabling because OnEnable overwrites the remembered aim. Each Update then resolves the
 * aim, tests for arrival, adjusts speed, turns and moves, in that order.
 */
#include "game/combat/HomingProjectile.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/LineRenderer.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/effects/StalwartParticleSystem.h"

using Engine::Quaternion;
using Engine::Vector3;

// Only settings are copied; a copy takes over neither the target nor the current speeds of a
// flight in progress.
HomingProjectile::HomingProjectile(const HomingProjectile& other)
    : FadeablePooledObject(other),
      m_linearVelocityStart(other.m_linearVelocityStart),
      m_linearVelocityMax(other.m_linearVelocityMax),
      m_linearSpeedAcceleration(other.m_linearSpeedAcceleration),
      m_angularVelocityStart(other.m_angularVelocityStart),
      m_angularVelocityMax(other.m_angularVelocityMax),
      m_angularVelocityAcceleration(other.m_angularVelocityAcceleration),
      m_minDistanceToHit(other.m_minDistanceToHit),
      m_minYPosition(other.m_minYPosition),
      m_decelerateIfNotFacingTarget(other.m_decelerateIfNotFacingTarget),
      m_goToLastPositionIfNotValidTarget(other.m_goToLastPositionIfNotValidTarget),
      m_useUnscaledTime(other.m_useUnscaledTime),
      m_spawnOnDestroy(other.m_spawnOnDestroy),
      m_drawMinDistanceToHit(other.m_drawMinDistanceToHit) {}

Vector3 HomingProjectile::position() const { return GetTransform()->Position(); }
void HomingProjectile::SetPosition(Vector3 p) { GetTransform()->SetPosition(p); }

void HomingProjectile::OnEnable() {
    SetStartVelocity();
    SetStartAngularVelocity();
    // A reused projectile forgets where its previous flight aimed.
    m_lastTargetPosition = position();
}

// Needs m_target to be set. With a container, m_targetPos is an offset in its local space, so the
// aim moves and turns with it; without one, Update reads the same field as a world position.
Vector3 HomingProjectile::ContainerAim() const {
    const Engine::Transform* t = m_target->GetTransform();
    return m_targetPos ? t->TransformPoint(*m_targetPos) : t->Position();
}

void HomingProjectile::SetTarget(CarContainer* car) {
    m_target = car;
    // Drops an offset or world position left by an earlier call. After a null container nothing
    // remains to aim at, so the next Update logs the error and returns the projectile to its pool.
    m_targetPos.reset();
    if (car) m_lastTargetPosition = ContainerAim();
}

void HomingProjectile::SetTarget(Vector3 worldPosition) {
    m_target = {};
    m_targetPos = worldPosition;
    m_lastTargetPosition = worldPosition;
}

void HomingProjectile::SetTargetRelativePosition(CarContainer* car, Vector3 relativePos) {
    m_target = car;
    m_targetPos = relativePos;
    if (car) m_lastTargetPosition = ContainerAim();
}

void HomingProjectile::Update() {
    Vector3 aim;
    if (!m_target) {
        if (!m_targetPos) {
            Engine::Log::Error(NoTargetError, GetGameObject());
            ReturnToPool();
            return;
        }
        aim = *m_targetPos;
    } else {
        const Car* car = m_target->GetCar();
        // Without the flag the projectile keeps following the container even when its car is no
        // longer a valid target; with it, it heads for the last aim it remembered.
        if ((car && car->IsValidTarget()) || !m_goToLastPositionIfNotValidTarget) {
            aim = ContainerAim();
            m_lastTargetPosition = aim;
        } else {
            aim = m_lastTargetPosition;
        }
    }
    Engine::Transform* own = GetTransform();
    // With a hit distance of 0 or more, this also keeps a zero vector out of Normalized and
    // LookRotation below.
    if (Vector3::Distance(own->Position(), aim) <= m_minDistanceToHit) {
        OnReach();
        return;
    }
    const Vector3 direction = (aim - own->Position()).Normalized();
    const float angle = Vector3::Angle(direction, own->Forward());
    const float dt = m_useUnscaledTime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
    const bool facing = angle < FacingLimitDegrees || !m_decelerateIfNotFacingTarget;
    // Facing away brakes at the same rate as facing the aim speeds up: from 10, with acceleration
    // 20 and a 0.02 s step, to 9.6 or 10.4. Braking stops at 0 while the turning goes on.
    m_velocity = std::clamp(m_velocity + (facing ? 1.0f : -1.0f) * m_linearSpeedAcceleration * dt, 0.0f, m_linearVelocityMax);
    m_angularVelocity = std::clamp(m_angularVelocity + m_angularVelocityAcceleration * dt, 0.0f, m_angularVelocityMax);
    // The step is a share of the remaining turn: 0.02 s at 5 gives a tenth, so 9 of 90 degrees.
    // The move below already uses the new heading.
    own->SetRotation(Quaternion::Slerp(own->Rotation(), Quaternion::LookRotation(direction), dt * m_angularVelocity));
    Vector3 next = own->Position() + own->Forward() * (m_velocity * dt);
    if (next.y < m_minYPosition) next.y = m_minYPosition;
    own->SetPosition(next);
}

void HomingProjectile::OnReach() {
    // Cleared before pooling, so the next flight does not start with this one's aim.
    m_target = {};
    m_targetPos.reset();
    ReturnToPool();
}

void HomingProjectile::OnReturnToPool() {
    StalwartParticleSystem* effect = m_spawnOnDestroy.Get();
    if (!effect) return;
    auto* instance = effect->GetPooledInstance<StalwartParticleSystem>(ObjectOwner());
    if (!instance) return;
    instance->GetTransform()->SetPosition(position());
    instance->Activate();
}

LaserFX::LaserFX(const LaserFX& other)
    : VL::Utils::PooledObject(other),
      m_startColor(other.m_startColor),
      m_endColor(other.m_endColor),
      m_fadeDuration(other.m_fadeDuration),
      m_fadeCurve(other.m_fadeCurve) {}

Engine::LineRenderer* LaserFX::Line() const { return m_lineRenderer.Get(); }

void LaserFX::Awake() { m_lineRenderer = GetGameObject()->GetComponentInChildren<Engine::LineRenderer>(true); }

void LaserFX::OnEnable() { m_startTime = Engine::Time::ScaledTimeAsDouble(); }

void LaserFX::Set(Engine::Transform* start, Vector3 end) {
    if (!m_lineRenderer) return;
    m_sourceTransform = start;
    m_endPos = end;
    SetPositions();
    m_startTime = Engine::Time::ScaledTimeAsDouble();
}

void LaserFX::SetPositions() {
    Engine::LineRenderer* line = m_lineRenderer.Get();
    const Engine::Transform* start = m_sourceTransform.Get();
    // When the source is gone, the beam keeps its last points and still fades out.
    if (!line || !start) return;
    line->SetPositionCount(2);
    line->SetPosition(0, start->Position());
    line->SetPosition(1, m_endPos);
}

void LaserFX::Update() {
    Engine::LineRenderer* line = m_lineRenderer.Get();
    if (!line) return;
    SetPositions();
    const auto elapsed = static_cast<float>(Engine::Time::ScaledTimeAsDouble() - m_startTime);
    // The first test also guards the division: a duration of 0 goes straight to the end colour and
    // the pool. With a duration of 0.5 s, the curve is read at 0.4 after 0.2 s.
    if (m_fadeDuration > 0.0f && elapsed < m_fadeDuration) {
        const float t = m_fadeCurve.Evaluate(Engine::Mathf::Clamp01(elapsed / m_fadeDuration));
        const Engine::Color c = Engine::Color::Lerp(m_startColor, m_endColor, t);
        line->SetStartColor(c);
        line->SetEndColor(c);
        return;
    }
    line->SetStartColor(m_endColor);
    line->SetEndColor(m_endColor);
    ReturnToPool();
}
