#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/combat/Bullet.h"
#include "game/combat/CarAbility.h"

// The Ironstride's special: the car stops, parks its gun, turns its whole body toward an enemy
// of the nearest occupied lane while it slides back onto its lane anchor (in real time, so also
// while the battle is frozen), becomes untargetable and immune once prepared, fires one heavy
// bullet on every "SpawnBullet" of its clip and is restored on "Finish" or on an interrupt.
//
// An activation that arrives after the special was already ended (an interrupt restored the
// car while its preparation chain still had steps to play) is dropped: no "Finish" would follow
// it, and the car would stay untargetable and immune for the rest of the battle.
class AbilityIronstrideSpecial : public CarAbility {
public:
    static constexpr const char* finishMessage = "Finish";
    static constexpr const char* spawnBulletMessage = "SpawnBullet";
    // Real units a second the car slides toward its anchor.
    static constexpr float SlideSpeed = 5.0f;

    AbilityIronstrideSpecial() = default;
    AbilityIronstrideSpecial(const AbilityIronstrideSpecial& other)
        : CarAbility(other),
          m_bulletTemplate(other.m_bulletTemplate),
          m_bulletSpawnTransformName(other.m_bulletSpawnTransformName) {}

    Engine::Handle<Bullet> m_bulletTemplate;
    std::string m_bulletSpawnTransformName;

    bool CanCast() override;
    bool Cast(bool forceCast) override;
    bool CanInterrupt() const override { return CarAbility::CanInterrupt(); }
    bool Interrupt() override;
    void AbilityActivation() override;
    void OnAnimationEventNotifySkills(const std::string& message) override;
    float AbilityDamageMultiplier() override { return CarAbility::AbilityDamageMultiplier(); }

    void SpawnBullet();
    void Finish();

    Car* Target() const { return m_target.Get(); }
    // True from a successful cast until Finish.
    bool IsRunning() const { return m_running; }
    bool HasRotationRoutine() const { return m_routineRecorded; }

private:
    Engine::Routine RotationRoutine();

    Engine::RoutineHandle m_rotateAndPositionRoutine;
    bool m_routineRecorded = false;
    bool m_running = false;
    Engine::Handle<Car> m_target;
};
