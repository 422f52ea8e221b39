/*
 * Runs a special in which the car stands still, turns its body toward one enemy and fires bullets
 * on cues from its clip. Cast switches off movement, weapons and turret tracking, then starts
 * RotationRoutine, which picks the target and writes the container's rotation and position every
 * frame. AbilityActivation adds the protective statuses, and the clip's messages call SpawnBullet
 * and Finish. Finish is the shared way out for the clip, a failed cast and an interrupt, so
 * whatever Cast or AbilityActivation changes on the car has to be undone there.
 */
#include "game/combat/kits/AbilityIronstrideSpecial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/LaneManager.h"
#include "game/combat/CarWeapons.h"
#include "game/combat/Turret.h"

using Engine::Quaternion;
using Engine::Vector3;

namespace {

// The first object of that name under `root` (itself included), inactive ones too.
Engine::Transform* FindInHierarchy(Engine::Transform* root, const std::string& name) {
    // A null root gives null, so callers can pass the result of ContainerTransform unchecked. The
    // search goes depth first and a parent wins over its children.
    if (!root) return nullptr;
    if (root->GetGameObject()->Name() == name) return root;
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
        if (Engine::Transform* found = FindInHierarchy(root->GetChild(i), name)) return found;
    return nullptr;
}

Engine::Transform* ContainerTransform(const Car* car) {
    CarContainer* container = car ? car->Container() : nullptr;
    return container ? container->GetTransform() : nullptr;
}

// The point of the target's collider closest to `from`, in the target model's space.
Vector3 LocalAimPoint(const Car* target, Vector3 from) {
    // Without a container or collider the aim falls back to the car's world centre; without a
    // model the result is the model's origin. A point in model space keeps its place on the target
    // while the target moves.
    Vector3 aim = target->PositionWorldCenter();
    if (CarContainer* container = target->Container())
        if (Engine::BoxCollider* collider = container->Collider()) aim = collider->ClosestPoint(from);
    return target->Model() ? target->Model()->InverseTransformPoint(aim) : Vector3::Zero();
}

}  // namespace

bool AbilityIronstrideSpecial::CanCast() {
    const Car* car = CarManager();
    return CarAbility::CanCast() && car && car->HasAbilityEnemyTargets();
}

bool AbilityIronstrideSpecial::Cast(bool forceCast) {
    Car* car = CarManager();
    if (!car || (!forceCast && !CanCast())) return false;
    // The car is parked before the base cast: an enemy cast without preparation starts the
    // special's clip inside the base Cast, and cancelling the attack afterwards would cut it.
    if (Engine::Transform* container = ContainerTransform(car)) Engine::Tween::KillTarget(container, false);
    CarWeapons* weapons = CarWeapons::Of(car);
    if (Turret* turret = weapons ? weapons->GetTurret() : nullptr) {
        turret->SetRotateToEnemies(false);
        turret->ResetRotationInstant();
    }
    if (weapons) {
        weapons->CancelAttack(true);
        weapons->SetEnabled(false);
    }
    car->SetCanMove(false);
    car->SetIsCastingSkill(true);
    // Running before the base cast, which activates inside Cast when there is no preparation.
    m_running = true;
    // Passing true skips a second check, as CanCast was passed or waived above. On failure Finish
    // undoes the parking already done, otherwise the car would stay frozen with its weapons off.
    if (!CarAbility::Cast(true)) {
        Finish();
        return false;
    }
    // A routine left from an earlier cast is stopped first, or two of them would write the same
    // container each frame.
    if (m_rotateAndPositionRoutine.IsRunning()) StopRoutine(m_rotateAndPositionRoutine);
    m_rotateAndPositionRoutine = StartRoutine(RotationRoutine());
    // Stays true even when the routine has ended by itself, for example for lack of a target, so
    // Interrupt still knows there is a car to restore.
    m_routineRecorded = true;
    return true;
}

