#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "framework/utils/PooledObject.h"
#include "game/combat/CarAbility.h"
#include "game/combat/kits/CarKit.h"
#include "game/combat/kits/CarWeaponsTurretGun.h"

class StalwartParticleSystem;
class AbilityTankingSpecial;
namespace Engine {
class Animator;
}

// The Tanking's heavy turret gun: the turret-gun shot with the "AttackBasic" clip.
class CarWeaponsTanking : public CarWeaponsTurretGun {
public:
    CarWeaponsTanking() : CarWeaponsTurretGun("AttackBasic") {}
    CarWeaponsTanking(const CarWeaponsTanking& other) = default;
};

// The Tanking's stun, parented to the stunned car while it lasts. A second stun on a car that
// already carries an active one restarts that one's timer instead of stacking.
class TankingSpecialDebuff : public VL::Utils::PooledObject {
public:
    TankingSpecialDebuff() = default;
    TankingSpecialDebuff(const TankingSpecialDebuff& other)
        : VL::Utils::PooledObject(other), m_duration(other.m_duration), m_tankStunDebuffFX(other.m_tankStunDebuffFX) {}

    // Seconds of game time; replaced by the special's second parameter at each application.
    float m_duration = 4.0f;
    Engine::Handle<StalwartParticleSystem> m_tankStunDebuffFX;

    bool IsDebuffActive() const { return m_isDebuffActive; }
    Car* CurrentTarget() const;
    double StartTime() const { return m_startTime; }

    void Apply(Car* target, Car* source, AbilityTankingSpecial* ability);
    // Restarts the timer.
    void Refresh();
    void RemoveFromCurrent();
    // STUNNED set when `value` is false, cleared when true.
    static void SetMovementAndAttacking(Car* car, bool value);

    void Update() override;

protected:
    void OnReturnToPool() override;

private:
    Engine::Handle<StalwartParticleSystem> m_tankStunDebuffFXInstance;
    double m_startTime = 0.0;
    Engine::Handle<Car> m_currentTarget;
    Engine::Handle<AbilityTankingSpecial> m_ability;
    bool m_isDebuffActive = false;
};

// The Tanking's special: the car leaps over the battlefield, lands behind the farthest row of
// opposing cars, damages and stuns the cars of the landing lane and of the lane next to it on its
// own team's side, and comes home under a parachute. The animation drives it: the clips send
// "BecomeUntargetable", "TeleportToDestination" (on each jump), "Landed" (on each touch-down) and
// "StartedParachuteLanding" on the skills channel. The landing lane always lies on the grid.
class AbilityTankingSpecial : public CarAbility {
public:
    static constexpr const char* teleportToDestinationMessage = "TeleportToDestination";
    static constexpr const char* becomeUntargetableMessage = "BecomeUntargetable";
    static constexpr const char* landedMessage = "Landed";
    static constexpr const char* startedParachuteLandingMessage = "StartedParachuteLanding";
    // Multiplier of the area damage without ability data.
    static constexpr float DefaultDamageMultiplier = 0.9f;
    // World units per second of the glide home onto the anchor.
    static constexpr float GlideSpeed = 50.0f;
    // Seconds before the basic attack may fire after the landing at home.
    static constexpr float AttackCooldownAfterLanding = 0.5f;

    AbilityTankingSpecial() = default;
    AbilityTankingSpecial(const AbilityTankingSpecial& other)
        : CarAbility(other),
          m_debuffTemplate(other.m_debuffTemplate),
          m_jumpTriggerName(other.m_jumpTriggerName),
          m_returnJumpTriggerName(other.m_returnJumpTriggerName),
          m_landingTriggerName(other.m_landingTriggerName),
          m_parachuteLandingTriggerName(other.m_parachuteLandingTriggerName),
          m_parachuteVisibilityTrigger(other.m_parachuteVisibilityTrigger),
          m_stayDuration(other.m_stayDuration) {}

    Engine::Handle<TankingSpecialDebuff> m_debuffTemplate;
    std::string m_jumpTriggerName = "AttackSpecial";
    std::string m_returnJumpTriggerName = "SecondJump";
    std::string m_landingTriggerName = "Landing";
    std::string m_parachuteLandingTriggerName = "ParachuteLanding";
    Engine::Handle<Engine::Animator> m_parachuteAnimator;
    std::string m_parachuteVisibilityTrigger = "ParachuteLanding";
    float m_stayDuration = 0.0f;

    bool HasDealtDamage() const { return m_hasDealtDamage; }
    int LaneToLand() const { return m_laneToLand; }
    Engine::Vector3 LandPosition() const { return m_landPosition; }
    Car* FurthestEnemy() const;

    void Start() override;
    bool CanCast() override;
    bool Cast(bool forceCast) override;
    bool CanInterrupt() const override;
    bool Interrupt() override;
    void AbilityActivation() override;
    void OnAnimationEventNotifySkills(const std::string& message) override;
    float AbilityDamageMultiplier() override;

    void Teleport();
    void OnLanded();
    void DealAreaDamage();

private:
    Engine::Routine SetPositionToAnchor();
    Engine::Routine ReturnRoutine();
    // The opposing team's cars as the match lists them.
    const std::vector<Car*>* OpposingCars() const;

    bool m_hasDealtDamage = false;
    Engine::Handle<Car> m_furthestEnemy;
    bool m_enemiesInFront = false;
    int m_laneToLand = -1;
    Engine::Bounds m_laneBounds;
    Engine::Vector3 m_landPosition;
    Engine::RoutineHandle m_setPosRoutine;
    // The wave of the cast; -1 until a cast records it.
    float m_castWaveNumber = -1.0f;
};

// The Tanking's kit: the turret gun and the leap.
CarKit TankingKit();
