/*
 * Fires a turret gun from animation events. CanAttack waits for the turret to be aimed,
 * AttackTarget chooses a firing clip, and the clip's message calls FireProjectile, which shows the
 * muzzle flash and sends a pooled bullet to a point on the target. The turret class keeps the
 * barrel bone level while the body turns, and the special's bullet turns its hit effect to suit
 * the line of the shot. The two builders at the end create the car and its special as separate
 * templates, tied together by shared names.
 */
#include "game/combat/kits/CarWeaponsIronstride.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarContainer.h"
#include "game/combat/kits/AbilityIronstrideSpecial.h"
#include "game/combat/kits/CarKit.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/KitSupport.h"
#include "game/effects/StalwartParticleSystem.h"

using Engine::Quaternion;
using Engine::Vector3;

void CarWeaponsIronstride::Awake() {
    CarWeapons::Awake();
    if (!m_shootSFX && !m_shootSoundPath.empty())
        if (IBattleAudio* audio = BattleServices::Audio()) m_shootSFX = audio->LoadSample(m_shootSoundPath);
}

bool CarWeaponsIronstride::CanAttack() {
    if (!CarWeapons::CanAttack()) return false;
    const Turret* turret = GetTurret();
    return turret && turret->IsAimedAt(CurrentTarget());
}

void CarWeaponsIronstride::AttackTarget() {
    Car* car = CarManager();
    Car* target = CurrentTarget();
    if (!car || !target) return;
    CarAnimation* animation = car->Animation();
    if (!animation) return;
    // The comparison is strict: with the car at z 10, a target at 12 gets the front clip, and one
    // at 8 or at exactly 10 gets the back clip.
    const bool ahead = target->PositionWorld().z > car->PositionWorld().z;
    animation->SetTrigger(ahead ? m_attackTriggerName : m_attackBackTriggerName);
}

void CarWeaponsIronstride::CancelAttack(bool withAnimationReset) {
    CarWeapons::CancelAttack(withAnimationReset);
    if (!withAnimationReset) return;
    if (Car* car = CarManager())
        if (CarAnimation* animation = car->Animation()) animation->ResetTrigger(m_attackTriggerName);
}

void CarWeaponsIronstride::OnAnimationEventNotify(const std::string& message) {
    CarWeapons::OnAnimationEventNotify(message);
    if (message == fireMessage) FireProjectile();
}

void CarWeaponsIronstride::FireProjectile() {
    Car* car = CarManager();
    Car* target = CurrentTarget();
    // The clip raises its message some time after AttackTarget ran, so the car's state and the
    // target are checked again. The bullet goes to the target of this moment, not to the one the
    // clip was started for.
    if (!car || !car->CanAttack() || !target) return;
    Turret* turret = GetTurret();
    const GameSettingsData* settings = BattleSettings();
    // The flash comes before the bullet checks, so it shows even when there is no bullet template
    // or the pool gives none.
    if (settings && settings->showTurretFireFX && m_turretFireFX && turret) turret->SpawnAtBarrelExit(m_turretFireFX.Get());
    if (!m_bullet) return;
    Bullet* bullet = m_bullet->GetPooledInstance<Bullet>();
    if (!bullet) return;
    const Engine::Transform* exit = turret ? turret->BarrelExit() : nullptr;
    const Vector3 start = exit ? exit->Position() : car->PositionWorldCenter();
    // The centre is only the fallback. The collider's closest point to the muzzle lies on the near
    // side of the target, so the shot ends at its surface and not inside it.
    Vector3 aim = target->PositionWorldCenter();
    if (CarContainer* container = target->Container())
        if (Engine::BoxCollider* collider = container->Collider()) aim = collider->ClosestPoint(start);
    // In the model's own space the point keeps its place on the car while the car moves or turns.
    // For an unrotated, unscaled model at (0, 0, 10), the world point (0, 1, 9) becomes (0, 1,
    // -1).
    const Vector3 localAim = target->Model() ? target->Model()->InverseTransformPoint(aim) : Vector3::Zero();
    bullet->Initialize(car, target, start, localAim);
    PlayShootSFX();
}

