/*
 * Turns a turret body toward the current target of its car's weapons and answers whether it points
 * there. LateUpdate picks the target and the time step, RotateTowards turns the body, and
 * ExtraRotation then lets a subclass add its own motion. The aim test reads the body's real
 * forward axis, not the stored angle, so a slowly turning turret counts as aimed only once it has
 * come round.
 */
#include "game/combat/Turret.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "game/battle/Car.h"
#include "game/combat/CarWeapons.h"
#include "game/effects/StalwartParticleSystem.h"

using Engine::Quaternion;
using Engine::Vector3;

// Settings are copied, but the current angle and the pause flag keep their defaults, so a copy of
// a paused turret starts unpaused.
Turret::Turret(const Turret& other)
    : Engine::Component(other),
      m_car(other.m_car),
      m_rotationMode(other.m_rotationMode),
      m_resetRotationIfNoTarget(other.m_resetRotationIfNoTarget),
      m_useUnscaledDeltaTime(other.m_useUnscaledDeltaTime),
      m_rotationSpeed(other.m_rotationSpeed),
      m_turretBody(other.m_turretBody),
      m_turretBarrel(other.m_turretBarrel),
      m_barrelExit(other.m_barrelExit),
      m_rotationAxis(other.m_rotationAxis),
      m_rotateToEnemies(other.m_rotateToEnemies) {}

void Turret::Awake() {
    // A car that is already assigned is kept; the search starts with the turret's own ancestors.
    if (!m_car) m_car = GetGameObject()->GetComponentInParent<Car>(true);
    // A turret in a car model finds the car on the car's scripts object, a sibling of the model.
    if (!m_car)
        if (Engine::Transform* root = GetTransform()->Root())
            m_car = root->GetGameObject()->GetComponentInChildren<Car>(true);
}

Engine::Transform* Turret::Barrel() const { return m_turretBarrel ? m_turretBarrel->GetTransform() : nullptr; }
Engine::Transform* Turret::BarrelExit() const { return m_barrelExit ? m_barrelExit->GetTransform() : nullptr; }

CarWeapons* Turret::Weapons() const { return CarWeapons::Of(m_car.Get()); }

bool Turret::Pause(bool isComplete) {
    // An incomplete pause changes nothing, and it does not lift a complete pause already in force.
    if (!isComplete) return false;
    m_isPaused = true;
    return true;
}

void Turret::LateUpdate() {
    Car* car = m_car.Get();
    CarWeapons* weapons = Weapons();
    if (m_isPaused || !m_rotateToEnemies || !car || !m_turretBody || !weapons || car->IsStunned()) return;
    Car* target = weapons->CurrentTarget();
    if (!target) {
        if (m_resetRotationIfNoTarget) ResetRotation(Engine::Time::UnscaledDeltaTime());
        return;
    }
    RotateTowards(target->PositionWorld(),
                  m_useUnscaledDeltaTime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime());
}

// Relies on the caller having checked m_turretBody.
void Turret::RotateTowards(Vector3 targetPos, float delta) {
    Engine::Transform* body = m_turretBody->GetTransform();
    const Vector3 from = body->Position();
    Vector3 direction = targetPos - from;
    // Dropping the height difference leaves only the horizontal heading, so a higher or lower
    // target does not alter the angle.
    direction.y = 0.0f;
    direction = direction.Normalized();
    float angle = Vector3::Angle(Vector3::Forward(), direction);
    // Angle is unsigned, so the side comes from x: a target 3 right and 3 ahead gives 45, one 3
    // left and 3 ahead gives -45.
    if (targetPos.x < from.x) angle = -angle;
    // This is the wanted angle; in OVER_TIME mode the body may still be on its way to it.
    m_currentAngle = angle;
    const Quaternion wanted = Quaternion::AngleAxis(angle, m_rotationAxis);
    // At 180 degrees per second and a step of 0.02 seconds, the gradual mode turns at most 3.6
    // degrees.
    if (m_rotationMode == TurretRotationMode::INSTANT)
        body->SetLocalRotation(wanted);
    else
        body->SetLocalRotation(Quaternion::RotateTowards(body->LocalRotation(), wanted, m_rotationSpeed * delta));
    ExtraRotation(targetPos, delta);
}

void Turret::ExtraRotation(Vector3, float) {}

void Turret::ResetRotation(float delta) {
    if (!m_turretBody) return;
    Engine::Transform* body = m_turretBody->GetTransform();
    if (m_rotationMode == TurretRotationMode::INSTANT)
        body->SetLocalRotation(Quaternion::Identity());
    else
        body->SetLocalRotation(Quaternion::RotateTowards(body->LocalRotation(), Quaternion::Identity(), m_rotationSpeed * delta));
}

void Turret::ResetRotationInstant() {
    if (m_turretBody) m_turretBody->GetTransform()->SetLocalRotation(Quaternion::Identity());
}

bool Turret::IsAimedAt(const Car* target) const { return target && IsAimedAt(target->PositionWorld()); }

bool Turret::IsAimedAt(Vector3 targetPos) const {
    if (!m_turretBody) return false;
    const Engine::Transform* body = m_turretBody->GetTransform();
    Vector3 from = body->Position();
    from.y = 0.0f;
    targetPos.y = 0.0f;
    // The comparison is strict: 14 degrees off counts as aimed, exactly 15 does not.
    return Vector3::Angle(targetPos - from, body->Forward()) < AimToleranceDegrees;
}

StalwartParticleSystem* Turret::SpawnAtBarrelExit(StalwartParticleSystem* effect) {
    Engine::Transform* exit = BarrelExit();
    CarWeapons* weapons = Weapons();
    // These checks precede the pool request, so a call that cannot place the effect takes no
    // instance.
    if (!effect || !exit || !weapons || !weapons->CurrentTarget()) return nullptr;
    auto* instance = effect->GetPooledInstance<StalwartParticleSystem>(m_car.Get());
    if (!instance) return nullptr;
    instance->Activate();
    instance->GetTransform()->SetPositionAndRotation(exit->Position(), exit->Rotation());
    return instance;
}

void TurretCatapult::Awake() {
    // The base lookup must still run, or the turret would have no car and never turn.
    Turret::Awake();
    m_animator = GetGameObject()->GetComponent<Engine::Animator>();
}

bool TurretCatapult::LaunchRock() {
    if (Engine::Animator* a = m_animator.Get()) a->SetTrigger(m_throwRockTrigger);
    return false;
}
