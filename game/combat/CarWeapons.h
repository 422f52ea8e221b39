#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/battle/BattleServices.h"
#include "game/battle/CarCompanions.h"
#include "game/battle/IPausable.h"

class Car;
class Turret;

// How a car chooses the car it attacks among the candidates in range.
enum class WeaponsTarget : int32_t {
    CLOSEST = 0,
    DISTANT = 1,
    LOWEST_HP = 2,
    LOWEST_HP_NORMALIZED = 3,
    HIGHEST_HP = 4,
    HIGHEST_HP_NORMALIZED = 5,
    LOWEST_ENERGY = 6,
    HIGHEST_ENERGY = 7,
    RANDOM_CLOSEST_LANE = 8,
    RANDOM = 9,
};

// The timing of a car's basic attack, in seconds of scaled game time (template values).
struct AttackSequence {
    int32_t AttacksPerSequence = 1;
    float TimeBetweenAttacks = 0.5f;
    float TimeBetweenSequences = 2.0f;
    float RandomTimeBetweenAttacksMin = 0.0f;
    float RandomTimeBetweenAttacksMax = 0.0f;
    float RandomTimeBetweenSequencesMin = 0.0f;
    float RandomTimeBetweenSequencesMax = 0.0f;
    float m_sequenceCooldownMultiplier = 1.0f;

    // Scales the whole sequence cooldown only; buffs change it.
    float SequenceCooldownMultiplier() const { return m_sequenceCooldownMultiplier; }
    void SetSequenceCooldownMultiplier(float v) { m_sequenceCooldownMultiplier = v; }
};

// The basic attack of a battle car, on the car's own object; every car model's weapons derive
// from it. It keeps a target chosen by the car's targeting rule, counts attacks inside a
// sequence, runs the attack cooldown inside a sequence and the longer sequence cooldown between
// two, and calls the kit's hooks (AttackTarget, OnPostAttack, ...) at the right moments. It
// deals no damage itself: the kits and their projectiles do. Runs on scaled time in the
// per-frame step, so it stands still while the battle is frozen.
//
// Kits that override Awake, Start (the first-frame routine is StartRoutineBody) or Update call
// the base version.
class CarWeapons : public Engine::Component, public ICarWeapons, public IPausable {
public:
    static constexpr const char* PlaySoundShootMessage = "PlaySoundShoot";
    // Game time between two shoot sounds of one weapon.
    static constexpr float ShootSoundGap = 0.05f;

    CarWeapons() = default;
    // A copy takes the template values only.
    CarWeapons(const CarWeapons& other)
        : Engine::Component(other),
          m_attackSequence(other.m_attackSequence),
          m_preferredTarget(other.m_preferredTarget),
          m_shootSFX(other.m_shootSFX) {}

    AttackSequence m_attackSequence;
    WeaponsTarget m_preferredTarget = WeaponsTarget::CLOSEST;
    SoundSample m_shootSFX;

    // The weapons of a car when they are combat weapons; null otherwise.
    static CarWeapons* Of(const Car* car);

    const SoundSample& ShootSample() const { return m_shootSFX; }
    Car* CarManager() const;
    Car* CurrentTarget() const;
    void SetCurrentTarget(Car* target);
    Car* LastAttackedTarget() const;
    Turret* GetTurret() const;
    void SetTurret(Turret* turret);
    AttackSequence& GetAttackSequence() { return m_attackSequence; }
    // This car's own copy of its basic ability; null without meta data or a basic ability.
    const MetaAbilityData* BasicAttackAbility() const { return m_basicAttackAbility.get(); }
    // This car's own copy of the record, which a script may change (energy gain, parameters).
    MetaAbilityData* BasicAttackAbility() { return m_basicAttackAbility.get(); }
    int32_t BasicAttackAbilityLevel() const { return m_basicAttackLevel; }
    void SetBasicAttackAbilityLevel(int32_t level) { m_basicAttackLevel = level; }
    bool ForceTargetSwitch() const { return m_forceTargetSwitch; }
    void SetForceTargetSwitch(bool v) { m_forceTargetSwitch = v; }
    // Read from the attack counter, so the two can never disagree: true while the counter has
    // reached AttacksPerSequence. Writing true ends the sequence; false starts one at once.
    bool IsBetweenSequences() const;
    void SetIsBetweenSequences(bool v);
    bool IsAttacking() const;
    bool IsDuringFirstAttack() const { return m_currentSequenceAttackNumber == 0; }
    bool IsWaitingForIdle() const { return m_isWaitingForIdle; }
    bool Initialized() const { return m_initialized; }
    int32_t CurrentSequenceAttackNumber() const { return m_currentSequenceAttackNumber; }
    float AttackCooldown() const { return m_attackCooldown; }
    float SequenceCooldown() const { return m_sequenceCooldown; }

    virtual void OnTargetAcquired(Car* target);
    virtual void ResetTargetingAndSequence();
    virtual void ResetSequence();
    virtual bool ShouldChangeTarget();
    virtual float BasicAttackMultiplier();
    virtual MetaAbilityDamageType BasicAttackDamageType();
    virtual void UpdateAttackSequence();
    virtual void OnPostAttack(Car* target);
    virtual void OnSequenceStart();
    virtual void OnSequenceFinish();
    virtual void AttackTarget();
    virtual bool CanAttack();
    // Candidates come from `validTargets` when given (the charm then has no effect), else from
    // the opposing side (the own side, by RANDOM, while the car is charmed).
    virtual Car* GetTarget(bool ignoreRange, const std::vector<Car*>* validTargets);
    virtual Car* GetTarget(bool ignoreRange, WeaponsTarget preferredTarget, const std::vector<Car*>* validTargets);
    void CancelAttack(bool withAnimationReset) override;
    virtual bool WaitForIdleAfterAttack();
    void OnAnimationEventNotify(const std::string& message) override;
    CarWeapons* AsCombatWeapons() override { return this; }
    bool Pause(bool isComplete) override;
    void Unpause() override;
    bool IsPaused() const override { return m_isPaused; }
    virtual bool IsPerformingAttack();
    virtual void PlayShootSFX();

    // Cooldown at least 0; starts a sequence at once (without OnSequenceStart).
    void SetAttackCooldown(float cooldown);

    void Awake() override;
    void Start() override;
    void Update() override;

protected:
    virtual Engine::Routine StartRoutineBody();

private:
    void RollAttackCooldown();
    void RollSequenceCooldown();

    Engine::Handle<Car> m_carManager;
    Engine::Handle<Car> m_target;
    Engine::Handle<Car> m_lastAttackedTarget;
    Engine::Handle<Engine::Component> m_turret;
    int32_t m_currentSequenceAttackNumber = 0;
    float m_attackCooldown = 0.0f;
    float m_sequenceCooldown = 0.0f;
    std::shared_ptr<MetaAbilityData> m_basicAttackAbility;
    int32_t m_basicAttackLevel = 1;
    bool m_forceTargetSwitch = true;
    bool m_isWaitingForIdle = false;
    bool m_isPaused = false;
    bool m_initialized = false;
    // None before the first shoot sound, so the first one always plays.
    std::optional<double> m_lastShootSFXPlayTime;
};
