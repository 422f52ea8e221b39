#pragma once
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "game/battle/BattleMetaData.h"
#include "game/battle/CarCompanions.h"
#include "game/battle/CarStatus.h"
#include "game/progression/MetaCarStats.h"

class CarAnimation;
class CarAudio;
class CarContainer;
namespace Engine {
class Collider;
class Transform;
}

// Raised with the car's status word before the change; listeners read the new one from the car.
using CarStatusChangedEvent = Engine::Event<CarStatus>;

// The fighting unit of a battle, on the car's scripts object under its CarContainer root. It
// holds the status word, hit points, energy, the stat snapshot the damage model reads, the
// levels it fights at, its team and its ability instances, and finds its companions (animation,
// sounds, movement, weapons, health bar) on its own object. Main thread only.
class Car : public Engine::Component, public ILaneSortable {
public:
    static constexpr float ENERGY_REQUIRED_TO_CAST_SKILL = 100.0f;
    static constexpr float MAX_ENERGY = 100.0f;
    static constexpr const char* becomeUntargetableMessage = "BecomeUntargetable";
    static constexpr const char* becomeTargetableMessage = "BecomeTargetable";
    // Energy a hit without an ability gives its attacker.
    static constexpr float DefaultEnergyOnHit = 10.0f;

    // The next id to hand out; back to 0 when the arena scene unloads.
    static inline int NextCarID = 0;

    Car() = default;
    // A copy carries the template's settings only; companions, id and state are found afresh.
    Car(const Car& other);

    // Template settings.
    std::vector<Engine::Handle<Engine::GameObject>>& CarSkills() { return m_carSkills; }
    void SetCarSkills(std::vector<Engine::Handle<Engine::GameObject>> skills) { m_carSkills = std::move(skills); }
    void SetBaseHitPoints(float hitPoints) { m_hitPoints = hitPoints; }
    void SetRange(int range) { m_range = range; }

    // Status word.
    CarStatus Status() const { return m_status; }
    // Adds the flags; true when every one of them was set before.
    bool SetStatus(CarStatus statusFlag);
    // Clears the flags; true when every one of them was set before.
    bool RemoveStatus(CarStatus statusFlag);
    bool HasStatus(CarStatus statusFlag) const { return (m_status & statusFlag) == statusFlag; }
    bool HasAnyStatus(CarStatus statusFlags) const { return (m_status & statusFlags) != CarStatus::NONE; }
    bool IsDead() const { return HasStatus(CarStatus::DEAD); }
    void SetIsDead(bool v) { SetFlag(CarStatus::DEAD, v); }
    bool IsAlive() const { return !IsDead(); }
    void SetIsAlive(bool v) { SetIsDead(!v); }
    bool CanAttack() const { return HasStatus(CarStatus::CAN_ATTACK); }
    void SetCanAttack(bool v) { SetFlag(CarStatus::CAN_ATTACK, v); }
    bool CanMove() const { return HasStatus(CarStatus::CAN_MOVE); }
    void SetCanMove(bool v) { SetFlag(CarStatus::CAN_MOVE, v); }
    bool IsTargetable() const { return !HasStatus(CarStatus::UNTARGETABLE); }
    void SetIsTargetable(bool v) { SetFlag(CarStatus::UNTARGETABLE, !v); }
    bool IsValidTarget() const { return !HasAnyStatus(CarStatus::DEAD | CarStatus::UNTARGETABLE); }
    bool IsDamageImmune() const { return HasStatus(CarStatus::DAMAGE_IMMUNE); }
    void SetIsDamageImmune(bool v) { SetFlag(CarStatus::DAMAGE_IMMUNE, v); }
    bool CanTakeDamage() const { return !HasAnyStatus(CarStatus::DEAD | CarStatus::STASIS | CarStatus::DAMAGE_IMMUNE); }
    bool IsStunned() const { return HasStatus(CarStatus::STUNNED); }
    void SetIsStunned(bool v) { SetFlag(CarStatus::STUNNED, v); }
    bool IsRooted() const { return HasStatus(CarStatus::ROOTED); }
    bool IsInStasis() const { return HasStatus(CarStatus::STASIS); }
    bool IsCharmed() const { return HasStatus(CarStatus::CHARMED); }
    void SetIsCharmed(bool v) { SetFlag(CarStatus::CHARMED, v); }
    bool ISHUDHidden() const { return HasStatus(CarStatus::HUD_HIDDEN); }
    // Then asks the health bar, when there is one, to refresh.
    void SetISHUDHidden(bool v);

