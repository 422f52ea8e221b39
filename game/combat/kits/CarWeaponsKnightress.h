#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/combat/CarWeapons.h"

class StalwartParticleSystem;
namespace Engine {
class GameObject;
}

// The Knightress's lance: a melee attack. It keeps a target only in its own or the adjacent lane
// (preferring, when lanes are shared, the car on its own side), waits until it is idle and on its
// anchor, follows the target until it is within the swing's reach, swings (front, back or spin
// by the lanes), strikes on the clip's "SetMeleeHitFlag" and drives back to its anchor, where the
// next sequence cooldown starts.
//
// Every way the melee attack ends (its last step, a cancel from outside, or the attack giving up
// because the target died or left reach, or the car changed lane) leaves the same state: no
// routine, no melee target, not performing, no hit flag, the car not following anyone and turning
// back to rest.
class CarWeaponsKnightress : public CarWeapons {
public:
    static constexpr const char* setMeleeHitFlagMessage = "SetMeleeHitFlag";
    // Seconds of the tween that turns the car back to rest.
    static constexpr float ReturnRotationTime = 0.25f;

    CarWeaponsKnightress() = default;
    CarWeaponsKnightress(const CarWeaponsKnightress& other)
        : CarWeapons(other),
          m_frontBasicAttackTriggerName(other.m_frontBasicAttackTriggerName),
          m_frontBasicAttackMaxDistance(other.m_frontBasicAttackMaxDistance),
          m_backBasicAttackTriggerName(other.m_backBasicAttackTriggerName),
          m_backBasicAttackMaxDistance(other.m_backBasicAttackMaxDistance),
          m_sideBasicAttackTriggerName(other.m_sideBasicAttackTriggerName),
          m_sideBasicAttackMaxDistance(other.m_sideBasicAttackMaxDistance),
          m_rotationSpeed(other.m_rotationSpeed),
          m_keepDistanceDuringAttack(other.m_keepDistanceDuringAttack),
          m_hitSFX(other.m_hitSFX),
          m_frontHitFX(other.m_frontHitFX),
          m_backHitFX(other.m_backHitFX),
          m_rotateHitFXToSource(other.m_rotateHitFXToSource),
          m_hitSoundPath(other.m_hitSoundPath),
          m_shootSoundPath(other.m_shootSoundPath) {}

    std::string m_frontBasicAttackTriggerName = "AttackBasic_Front";
    float m_frontBasicAttackMaxDistance = 8.0f;
    std::string m_backBasicAttackTriggerName = "AttackBasic_Back";
    float m_backBasicAttackMaxDistance = 10.0f;
    std::string m_sideBasicAttackTriggerName = "AttackBasic_Spin";
    float m_sideBasicAttackMaxDistance = 9.0f;
    float m_rotationSpeed = 5.0f;
    bool m_keepDistanceDuringAttack = true;
    SoundSample m_hitSFX;
    Engine::Handle<StalwartParticleSystem> m_frontHitFX;
    Engine::Handle<StalwartParticleSystem> m_backHitFX;
    bool m_rotateHitFXToSource = true;
    // Sample paths loaded through the battle's audio when the car wakes (samples set on the
    // template win).
    std::string m_hitSoundPath;
    std::string m_shootSoundPath;

    bool MeleeHitFlag() const { return m_meleeHitFlag; }
    Car* CurrentMeleeTarget() const;
    bool HasMeleeRoutine() const { return m_meleeAttackRoutine.IsRunning(); }

    void OnSequenceFinish() override;
    void AttackTarget() override;
    bool CanAttack() override;
    Car* GetTarget(bool ignoreRange, const std::vector<Car*>* validTargets) override;
    Car* GetTarget(bool ignoreRange, WeaponsTarget preferredTarget, const std::vector<Car*>* validTargets) override;
    void CancelAttack(bool withAnimationReset) override;
    void OnAnimationEventNotify(const std::string& message) override;
    bool IsPerformingAttack() override { return m_isPerformingAttack; }

    void FrontAttack();
    void BackAttack();
    void SideAttack();
    void PlayHitSFX();

    void Awake() override;

private:
    void StartMelee(Car* target, const std::string& trigger, float maxDistance);
    Engine::Routine MeleeAttack(Engine::Handle<Car> target, std::string triggerName, float maxDistance);
    // The melee attack gives up from inside its routine: the cancel, and the routine ends.
    void GiveUp();

    bool m_isPerformingAttack = false;
    Engine::RoutineHandle m_meleeAttackRoutine;
    Engine::Handle<Car> m_currentMeleeTarget;
    bool m_meleeHitFlag = false;
};

// The Knightress car's battle template ("Knightress") and its special's ("AbilityKnightressSpecial").
Engine::GameObject* BuildKnightressCar();
Engine::GameObject* BuildKnightressSpecial();
