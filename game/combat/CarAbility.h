#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/battle/CarCompanions.h"

class Car;

// One step of a special's preparation chain (template data).
struct AbilityPreparationBlock {
    enum class AbilityPreparationType : int32_t {
        WAIT = 0,
        WAIT_REALTIME = 1,
        START_ANIMATION = 2,
        WAIT_FOR_ANIMATION_TO_FINISH = 3,
        SHOW_SPEECH_BUBBLE = 4,
    };

    AbilityPreparationType m_type = AbilityPreparationType::WAIT;
    // Seconds, for WAIT and WAIT_REALTIME.
    float m_param1 = 0.0f;
    // The trigger of START_ANIMATION, the state of WAIT_FOR_ANIMATION_TO_FINISH.
    std::string m_param2;

    AbilityPreparationType BlockType() const { return m_type; }
    float Param1() const { return m_param1; }
    void SetParam1(float v) { m_param1 = v; }
    const std::string& Param2() const { return m_param2; }
    void SetParam2(std::string v) { m_param2 = std::move(v); }
};
using AbilityPreparationType = AbilityPreparationBlock::AbilityPreparationType;

// What the load check found in a preparation chain: errors refuse the chain, warnings keep it.
struct PreparationChainCheck {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    bool Refused() const { return !errors.empty(); }
};

// Checks a chain as it is loaded. A wait for an animation without a state name is refused (it
// could never end and would leave the car preparing, an ally's battle frozen). A scaled WAIT in
// an ally's chain is warned about: an ally's preparation freezes the battle at time scale 0, so
// such a wait only ends through an interruption; shipped chains wait in real time.
PreparationChainCheck CheckPreparationChain(const std::string& skillName,
                                            const std::vector<AbilityPreparationBlock>& chain, bool forAlly);

// The special ability of a car: one per ability template, made by the car as its child. The
// base owns the lifecycle every special shares: the cast conditions, spending 100 energy, the
// preparation chain (during which an ally's battle freezes), the activation the kit fills in
// (AbilityActivation), interruption, and the animation events of the skills channel. Kits that
// override Start or Cast call the base (and act only when Cast returned true).
class CarAbility : public Engine::Component, public ICarAbility {
public:
    static constexpr float ENERGY_COST = 100.0f;
    // Real seconds after an interruption during which a finished chain does not activate.
    static constexpr float InterruptWindow = 0.1f;

    CarAbility() = default;
    CarAbility(const CarAbility& other)
        : Engine::Component(other), m_skillName(other.m_skillName), m_preparationChain(other.m_preparationChain) {}

    std::string m_skillName;
    std::vector<AbilityPreparationBlock> m_preparationChain;

    virtual std::string ToString() const { return m_skillName; }

    // ICarAbility.
    void SetCarManager(Car* car) override;
    Car* CarManager() const override;
    void SetMetaAbility(std::shared_ptr<MetaAbilityData> ability) override { m_metaObj = std::move(ability); }
    const std::shared_ptr<MetaAbilityData>& MetaAbility() const override { return m_metaObj; }
    void SetLevel(int32_t level) override { m_abilityLevel = level; }
    bool IsPreparing() const override { return m_isPreparing; }
    bool CanInterrupt() const override;
    bool Interrupt() override;
    void ForcePreparationFinish() override;
    void OnAnimationEventNotifySkills(const std::string& message) override;

    int32_t Level() const { return m_abilityLevel; }
    float ChargePercent() const;
    bool WasCastLastUpdate() const { return m_wasCastLastUpdate; }
    // The chain as the load check left it: empty when it was refused.
    const std::vector<AbilityPreparationBlock>& ActiveChain();

    virtual bool CanCast();
    virtual bool Cast(bool forceCast);
    virtual void AbilityActivation();
    virtual void OnEnterIdle(Car* car);
    virtual float AbilityDamageMultiplier();
    virtual MetaAbilityDamageType AbilityDamageType();

    void StartPreparation(std::function<void()> onFinish);
    void OnPreparationFinish(const std::function<void()>& finishCallback);
    void ForceCast();
    // Ends in the first frame in which this ability was cast.
    Engine::Routine WaitUntilCast();

    void Start() override;
    void LateUpdate() override { m_wasCastLastUpdate = false; }
    void OnDestroy() override;

private:
    Engine::Routine Preparation(std::function<void()> onFinish);
    void CheckChainOnce();
    void RaisePreparation(bool begin);

    Engine::Handle<Car> m_owner;
    Engine::RoutineHandle m_preparationRoutine;
    std::function<void()> m_onPreparationFinish;
    bool m_isPreparing = false;
    std::shared_ptr<MetaAbilityData> m_metaObj;
    int32_t m_abilityLevel = 1;
    bool m_wasCastLastUpdate = false;
    bool m_chainChecked = false;
    bool m_chainRefused = false;
    bool m_subscribedToIdle = false;
};