    // Hit points, energy and multipliers.
    float HitPoints() const { return m_hitPoints; }
    // A NaN is refused (it would make the car unkillable) and leaves the hit points as they are.
    void SetHitPoints(float value);
    float HitPointsMax() const { return m_hitPointsMax; }
    void SetHitPointsMax(float value) { m_hitPointsMax = value; }
    float HitPointsNormalized() const;
    bool Heal(Car* source, float healValue);
    float Energy() const { return m_energy; }
    void SetEnergy(float value);
    float EnergyNormalized() const { return m_energy / MAX_ENERGY; }
    void SetEnergyNormalized(float value);
    void GainEnergyFromHit(const MetaAbilityData* source);
    void GainEnergyFromKill();
    float DamageMultiplier() const { return m_damageMultiplier; }
    void SetDamageMultiplier(float value) { m_damageMultiplier = value; }
    float HealthMultiplier() const { return m_healthMultiplier; }
    void SetHealthMultiplier(float value) { m_healthMultiplier = value; }

    // Applies one hit from source (required). Returns true when it landed, also for 0 damage.
    bool TakeDamage(Car* source, const MetaAbilityData* abilitySource, MetaAbilityDamageType damageType,
                    float abilityMultiplier, bool canGainEnergyFromHit = true, bool canAvoid = true, bool canCrit = true);

    // Stats and identity.
    void SetMetaData(const IMetaCarData* metaCar, int carLevel, int starLevel, int tierLevel);
    const std::shared_ptr<MetaCarStats>& MetaStats() const { return m_metaStats; }
    // Also sets HitPointsMax to the snapshot's Health, unless that is about 0.
    void SetMetaStats(std::shared_ptr<MetaCarStats> stats);
    bool HasMetaData() const { return m_metaStats != nullptr; }
    const IMetaCarData* MetaCar() const { return m_metaCar; }
    void SetMetaCar(const IMetaCarData* metaCar) { m_metaCar = metaCar; }
    int CarLevel() const { return m_carLevel; }
    void SetCarLevel(int v) { m_carLevel = v; }
    int StarLevel() const { return m_starLevel; }
    void SetStarLevel(int v) { m_starLevel = v; }
    int TierLevel() const { return m_tierLevel; }
    void SetTierLevel(int v) { m_tierLevel = v; }
    CarLane GetCarLane() const override { return m_lane; }
    void SetCarLane(CarLane lane) { m_lane = lane; }
    int CarLanePriority() const { return m_lanePriority; }
    int32_t GetCarLanePriority() const override { return m_lanePriority; }
    // The movement's lane position; -1 without a movement or a position.
    int32_t GetLanePosition() const override;
    void SetCarLanePriority(int v) { m_lanePriority = v; }
    CarContainer* Template() const;
    void SetTemplate(CarContainer* t);
    bool IsAlly() const { return m_isAlly; }
    void SetIsAlly(bool v) { m_isAlly = v; }
    bool IsEnemy() const { return !m_isAlly; }
    void SetIsEnemy(bool v) { m_isAlly = !v; }
    int Range() const { return m_range; }
    int CarID() const { return m_carID; }
    bool Initialized() const { return m_initialized; }
    std::string ToString() const;

    // Lifecycle.
    Engine::Routine WaitUntilInitialized();
    Engine::Routine WaitUntilIdle();
    bool InIdle() const;
    void Die();
    void OnSceneUnloading();

