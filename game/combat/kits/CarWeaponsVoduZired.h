#pragma once
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/battle/BattleServices.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/combat/CarAbility.h"
#include "game/combat/CarWeapons.h"
#include "game/combat/HomingProjectile.h"
#include "game/effects/StalwartParticleSystem.h"

namespace Engine {
class GameObject;
}

// The VoduZired car, the healer of its side: a laser that hits at once and fires only from
// idle. Each "Shoot" event of the attack clip is one shot (at most one every 0.05 s of game
// time); every shot makes the car choose its target anew.
class CarWeaponsVoduZired : public CarWeapons {
public:
    static constexpr const char* shootMessage = "Shoot";
    static constexpr float minTimeBetweenShooting = 0.05f;

    CarWeaponsVoduZired() = default;
    CarWeaponsVoduZired(const CarWeaponsVoduZired& other);

    Engine::Handle<Engine::Transform> m_attackSourceTransform;
    Engine::Handle<LaserFX> m_laserFX;
    Engine::Handle<StalwartParticleSystem> m_attackSourceFX;
    bool m_rotateSourceFXTowardsTarget = true;
    Engine::Handle<StalwartParticleSystem> m_attackHitFX;
    bool m_rotateHitFXTowardsSource = true;
    SoundSample m_hitSFX;
    std::string m_shootTriggerName = "AttackBasic";

    bool IsCastingUlt() const { return m_isCastingUlt; }
    void SetIsCastingUlt(bool v) { m_isCastingUlt = v; }
    int ShootWaveNumber() const { return m_shootWaveNumber; }

    // One laser shot at the current target. Ignored for an attack started in an earlier wave
    // and within minTimeBetweenShooting of the last shot; a target that is no longer a valid
    // one (dead or untargetable) is not hit, and the car looks for another.
    void Shoot();
    void PlayHitSFX();

    bool ShouldChangeTarget() override;
    void AttackTarget() override;
    bool CanAttack() override;
    void OnAnimationEventNotify(const std::string& message) override;
    // As the base, but the sound can be cut by the special.
    void PlayShootSFX() override;

private:
    // None before the first shot (and the first shoot sound), so that the first always goes.
    std::optional<double> m_lastShootTime;
    std::optional<double> m_lastShootSFXTime;
    int m_shootWaveNumber = -1;
    bool m_isCastingUlt = false;
};

// The VoduZired special: every targetable team-mate is healed in waves, one per "Heal" event
// of the special's clip, at most one every 0.1 s of real time. A clip raising "Heal"
// m_healWaveCount times heals the full amount.
class AbilityVoduZiredSpecial : public CarAbility {
public:
    static constexpr float MIN_TIME_BETWEEN_HEALS = 0.1f;
    static constexpr const char* healMessage = "Heal";
    static constexpr const char* finishMessage = "Finish";

    AbilityVoduZiredSpecial() = default;
    AbilityVoduZiredSpecial(const AbilityVoduZiredSpecial& other);

    bool m_alsoHealsSelf = true;
    bool m_canCastWhileAlreadyActive = true;
    // Below 1 the count is refused (logged once) and the waves heal nothing: a count of 0 would
    // divide the heal by zero, an endless heal or hit points that are not a number.
    int32_t m_healWaveCount = 5;
    Engine::Handle<StalwartParticleSystem> m_healWaveFX;
    Engine::Handle<StalwartParticleSystem> m_healTargetFX;

    CarWeaponsVoduZired* Weapons() const { return m_weapons.Get(); }
    // The hit points one wave gives each recipient; 0 while the wave count is refused.
    float HealPerWave();
    void Heal();

    bool CanCast() override;
    bool Cast(bool forceCast) override;
    bool Interrupt() override;
    void AbilityActivation() override;
    void OnAnimationEventNotifySkills(const std::string& message) override;

    void Start() override;

private:
    std::optional<double> m_lastHealTime;
    // A heal-wave routine; this kit never records one.
    Engine::RoutineHandle m_wavesRoutine;
    Engine::Handle<CarWeaponsVoduZired> m_weapons;
    bool m_reportedWaveCount = false;
};

// The battle templates of the kit.
Engine::GameObject* BuildVoduZiredCar();
Engine::GameObject* BuildVoduZiredSpecial();
