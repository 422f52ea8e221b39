#include "game/combat/kits/CarWeaponsBallista.h"

#include "game/battle/Car.h"
#include "game/combat/Bullet.h"
#include "game/effects/StalwartParticleSystem.h"

namespace {

Engine::GameObject* BuildBallista() {
    CarBodyParts parts = BuildCarBody({CarModel::Ballista, "Game/Cars/Ballista"});
    parts.car->SetRange(5);
    parts.car->SetCarLane(CarLane::Back);
    auto* weapons = parts.scripts->AddComponent<CarWeaponsBallista>();
    weapons->m_preferredTarget = WeaponsTarget::LOWEST_HP_NORMALIZED;
    weapons->m_attackSequence.AttacksPerSequence = 2;
    weapons->m_attackSequence.TimeBetweenAttacks = 0.45f;
    weapons->m_attackSequence.TimeBetweenSequences = 1.6f;
    weapons->m_attackSequence.RandomTimeBetweenSequencesMax = 0.3f;
    weapons->m_shootSFX = TurretKit::ShotSound();
    weapons->m_bullet = TurretKit::MakeBullet("BallistaBolt", Engine::Color(0.55f, 0.35f, 0.2f, 1.0f), 1.6f, 45.0f);
    weapons->m_turretFireFX = TurretKit::MakeEffect("BallistaMuzzle", 0.3f);
    TurretKit::MountTurret<Turret>(parts, {0.0f, 0.3f, 2.6f}, 240.0f);
    return parts.root;
}

}  // namespace

CarKit BallistaKit() { return CarKit{"Ballista", &BuildBallista, {}}; }