// Measures the angle between the bone's forward and the same vector flattened to the horizontal,
// then adds it to the bone's local pitch. A tilt of 10 degrees gives a correction of 10 degrees;
// once the bone is level, the next call adds about 0. The axis is the body's right, which suits a
// bone mounted under that body.
void TurretIronstride::ExtraRotation(Vector3, float) {
    Engine::Transform* bone = m_extraRotationBone.Get();
    if (!bone) return;
    const Vector3 forward = bone->Forward();
    const Vector3 level(forward.x, 0.0f, forward.z);
    const Engine::GameObject* body = TurretBody();
    const Vector3 right = body ? body->GetTransform()->Right() : bone->Right();
    const float angle = Vector3::SignedAngle(forward, level, right);
    bone->SetLocalEulerAngles(bone->LocalEulerAngles() + Vector3(angle, 0.0f, 0.0f));
}

void TurretIronstride::ResetRotationInstant() {
    Turret::ResetRotationInstant();
    if (Engine::Transform* bone = m_extraRotationBone.Get()) {
        Vector3 euler = bone->LocalEulerAngles();
        // Only the pitch is cleared; the bone keeps its yaw and roll.
        euler.x = 0.0f;
        bone->SetLocalRotation(Quaternion::Euler(euler));
    }
}

StalwartParticleSystem* BulletIronstrideSpecial::SpawnFXOnHit() {
    StalwartParticleSystem* effect = Bullet::SpawnFXOnHit();
    const Car* source = Source();
    const Car* target = Target();
    if (!m_rotateHitFX || !effect || !source || !target) return effect;
    Vector3 from = source->PositionWorld();
    const Vector3 to = target->PositionWorld();
    // With both points at the target's height the direction is horizontal, so a difference in
    // height cannot affect the angle.
    from.y = to.y;
    const Vector3 direction = (to - from).Normalized();
    // A source straight above or below the target leaves no horizontal direction, and the effect
    // keeps the rotation it was spawned with.
    if (direction.SqrMagnitude() <= 0.0f) return effect;
    Engine::Transform* fx = effect->GetTransform();
    // The angle starts from the effect's up axis, so that is the axis brought onto the shot's
    // direction. If it lies along world z and the shot runs along world x, the effect makes a
    // quarter turn.
    const float angle = Vector3::SignedAngle(fx->Up(), direction, Vector3::Up());
    fx->Rotate(Vector3(0.0f, angle, 0.0f), Engine::Space::World);
    return effect;
}

// ---- The templates -----------------------------------------------------------------------

namespace {

// The car's exit object gets this name and the special is given the same name to look for, because
// the two templates hold no pointer to each other.
constexpr const char* kBarrelExitName = "BarrelExit";

Bullet* ConfigureShot(Bullet* bullet, float speed, StalwartParticleSystem* hit) {
    bullet->m_bulletSpeed = speed;
    bullet->m_lockYAxis = false;
    bullet->m_fxToSpawnOnHit = hit;
    return bullet;
}

}  // namespace

