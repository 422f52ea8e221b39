/*
 * Throws a rock in two steps joined by an animation. AttackTarget only sets a trigger; when the
 * clip sends its throw message, ThrowProjectile takes a rock from the pool, launches it and gives
 * it a callback that deals the damage. Update supplies the victim by remembering the latest
 * target, so the release does not depend on what the weapon aims at by then. BuildCatapult puts
 * together the car, the weapon, the rock template and the turret.
 */
#include "game/combat/kits/CarWeaponsCatapult.h"

#include "engine/core/Transform.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarContainer.h"
#include "game/combat/Turret.h"
#include "game/combat/kits/CarWeaponsTurretGun.h"
#include "game/combat/kits/KitSupport.h"
#include "game/effects/StalwartParticleSystem.h"

void CatapultProjectile::OnReach() {
    FadeableArcProjectile::OnReach();
    if (StalwartParticleSystem* effect = m_spawnOnReach.Get())
        if (auto* instance = effect->GetPooledInstance<StalwartParticleSystem>(Owner())) {
            // The instance comes from a pool and may still stand where it was last used, so it is
            // moved before it is activated.
            instance->GetTransform()->SetPosition(GetTransform()->Position());
            instance->Activate();
        }
}

Car* CarWeaponsCatapult::LastTarget() const { return m_lastTarget.Get(); }

void CarWeaponsCatapult::Update() {
    CarWeapons::Update();
    if (Car* target = CurrentTarget()) m_lastTarget = target;
}

void CarWeaponsCatapult::AttackTarget() {
    // ThrowProjectile needs this template, so without it the clip would play and no rock would
    // follow.
    if (!m_catapultProjectile) return;
    if (Car* car = CarManager())
        if (CarAnimation* animation = car->Animation()) animation->SetTrigger(m_attackAnimationTrigger);
}

bool CarWeaponsCatapult::CanAttack() {
    if (!CarWeapons::CanAttack()) return false;
    Turret* turret = GetTurret();
    return turret && turret->IsAimedAt(CurrentTarget());
}

void CarWeaponsCatapult::OnAnimationEventNotify(const std::string& message) {
    CarWeapons::OnAnimationEventNotify(message);
    if (message == throwProjectileMessage) ThrowProjectile();
}

void CarWeaponsCatapult::DealDamageToTarget(Car* target) {
    Car* car = CarManager();
    if (!car || !target || !target->IsTargetable()) return;
    target->TakeDamage(car, BasicAttackAbility(), BasicAttackDamageType(), BasicAttackMultiplier(), true, true, true);
}

void CarWeaponsCatapult::ThrowProjectile() {
    Car* car = CarManager();
    Car* target = m_lastTarget.Get();
    CarContainer* container = target ? target->Container() : nullptr;
    CatapultProjectile* rockTemplate = m_catapultProjectile.Get();
    // Everything the launch needs is checked before the pool is asked, so giving up here takes no
    // rock out of it.
    if (!car || !container || !rockTemplate) return;
    auto* rock = rockTemplate->GetPooledInstance<CatapultProjectile>();
    if (!rock) return;
    rock->SetOwner(car);
    Engine::Vector3 start = car->PositionWorldCenter();
    if (m_projectileSpawnTransform)
        start = m_projectileSpawnTransform->GetTransform()->Position();
    else if (Turret* turret = GetTurret(); turret && turret->BarrelExit())
        start = turret->BarrelExit()->Position();
    // The callback runs after the flight, when either object may be gone. Handles turn that into
    // null: without the weapon nothing happens, and a null victim is turned away by
    // DealDamageToTarget.
    Engine::Handle<CarWeaponsCatapult> self(this);
    Engine::Handle<Car> victim(target);
    rock->Launch(
        start, container->GetTransform(),
        [self, victim] {
            if (CarWeaponsCatapult* weapons = self.Get()) weapons->DealDamageToTarget(victim.Get());
        },
        m_arcHeight, m_projectileTravelTime, car);
    PlayShootSFX();
}

namespace {

Engine::GameObject* BuildCatapult() {
    CarBodyParts parts = BuildCarBody({CarModel::Catapult, "Game/Cars/Catapult"});
    auto* weapons = TurretKit::AddWeapons<CarWeaponsCatapult>(
        parts, {5, CarLane::Back, WeaponsTarget::RANDOM_CLOSEST_LANE, 1, 0.5f, 1.4f, 0.4f});
    weapons->m_arcHeight = 6.0f;
    // Replaces the class default of 2.0, while the arc height above equals its default.
    weapons->m_projectileTravelTime = 1.3f;

    Engine::GameObject* rockTemplate = Engine::GameObject::CreateTemplate("CatapultRock");
    KitContent::DrawBox(rockTemplate, {0.9f, 0.9f, 0.9f}, Engine::Color(0.45f, 0.42f, 0.4f, 1.0f));
    KitContent::AddTrail(rockTemplate, Engine::Color(0.8f, 0.75f, 0.65f, 0.6f), 0.6f, 0.5f, true);
    auto* rock = rockTemplate->AddComponent<CatapultProjectile>();
    rock->m_reachSFX = TurretKit::ImpactSound();
    rock->m_spawnOnReach = KitContent::Effect("CatapultImpact", 0.6f);
    weapons->m_catapultProjectile = rock;

    // The rock leaves from the bucket, the mount's barrel exit.
    TurretKit::MountTurret<TurretCatapult>(parts, {0.0f, 1.2f, -0.8f}, 150.0f);
    return parts.root;
}

}  // namespace

CarKit CatapultKit() { return CarKit{"Catapult", &BuildCatapult, {}}; }
