#pragma once
#include "game/combat/kits/CarKit.h"
#include "game/combat/kits/CarWeaponsTurretGun.h"

// The Ballista's bolt thrower: the turret-gun shot with the "Attack" clip.
class CarWeaponsBallista : public CarWeaponsTurretGun {
public:
    CarWeaponsBallista() : CarWeaponsTurretGun("Attack") {}
    CarWeaponsBallista(const CarWeaponsBallista& other) = default;
};

// The Ballista's kit: a long-range turret car without a special.
CarKit BallistaKit();