Engine::GameObject* BuildIronstrideCar() {
    CarBodyParts parts = BuildCarBody({CarModel::Ironstride, "Game/Cars/Ironstride"});
    Car* car = parts.car;
    car->SetRange(3);
    car->SetCarLane(CarLane::Middle);

    // The turret: the weapon of the look turns; its barrel mount is the level bone, the barrel's
    // mouth the exit the shots and the muzzle flash start from.
    Engine::Transform* look = parts.model->GetTransform()->GetChild(0);
    Engine::Transform* weapon = look ? look->Find("Weapon") : nullptr;
    // A look without this child gets no turret here, and CanAttack refuses as long as GetTurret
    // returns null.
    if (weapon) {
        Engine::GameObject* mount = Engine::GameObject::Create("BarrelMount", weapon);
        mount->GetTransform()->SetLocalPosition({0.0f, 0.35f, 1.0f});
        Engine::GameObject* exit = Engine::GameObject::Create(kBarrelExitName, mount->GetTransform());
        // The exit hangs under the mount, so the offsets add up: 1.0 + 2.3 puts the muzzle 3.3
        // ahead of the weapon's origin. It also follows the mount when ExtraRotation levels it.
        exit->GetTransform()->SetLocalPosition({0.0f, 0.0f, 2.3f});
        auto* turret = weapon->GetGameObject()->AddComponent<TurretIronstride>();
        turret->m_rotationMode = TurretRotationMode::OVER_TIME;
        turret->m_rotationSpeed = 240.0f;
        turret->m_turretBody = weapon->GetGameObject();
        turret->m_turretBarrel = mount;
        turret->m_barrelExit = exit;
        turret->m_extraRotationBone = mount->GetTransform();
    }

    auto* weapons = parts.scripts->AddComponent<CarWeaponsIronstride>();
    weapons->m_attackSequence.AttacksPerSequence = 2;
    weapons->m_attackSequence.TimeBetweenAttacks = 0.35f;
    weapons->m_attackSequence.TimeBetweenSequences = 1.4f;
    weapons->m_attackSequence.RandomTimeBetweenSequencesMax = 0.3f;
    weapons->m_preferredTarget = WeaponsTarget::CLOSEST;
    weapons->m_shootSoundPath = "Audio/Samples/Shot";
    weapons->m_turretFireFX = KitContent::Burst("IronstrideMuzzleFlash", 0.25f, Engine::Color(1.0f, 0.85f, 0.4f, 1.0f), 8);

    Engine::GameObject* shot = Engine::GameObject::CreateTemplate("IronstrideBullet");
    KitContent::DrawBox(shot, {0.2f, 0.2f, 0.7f}, Engine::Color(1.0f, 0.9f, 0.5f, 1.0f));
    KitContent::AddTrail(shot, Engine::Color(1.0f, 0.85f, 0.4f, 0.8f), 0.25f, 0.15f, false);
    weapons->m_bullet = ConfigureShot(shot->AddComponent<Bullet>(), 45.0f,
                                      KitContent::Burst("IronstrideBulletHit", 0.4f, Engine::Color(1.0f, 0.6f, 0.2f, 1.0f), 10));

    // BuildIronstrideSpecial gives its template this same name, so change both together.
    KitContent::AttachSpecial(*car, "AbilityIronstrideSpecial");
    return parts.root;
}

Engine::GameObject* BuildIronstrideSpecial() {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate("AbilityIronstrideSpecial");
    auto* special = t->AddComponent<AbilityIronstrideSpecial>();
    special->m_skillName = "AbilityIronstrideSpecial";
    special->m_bulletSpawnTransformName = kBarrelExitName;
    // The car turns and slides for a moment while the battle is frozen, then its clip plays.
    special->m_preparationChain = {
        {AbilityPreparationType::WAIT_REALTIME, 0.6f, {}},
        {AbilityPreparationType::START_ANIMATION, 0.0f, "AttackSpecial"},
    };
    Engine::GameObject* shot = Engine::GameObject::CreateTemplate("IronstrideSpecialBullet");
    KitContent::DrawBox(shot, {0.45f, 0.45f, 1.2f}, Engine::Color(1.0f, 0.35f, 0.15f, 1.0f));
    special->m_bulletTemplate = ConfigureShot(shot->AddComponent<BulletIronstrideSpecial>(), 55.0f,
                                              KitContent::Burst("IronstrideSpecialHit", 0.6f, Engine::Color(1.0f, 0.4f, 0.1f, 1.0f), 20));
    return t;
}
