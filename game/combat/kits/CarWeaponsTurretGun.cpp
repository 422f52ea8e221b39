/*
 * Fires one bullet per attack from a car's turret, and builds the pieces such a car is armed with.
 * CanAttack gates on the turret's aim, then AttackTarget hands over to FireTurretGun, which
 * launches a pooled bullet at the current target. The TurretKit functions belong to template
 * building: ArmTurretGun fills the bullet and muzzle effect that FireTurretGun later reads, and
 * mounts the turret whose aim and barrel exit the weapons use.
 */
#include "game/combat/kits/CarWeaponsTurretGun.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarContainer.h"
#include "game/combat/Bullet.h"
#include "game/combat/kits/CarKit.h"
#include "game/combat/kits/KitSupport.h"
#include "game/effects/StalwartParticleSystem.h"

void CarWeaponsTurretGun::AttackTarget() { FireTurretGun(); }

bool CarWeaponsTurretGun::CanAttack() {
    // The base conditions come first, so the aim is tested only for a car that could attack
    // anyway. A car without a turret never passes this gate.
    if (!CarWeapons::CanAttack()) return false;
    Turret* turret = GetTurret();
    return turret && turret->IsAimedAt(CurrentTarget());
}

void CarWeaponsTurretGun::FireTurretGun() {
    Car* car = CarManager();
    Car* target = CurrentTarget();
    Turret* turret = GetTurret();
    GameSettingsData* settings = BattleSettings();
    // Without a settings record the muzzle effect is shown; only a record that turns it off hides
    // it.
    if (turret && m_turretFireFX && (!settings || settings->showTurretFireFX)) turret->SpawnAtBarrelExit(m_turretFireFX.Get());
    if (Bullet* bulletTemplate = m_bullet.Get(); bulletTemplate && car && target) {
        if (Bullet* bullet = bulletTemplate->GetPooledInstance<Bullet>()) {
            Engine::Transform* exit = turret ? turret->BarrelExit() : nullptr;
            // Without a turret or barrel exit the shot starts at the car's centre, so the bullet
            // still has a valid origin.
            const Engine::Vector3 start = exit ? exit->Position() : car->PositionWorldCenter();
            Engine::Vector3 hit = target->PositionWorldCenter();
            if (const Engine::Collider* collider = target->Collider()) hit = collider->ClosestPoint(start);
            Engine::Transform* model = target->Model();
            bullet->Initialize(car, target, start, model ? model->InverseTransformPoint(hit) : Engine::Vector3{});
            PlayShootSFX();
        }
    }
    if (car)
        if (CarAnimation* animation = car->Animation()) animation->SetTrigger(m_attackTriggerName);
}

namespace TurretKit {

// Relies on the model's layout: its first child is the look, and the look has a child named
// "Weapon". A model without children is refused before GetChild(0) is reached.
template <class T>
T* MountTurret(const CarBodyParts& parts, Engine::Vector3 barrelExit, float degreesPerSecond) {
    if (!parts.model || parts.model->GetTransform()->ChildCount() == 0) return nullptr;
    Engine::Transform* look = parts.model->GetTransform()->GetChild(0);
    Engine::Transform* weapon = look->Find("Weapon");
    if (!weapon) return nullptr;
    Engine::GameObject* exit = Engine::GameObject::Create("BarrelExit", weapon);
    exit->GetTransform()->SetLocalPosition(barrelExit);
    auto* turret = weapon->GetGameObject()->AddComponent<T>();
    turret->m_rotationMode = TurretRotationMode::OVER_TIME;
    turret->m_rotationSpeed = degreesPerSecond;
    turret->m_resetRotationIfNoTarget = true;
    // Body and barrel are the same node, so the whole weapon turns as one piece and carries the
    // barrel exit with it.
    turret->m_turretBody = weapon->GetGameObject();
    turret->m_turretBarrel = weapon->GetGameObject();
    turret->m_barrelExit = exit;
    return turret;
}
// The template's body lives in this source file, so a further turret type needs an instantiation
// here and a matching extern declaration in the header, or it will not link.
template Turret* MountTurret<Turret>(const CarBodyParts&, Engine::Vector3, float);
template TurretCatapult* MountTurret<TurretCatapult>(const CarBodyParts&, Engine::Vector3, float);

Bullet* MakeBullet(const std::string& name, Engine::Color color, float length, float speed) {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate(name);
    KitContent::DrawBox(t, {0.25f, 0.25f, length}, color);
    KitContent::AddTrail(t, color.WithAlpha(0.7f), 0.25f, 0.15f, false);
    auto* bullet = t->AddComponent<Bullet>();
    bullet->m_bulletSpeed = speed;
    bullet->m_lockYAxis = false;
    bullet->m_fxToSpawnOnHit = KitContent::Effect(name + "Hit", 0.4f);
    return bullet;
}

// Names derive from the gun's: "Foo" gives the bullet "FooShot", its hit effect "FooShotHit" and
// the muzzle effect "FooMuzzle".
void ArmTurretGun(CarWeaponsTurretGun* weapons, const CarBodyParts& parts, const Gun& gun) {
    weapons->m_bullet = MakeBullet(gun.name + "Shot", gun.boltColor, gun.boltLength, gun.boltSpeed);
    weapons->m_turretFireFX = KitContent::Effect(gun.name + "Muzzle", 0.3f);
    MountTurret<Turret>(parts, gun.barrelExit, gun.turretDegreesPerSecond);
}

SoundSample ShotSound() { return KitContent::Sound("Audio/Samples/Shot"); }
SoundSample ImpactSound() { return KitContent::Sound("Audio/Samples/Explosion"); }

}  // namespace TurretKit
