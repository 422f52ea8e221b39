#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "game/battle/Car.h"
#include "game/combat/CarWeapons.h"
#include "game/combat/Turret.h"
#include "game/combat/kits/CarKit.h"
#include "game/progression/LaneSort.h"

class Bullet;
class StalwartParticleSystem;

// The basic weapons of the turret-gun cars: each attack is one shot from the turret's barrel.
// The shot shows the muzzle effect (when the battle settings allow turret fire effects), sends a
// bullet from the barrel exit to the point of the target's collider nearest to it (kept in the
// target model's space, so it follows the model), plays the shoot sound and sets the attack
// trigger, also when no bullet could be fired. The bullet deals the basic-attack damage when it
// hits. The gun fires only while the turret points at the target.
class CarWeaponsTurretGun : public CarWeapons {
public:
    explicit CarWeaponsTurretGun(std::string attackTriggerName) : m_attackTriggerName(std::move(attackTriggerName)) {
        SetForceTargetSwitch(true);
    }
    CarWeaponsTurretGun(const CarWeaponsTurretGun& other)
        : CarWeapons(other),
          m_bullet(other.m_bullet),
          m_turretFireFX(other.m_turretFireFX),
          m_attackTriggerName(other.m_attackTriggerName) {}

    Engine::Handle<Bullet> m_bullet;
    Engine::Handle<StalwartParticleSystem> m_turretFireFX;
    std::string m_attackTriggerName;

    void AttackTarget() override;
    // The base conditions, and a turret aimed at the target.
    bool CanAttack() override;

protected:
    // The turret-gun shot at the current target.
    void FireTurretGun();
};

// Pieces the turret kits' templates share.
namespace TurretKit {

// How a kit's car fights with its basic weapons.
struct Tuning {
    int range = 1;
    CarLane lane = CarLane::Front;
    WeaponsTarget rule = WeaponsTarget::CLOSEST;
    int attacksPerSequence = 1;
    float timeBetweenAttacks = 0.5f;
    float timeBetweenSequences = 2.0f;
    float randomExtraBetweenSequences = 0.0f;
};

// Adds the weapons of type W to the car's scripts with the tuning and the game's shoot sound.
template <class W>
W* AddWeapons(const CarBodyParts& parts, const Tuning& tuning);

// The look and mount of a turret gun.
struct Gun {
    std::string name;
    Engine::Color boltColor;
    float boltLength = 1.0f;
    float boltSpeed = 40.0f;
    Engine::Vector3 barrelExit;
    float turretDegreesPerSecond = 180.0f;
};

// Gives the turret gun its bullet, muzzle flash and turret.
void ArmTurretGun(CarWeaponsTurretGun* weapons, const CarBodyParts& parts, const Gun& gun);

// Mounts a turret of type T on the model's weapon node (the node turns; the barrel exit is a new
// child of it at `barrelExit`), turning over time at `degreesPerSecond`. Null when the model has
// no weapon node.
template <class T = Turret>
T* MountTurret(const CarBodyParts& parts, Engine::Vector3 barrelExit, float degreesPerSecond);
extern template Turret* MountTurret<Turret>(const CarBodyParts&, Engine::Vector3, float);
extern template TurretCatapult* MountTurret<TurretCatapult>(const CarBodyParts&, Engine::Vector3, float);

// A bolt-shaped bullet template of that colour and length flying at `speed` units per second,
// with a hit effect.
Bullet* MakeBullet(const std::string& name, Engine::Color color, float length, float speed);

// The game's shoot and impact sounds, loaded through the battle's audio; none without it.
SoundSample ShotSound();
SoundSample ImpactSound();

template <class W>
W* AddWeapons(const CarBodyParts& parts, const Tuning& tuning) {
    parts.car->SetRange(tuning.range);
    parts.car->SetCarLane(tuning.lane);
    auto* weapons = parts.scripts->template AddComponent<W>();
    weapons->m_preferredTarget = tuning.rule;
    weapons->m_attackSequence.AttacksPerSequence = tuning.attacksPerSequence;
    weapons->m_attackSequence.TimeBetweenAttacks = tuning.timeBetweenAttacks;
    weapons->m_attackSequence.TimeBetweenSequences = tuning.timeBetweenSequences;
    weapons->m_attackSequence.RandomTimeBetweenSequencesMax = tuning.randomExtraBetweenSequences;
    weapons->m_shootSFX = ShotSound();
    return weapons;
}

}  // namespace TurretKit