    // Abilities.
    void InitializeCarSkills();
    // The ability instances, index-aligned with the templates; empty slots are null.
    std::vector<ICarAbility*> InstantiatedSkills() const;
    bool IsPreparing() const;
    void ForceSkillPreparationFinish();
    bool TryToInterrupt();
    void OnAnimationEventNotify(const std::string& message);
    void OnAnimationEventNotifySkills(const std::string& message);
    bool HasAbilityEnemyTargets() const;
    bool IsCastingSkill() const { return m_isCastingSkill; }
    void SetIsCastingSkill(bool v) { m_isCastingSkill = v; }
    double LastInterruptTime() const { return m_lastInterruptTime; }

    // Team, position and companions.
    const std::vector<Car*>* Team() const;
    std::vector<Car*> TeamAlive() const;
    Engine::Vector3 PositionWorld() const;
    void SetPositionWorld(const Engine::Vector3& position);
    Engine::Vector3 PositionModel() const;
    Engine::Transform* Model() const;
    Engine::Vector3 PositionWorldCenter() const;
    CarAnimation* Animation() const;
    ICarMovement* Movement() const { return m_movement.Get(); }
    ICarWeapons* Weapons() const { return m_weapons.Get(); }
    CarContainer* Container() const;
    ICarHUD* HUD() const { return m_hud.Get(); }
    CarAudio* Audio() const;
    Engine::Collider* Collider() const;

    // Lane queries; false (DistanceTo: the largest int) when either car lacks its movement.
    bool IsInFrontOf(const Car* otherCar) const;
    bool IsBehind(const Car* otherCar) const;
    bool IsInFrontOfByOneLane(const Car* otherCar) const;
    bool IsBehindByOneLane(const Car* otherCar) const;
    bool IsOnTheSameSideAs(const Car* otherCar) const;
    bool IsNeighborOf(int position) const;
    bool IsNeighborOf(const Car* otherCar) const;
    int DistanceTo(const Car* other) const;
    bool InRangeOf(const Car* other) const;
    float DistanceToWorld(const Car* other) const;
    bool EnemiesAreInFront() const;
    bool EnemiesAreBehind() const { return !EnemiesAreInFront(); }

    Engine::Event<> OnInterrupt;
    CarStatusChangedEvent OnStatusChanged;

    void Awake() override;
    void Start() override;
    // Tells the director, so that its lists never keep a car destroyed without dying.
    void OnDestroy() override;

private:
    void SetFlag(CarStatus flag, bool on) { on ? (void)SetStatus(flag) : (void)RemoveStatus(flag); }
    bool BothMove(const Car* other, int& mine, int& theirs) const;
    Engine::Routine StartRoutineBody();

    std::vector<Engine::Handle<Engine::GameObject>> m_carSkills;
    float m_hitPoints = 15.0f;
    float m_energy = 0.0f;
    int m_range = 1;
    CarLane m_lane = CarLane::Front;
    int m_lanePriority = 1;
    float m_damageMultiplier = 1.0f;
    float m_healthMultiplier = 1.0f;

    std::vector<Engine::Handle<Engine::GameObject>> m_instantiatedCarSkills;
    Engine::Handle<CarAnimation> m_animation;
    // The companions, asked for many times a frame: their handles keep the cast they made.
    Engine::InterfaceHandle<ICarMovement> m_movement;
    Engine::InterfaceHandle<ICarWeapons> m_weapons;
    Engine::Handle<CarContainer> m_container;
    Engine::InterfaceHandle<ICarHUD> m_hud;
    Engine::Handle<CarAudio> m_audio;
    int m_carID = -1;
    float m_hitPointsMax = 15.0f;
    CarStatus m_status = CarStatus::NONE;
    bool m_isAlly = false;
    Engine::Handle<CarContainer> m_template;
    Engine::Handle<Engine::Collider> m_collider;
    const IMetaCarData* m_metaCar = nullptr;
    std::shared_ptr<MetaCarStats> m_metaStats;
    int m_carLevel = 1;
    int m_starLevel = 1;
    int m_tierLevel = 1;
    bool m_initialized = false;
    bool m_isCastingSkill = false;
    double m_lastInterruptTime = 0.0;
};