Engine::Routine AbilityIronstrideSpecial::RotationRoutine() {
    Car* car = CarManager();
    CarWeapons* weapons = CarWeapons::Of(car);
    // The target is chosen once per cast. With none found the routine ends before any turn or
    // slide, and SpawnBullet then fires nothing.
    m_target = weapons ? weapons->GetTarget(true, WeaponsTarget::RANDOM_CLOSEST_LANE, nullptr) : nullptr;
    if (!m_target) co_return;
    auto directionTo = [](const Car* from, const Car* to) {
        Vector3 d = (to->PositionWorld() - from->PositionWorld()).Normalized();
        d.y = 0.0f;
        return d;
    };
    Vector3 direction = directionTo(car, m_target.Get());
    bool tracking = true;
    while (true) {
        car = CarManager();
        Engine::Transform* container = ContainerTransform(car);
        if (!car || !container) co_return;
        // Once the target is lost or invalid, tracking stays off for the rest of the cast and the
        // last direction is held, even if that target becomes valid again.
        const Car* target = m_target.Get();
        if (!tracking || !target || !target->IsValidTarget())
            tracking = false;
        else
            direction = directionTo(car, target);
        // Height comes from the container's own forward vector, so the target's height is not
        // followed directly. A zero vector has no direction to look along and is skipped.
        const Vector3 facing(direction.x, container->Forward().y, direction.z);
        if (facing.SqrMagnitude() > 0.0f) container->SetRotation(Quaternion::LookRotation(facing));
        if (LaneManager::Initialized()) {
            const int slot = car->GetLanePosition();
            if (slot >= 0 && slot <= LaneManager::MAX_POSITION_NUMBER) {
                const Vector3 anchor = LaneManager::Instance()->GetAnchorPosition(slot, false);
                // The step is capped at the remaining distance, so the car never overshoots: at 5
                // units a second, a frame of 0.02 s moves it at most 0.1 units.
                container->SetPosition(
                    Vector3::MoveTowards(container->Position(), anchor, SlideSpeed * Engine::Time::UnscaledDeltaTime()));
            }
        }
        // Losing the target does not end the loop; it runs until Finish stops it or the car or its
        // container is gone.
        co_await Engine::NextFrame();
    }
}

void AbilityIronstrideSpecial::AbilityActivation() {
    // Dropped when the special has ended already: an interrupt restored the car while its
    // chain was still playing, and no "Finish" will come to undo the statuses.
    if (!m_running) return;
    Car* car = CarManager();
    if (!car) return;
    car->SetIsTargetable(false);
    car->SetIsDamageImmune(true);
}

void AbilityIronstrideSpecial::OnAnimationEventNotifySkills(const std::string& message) {
    CarAbility::OnAnimationEventNotifySkills(message);
    if (message == finishMessage)
        Finish();
    else if (message == spawnBulletMessage)
        SpawnBullet();
}

void AbilityIronstrideSpecial::SpawnBullet() {
    Car* target = m_target.Get();
    Car* car = CarManager();
    // Each message fires at most one bullet, and one that comes without a target, template or car
    // is dropped silently.
    if (!target || !m_bulletTemplate || !car) return;
    Engine::Transform* spawn = FindInHierarchy(ContainerTransform(car), m_bulletSpawnTransformName);
    if (!spawn) {
        Engine::Log::Error("Could not locate transform " + m_bulletSpawnTransformName + " for bullet spawning.",
                           GetGameObject());
        return;
    }
    Bullet* bullet = m_bulletTemplate->GetPooledInstance<Bullet>();
    if (!bullet) return;
    const Vector3 start = spawn->Position();
    // The muzzle position serves both as the bullet's start and as the point from which the
    // nearest spot on the collider is measured.
    bullet->Initialize(car, target, start, LocalAimPoint(target, start), MetaAbility().get(), AbilityDamageMultiplier());
}

void AbilityIronstrideSpecial::Finish() {
    if (m_routineRecorded) {
        if (m_rotateAndPositionRoutine.IsRunning()) StopRoutine(m_rotateAndPositionRoutine);
        m_rotateAndPositionRoutine = {};
        m_routineRecorded = false;
    }
    // Cleared before the car is checked, so a late activation is refused even if there was no car
    // to restore.
    m_running = false;
    Car* car = CarManager();
    if (!car) return;
    CarWeapons* weapons = CarWeapons::Of(car);
    Turret* turret = weapons ? weapons->GetTurret() : nullptr;
    Engine::Transform* body = turret && turret->TurretBody() ? turret->TurretBody()->GetTransform() : nullptr;
    // The turret body's world rotation is read before the container is straightened and written
    // back after it, so the gun does not swing with the body: a gun facing 30 degrees still faces
    // 30 degrees afterwards.
    const Quaternion aim = body ? body->Rotation() : Quaternion::Identity();
    if (Engine::Transform* container = ContainerTransform(car)) container->SetRotation(Quaternion::Identity());
    if (body) body->SetRotation(aim);
    if (weapons) weapons->SetEnabled(true);
    if (turret) turret->SetRotateToEnemies(true);
    car->SetIsTargetable(true);
    car->SetIsDamageImmune(false);
    car->SetCanMove(true);
    car->SetIsCastingSkill(false);
}

bool AbilityIronstrideSpecial::Interrupt() {
    // Finish clears this flag, so a second interrupt does not restore the car again. Finish keeps
    // the gun's aim, which suits the end of the clip; an interrupt also snaps the turret back to
    // rest.
    if (m_routineRecorded) {
        Finish();
        if (Car* car = CarManager())
            if (CarWeapons* weapons = CarWeapons::Of(car))
                if (Turret* turret = weapons->GetTurret()) turret->ResetRotationInstant();
    }
    return CarAbility::Interrupt();
}
