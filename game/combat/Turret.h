#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "game/battle/IPausable.h"

class Car;
class CarWeapons;
class StalwartParticleSystem;
namespace Engine {
class Animator;
class Transform;
}

enum class TurretRotationMode : int32_t { INSTANT = 0, OVER_TIME = 1 };

// The rotating weapon mount of a car model. In the late step it turns its body about one axis
// toward the target of the car's weapons, at once or at a limited speed, and tells the kits
// whether it points at a target closely enough to fire. The angle is measured from the body's
// own position, the same point the aim test uses, so an off-centre mount still lines up. Only a
// complete pause stops it; a stunned car's turret holds its rotation.
class Turret : public Engine::Component, public IPausable {
public:
    // Aimed: less than this many degrees between the body's forward axis and the target.
    static constexpr float AimToleranceDegrees = 15.0f;

    Turret() = default;
    Turret(const Turret& other);

    Engine::Handle<Car> m_car;
    TurretRotationMode m_rotationMode = TurretRotationMode::INSTANT;
    bool m_resetRotationIfNoTarget = false;
    bool m_useUnscaledDeltaTime = false;
    float m_rotationSpeed = 180.0f;
    Engine::Handle<Engine::GameObject> m_turretBody;
    Engine::Handle<Engine::GameObject> m_turretBarrel;
    Engine::Handle<Engine::GameObject> m_barrelExit;
    Engine::Vector3 m_rotationAxis{0.0f, 1.0f, 0.0f};
    bool m_rotateToEnemies = true;

    float RotationSpeed() const { return m_rotationSpeed; }
    void SetRotationSpeed(float v) { m_rotationSpeed = v; }
    Engine::GameObject* TurretBody() const { return m_turretBody.Get(); }
    Engine::Transform* Barrel() const;
    Engine::Transform* BarrelExit() const;
    bool RotateToEnemies() const { return m_rotateToEnemies; }
    void SetRotateToEnemies(bool v) { m_rotateToEnemies = v; }
    float CurrentAngle() const { return m_currentAngle; }

    bool Pause(bool isComplete) override;
    void Unpause() override { m_isPaused = false; }
    bool IsPaused() const override { return m_isPaused; }
    virtual void ExtraRotation(Engine::Vector3 targetPos, float delta);
    virtual void ResetRotationInstant();
    virtual void ResetRotation(float delta);

    bool IsAimedAt(const Car* target) const;
    bool IsAimedAt(Engine::Vector3 targetPos) const;
    // A pooled instance of the effect owned by the car, activated at the barrel exit; null
    // without a template, a barrel exit or a target of the weapons.
    StalwartParticleSystem* SpawnAtBarrelExit(StalwartParticleSystem* effect);

    void Awake() override;
    void LateUpdate() override;

protected:
    CarWeapons* Weapons() const;

private:
    void RotateTowards(Engine::Vector3 targetPos, float delta);

    float m_currentAngle = 0.0f;
    bool m_isPaused = false;
};

// The catapult's mount: its animator throws the rock on the trigger.
class TurretCatapult : public Turret {
public:
    TurretCatapult() = default;
    TurretCatapult(const TurretCatapult& other) : Turret(other), m_throwRockTrigger(other.m_throwRockTrigger) {}

    std::string m_throwRockTrigger = "Throw";

    // Sets the throw trigger when there is an animator; false.
    bool LaunchRock();
    // The car's weapons when they are the catapult kit's; this base knows no kit and gives
    // the weapons as they are.
    CarWeapons* GetWeapons() const { return Weapons(); }

    void Awake() override;

private:
    Engine::Handle<Engine::Animator> m_animator;
};
