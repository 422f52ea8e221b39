#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "game/combat/Bullet.h"
#include "game/combat/CarWeapons.h"
#include "game/combat/Turret.h"

class StalwartParticleSystem;
namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

// The Ironstride's turret gun. It attacks only once its turret points at the target, picks the
// front or the back firing clip by where the target stands, and fires its bullet when the clip
// raises "Fire" on the weapons channel.
class CarWeaponsIronstride : public CarWeapons {
public:
    static constexpr const char* fireMessage = "Fire";

    CarWeaponsIronstride() = default;
    CarWeaponsIronstride(const CarWeaponsIronstride& other)
        : CarWeapons(other),
          m_bullet(other.m_bullet),
          m_turretFireFX(other.m_turretFireFX),
          m_attackTriggerName(other.m_attackTriggerName),
          m_attackBackTriggerName(other.m_attackBackTriggerName),
          m_shootSoundPath(other.m_shootSoundPath) {}

    Engine::Handle<Bullet> m_bullet;
    Engine::Handle<StalwartParticleSystem> m_turretFireFX;
    std::string m_attackTriggerName = "AttackBasic";
    std::string m_attackBackTriggerName = "AttackBasic_Back";
    // The shoot sound's sample path, loaded through the battle's audio when the car wakes (a
    // sample set on the template wins).
    std::string m_shootSoundPath;

    void Awake() override;
    // The front clip when the target is ahead (greater world z), the back clip otherwise.
    void AttackTarget() override;
    bool CanAttack() override;
    void CancelAttack(bool withAnimationReset) override;
    void OnAnimationEventNotify(const std::string& message) override;
    // The muzzle effect (when the settings show it) and one bullet from the barrel exit to the
    // closest point of the target's collider; nothing without CAN_ATTACK or a target.
    void FireProjectile();
};

// The Ironstride's turret: besides turning the body toward the target it keeps one bone (the
// barrel mount) level, whatever the tilt of the body.
class TurretIronstride : public Turret {
public:
    TurretIronstride() = default;
    TurretIronstride(const TurretIronstride& other) : Turret(other), m_extraRotationBone(other.m_extraRotationBone) {}

    Engine::Handle<Engine::Transform> m_extraRotationBone;

    void ExtraRotation(Engine::Vector3 targetPos, float delta) override;
    // The body back to rest at once, and the bone's pitch back to 0.
    void ResetRotationInstant() override;
};

// The special's heavy bullet: its hit effect is turned about the vertical toward the direction
// the shot came from the source.
class BulletIronstrideSpecial : public Bullet {
public:
    BulletIronstrideSpecial() = default;
    BulletIronstrideSpecial(const BulletIronstrideSpecial& other) : Bullet(other), m_rotateHitFX(other.m_rotateHitFX) {}

    bool m_rotateHitFX = true;

    StalwartParticleSystem* SpawnFXOnHit() override;
};

// The Ironstride car's battle template ("Ironstride") and its special's ("AbilityIronstrideSpecial").
Engine::GameObject* BuildIronstrideCar();
Engine::GameObject* BuildIronstrideSpecial();
