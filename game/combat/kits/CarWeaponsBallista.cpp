/*
 * Builds the Ballista's template in order: the common body, the weapons component with its
 * targeting values, then the gun, which takes both. The kit's ability list is empty, so it offers
 * no ability template.
 */
#include "game/combat/kits/CarWeaponsBallista.h"

#include "game/battle/Car.h"
#include "game/combat/Bullet.h"
#include "game/effects/StalwartParticleSystem.h"

namespace {

Engine::GameObject* BuildBallista() {
    CarBodyParts parts = BuildCarBody({CarModel::Ballista, "Game/Cars/Ballista"});
    auto* weapons = TurretKit::AddWeapons<CarWeaponsBallista>(
        parts, {5, CarLane::Back, WeaponsTarget::LOWEST_HP_NORMALIZED, 2, 0.45f, 1.6f, 0.3f});
    TurretKit::ArmTurretGun(weapons, parts,
                            {"Ballista", Engine::Color(0.55f, 0.35f, 0.2f, 1.0f), 1.6f, 45.0f, {0.0f, 0.3f, 2.6f}, 240.0f});
    return parts.root;
}

}  // namespace

CarKit BallistaKit() { return CarKit{"Ballista", &BuildBallista, {}}; }
