#include "game/combat/kits/CarWeaponsTurretGun.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarContainer.h"
#include "game/combat/Bullet.h"
#include "game/combat/kits/CarKit.h"
#include "game/effects/StalwartParticleSystem.h"

void CarWeaponsTurretGun::AttackTarget() { FireTurretGun(); }

bool CarWeaponsTurretGun::CanAttack() {
    if (!CarWeapons::CanAttack()) return false;
    Turret* turret = GetTurret();
    return turret && turret->IsAimedAt(CurrentTarget());
}

void CarWeaponsTurretGun::FireTurretGun() {
    Car* car = CarManager();
    Car* target = CurrentTarget();
    Turret* turret = GetTurret();
    GameSettingsData* settings = BattleSettings();
    if (turret && m_turretFireFX && (!settings || settings->showTurretFireFX)) turret->SpawnAtBarrelExit(m_turretFireFX.Get());
    if (Bullet* bulletTemplate = m_bullet.Get(); bulletTemplate && car && target) {
        if (Bullet* bullet = bulletTemplate->GetPooledInstance<Bullet>()) {
            Engine::Transform* exit = turret ? turret->BarrelExit() : nullptr;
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
    turret->m_turretBody = weapon->GetGameObject();
    turret->m_turretBarrel = weapon->GetGameObject();
    turret->m_barrelExit = exit;
    return turret;
}
template Turret* MountTurret<Turret>(const CarBodyParts&, Engine::Vector3, float);
template TurretCatapult* MountTurret<TurretCatapult>(const CarBodyParts&, Engine::Vector3, float);

StalwartParticleSystem* MakeEffect(const std::string& name, float lifetime) {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate(name);
    t->AddComponent<Engine::ParticleSystem>();
    auto* effect = t->AddComponent<StalwartParticleSystem>();
    effect->m_disableDelayTime = lifetime;
    return effect;
}

void DrawBox(Engine::GameObject* node, Engine::Color color, Engine::Vector3 size) {
    Engine::MeshBuilder builder;
    builder.SetColor(color);
    builder.AddBox({}, size);
    auto* renderer = node->AddComponent<Engine::MeshRenderer>();
    renderer->SetMesh(builder.Build(node->Name() + " Mesh"));
    Engine::Material* paint = Engine::Material::Create(node->Name() + " Paint", "Standard");
    paint->SetMainColor(Engine::Color::White());
    renderer->SetSharedMaterial(paint);
}

Bullet* MakeBullet(const std::string& name, Engine::Color color, float length, float speed) {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate(name);
    DrawBox(t, color, {0.25f, 0.25f, length});
    auto* bullet = t->AddComponent<Bullet>();
    bullet->m_bulletSpeed = speed;
    bullet->m_lockYAxis = false;
    bullet->m_fxToSpawnOnHit = MakeEffect(name + "Hit", 0.4f);
    return bullet;
}

namespace {
SoundSample BattleSample(const char* path) {
    IBattleAudio* audio = BattleServices::Audio();
    return audio ? audio->LoadSample(path) : nullptr;
}
}  // namespace

void ArmTurretGun(CarWeaponsTurretGun* weapons, const CarBodyParts& parts, const Gun& gun) {
    weapons->m_bullet = MakeBullet(gun.name + "Shot", gun.boltColor, gun.boltLength, gun.boltSpeed);
    weapons->m_turretFireFX = MakeEffect(gun.name + "Muzzle", 0.3f);
    MountTurret<Turret>(parts, gun.barrelExit, gun.turretDegreesPerSecond);
}

SoundSample ShotSound() { return BattleSample("Audio/Samples/Shot"); }
SoundSample ImpactSound() { return BattleSample("Audio/Samples/Explosion"); }

}  // namespace TurretKit
