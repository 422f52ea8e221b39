/*
 * Runs a car's special from energy check to activation. Cast spends the energy, stores a finish
 * callback and starts the Preparation routine, which plays the chain of blocks and leaves through
 * OnPreparationFinish; ForcePreparationFinish takes the same exit early, and a recent interruption
 * drops the activation there. Enemies can be set to skip the preparation and activate at once. The
 * chain is validated once, as soon as an owner car is known.
 */
#include "game/combat/CarAbility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/utils/Extensions.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/EventDispatcher.h"
#include "game/combat/AbilityParams.h"
#include "game/combat/CombatServices.h"

// Collects its findings instead of stopping at the first, so one pass reports each bad block by
// its index, counted from 0. A nameless animation wait is an error, an ally's scaled wait only a
// warning.
PreparationChainCheck CheckPreparationChain(const std::string& skillName,
                                            const std::vector<AbilityPreparationBlock>& chain, bool forAlly) {
    PreparationChainCheck check;
    const std::string prefix = "CarAbility '" + skillName + "': preparation block ";
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const AbilityPreparationBlock& b = chain[i];
        if (b.BlockType() == AbilityPreparationType::WAIT_FOR_ANIMATION_TO_FINISH && VL::Utils::Extensions::IsEmptyOrWhitespace(b.Param2()))
            check.errors.push_back(prefix + std::to_string(i) + " waits for an animation without a state name");
        else if (forAlly && b.BlockType() == AbilityPreparationType::WAIT)
            check.warnings.push_back(prefix + std::to_string(i) +
                                     " is a WAIT in scaled time; it cannot end while the battle is frozen");
    }
    return check;
}

void CarAbility::SetCarManager(Car* car) { m_owner = car; }
Car* CarAbility::CarManager() const { return m_owner.Get(); }

float CarAbility::ChargePercent() const {
    const Car* car = CarManager();
    return car ? std::clamp(car->Energy() / ENERGY_COST, 0.0f, 1.0f) : 0.0f;
}

void CarAbility::Start() {
    // An owner given earlier through SetCarManager is kept.
    if (!m_owner) m_owner = GetGameObject()->GetComponentInParent<Car>(true);
    CheckChainOnce();
    if (EventDispatcher::Initialized()) {
        EventDispatcher::Instance()->OnCarEnterIdle.Add(this, &CarAbility::OnEnterIdle);
        m_subscribedToIdle = true;
    }
}

void CarAbility::OnDestroy() {
    if (m_subscribedToIdle && EventDispatcher::Initialized())
        EventDispatcher::Instance()->OnCarEnterIdle.Remove(this, &CarAbility::OnEnterIdle);
    m_subscribedToIdle = false;
}

void CarAbility::CheckChainOnce() {
    // The check needs an owner because the WAIT warning depends on the car's side. Start and
    // ActiveChain both call it, and the flag keeps the log to one report.
    if (m_chainChecked || !CarManager()) return;
    m_chainChecked = true;
    const PreparationChainCheck check = CheckPreparationChain(m_skillName, m_preparationChain, CarManager()->IsAlly());
    for (const auto& w : check.warnings) Engine::Log::Warning(w, GetGameObject());
    for (const auto& e : check.errors) Engine::Log::Error(e + "; the chain is refused", GetGameObject());
    m_chainRefused = check.Refused();
}

const std::vector<AbilityPreparationBlock>& CarAbility::ActiveChain() {
    static const std::vector<AbilityPreparationBlock> none;
    CheckChainOnce();
    // A refused chain runs as an empty one: the cast still goes through and the ability still
    // activates.
    return m_chainRefused ? none : m_preparationChain;
}

bool CarAbility::CanCast() {
    const Car* car = CarManager();
    return CombatServices::HasMatchStarted() && car && car->Energy() >= ENERGY_COST && !car->IsCharmed() &&
           !car->IsStunned();
}

bool CarAbility::Cast(bool forceCast) {
    // Forcing skips all of CanCast, including energy, charm and stun; only the car itself is still
    // required.
    if (!forceCast && !CanCast()) return false;
    Car* car = CarManager();
    if (!car) return false;
    // A forced cast with less than full energy spends what there is: the car never needs more
    // than a full charge for its next special.
    car->SetEnergy(std::max(car->Energy() - ENERGY_COST, 0.0f));
    const GameSettingsData* settings = BattleSettings();
    const bool skipPreparation = !car->IsAlly() && settings && settings->ignoreSkillPreparationForEnemies;
    if (!skipPreparation) {
        Engine::Handle<CarAbility> self(this);
        // The callback captures a handle, so it does nothing once the ability is gone. It is kept
        // in a member so that ForcePreparationFinish can run the same one.
        m_onPreparationFinish = [self] {
            if (!self) return;
            self->m_isPreparing = false;
            self->AbilityActivation();
        };
        StartPreparation(m_onPreparationFinish);
    } else {
        // Without the chain the special's clip still plays, so that the kit receives the
        // events that end its special.
        if (CarAnimation* animation = car->Animation())
            for (const AbilityPreparationBlock& b : ActiveChain())
                if (b.BlockType() == AbilityPreparationType::START_ANIMATION) animation->SetTrigger(b.Param2());
        AbilityActivation();
    }
    m_wasCastLastUpdate = true;
    // True means that the cast has begun and its energy is spent; with a preparation, activation
    // comes later and an interruption can still drop it.
    return true;
}

void CarAbility::StartPreparation(std::function<void()> onFinish) {
    // An earlier preparation is stopped first, so that two chains cannot both run on to
    // activation.
    if (m_preparationRoutine.IsRunning()) StopRoutine(m_preparationRoutine);
    m_preparationRoutine = {};
    m_preparationRoutine = StartRoutine(Preparation(std::move(onFinish)));
}

void CarAbility::RaisePreparation(bool begin) {
    if (!EventDispatcher::Initialized()) return;
    EventDispatcher* bus = EventDispatcher::Instance();
    begin ? bus->EmitOnCarBeginSkillPreparation(CarManager()) : bus->EmitOnCarEndSkillPreparation(CarManager());
}

// Stops the car's attack and animation, waits a frame, clears the animation state again and then
// plays the blocks in order. The car is fetched anew after waits because it may have disappeared
// in the meantime.
Engine::Routine CarAbility::Preparation(std::function<void()> onFinish) {
    m_isPreparing = true;
    RaisePreparation(true);
    Car* car = CarManager();
    if (car)
        if (ICarWeapons* weapons = car->Weapons()) weapons->CancelAttack(true);
    if (car)
        if (CarAnimation* animation = car->Animation()) {
            animation->ResetAllTriggers(true);
            animation->InterruptAnimation();
        }
    co_await Engine::NextFrame();
    car = CarManager();
    if (car)
        if (CarAnimation* animation = car->Animation()) {
            animation->ResetAllTriggers(true);
            animation->ClearFinishedAnimations();
        }
    // Copied because the loop is suspended across frames, where a change to the member chain would
    // invalidate the iteration.
    const std::vector<AbilityPreparationBlock> chain = ActiveChain();
    for (const AbilityPreparationBlock& block : chain) {
        car = CarManager();
        CarAnimation* animation = car ? car->Animation() : nullptr;
        switch (block.BlockType()) {
            case AbilityPreparationType::WAIT:
                co_await Engine::WaitForSeconds(block.Param1());
                break;
            case AbilityPreparationType::WAIT_REALTIME:
                co_await Engine::WaitForSecondsRealtime(block.Param1());
                break;
            case AbilityPreparationType::START_ANIMATION:
                if (animation) animation->SetTrigger(block.Param2());
                break;
            case AbilityPreparationType::WAIT_FOR_ANIMATION_TO_FINISH: {
                // Without an animation component or a wait object the block costs one frame
                // instead of holding up the chain.
                auto wait = animation ? animation->WaitForAnimationToFinish(block.Param2()) : nullptr;
                if (wait)
                    co_await WaitForAnimationToFinish::Await(wait);
                else
                    co_await Engine::NextFrame();
                break;
            }
            case AbilityPreparationType::SHOW_SPEECH_BUBBLE:
                break;
        }
    }
    OnPreparationFinish(onFinish);
}

// The preparing state is reset and the end event raised even when the callback is then dropped.
void CarAbility::OnPreparationFinish(const std::function<void()>& finishCallback) {
    m_preparationRoutine = {};
    m_isPreparing = false;
    RaisePreparation(false);
    // A car that was never interrupted reads 0 as its last interrupt time; that is not an
    // interruption, also in the first tenth of a second of the program.
    const Car* car = CarManager();
    const double last = car ? car->LastInterruptTime() : 0.0;
    // Unscaled time keeps the window the same length while the battle is slowed or frozen. With a
    // window of 0.1, an interruption at 12.00 blocks a finish at 12.05 but not one at 12.25.
    const bool justInterrupted = last > 0.0 && Engine::Time::UnscaledTimeAsDouble() - last <= InterruptWindow;
    if (finishCallback && !justInterrupted) finishCallback();
}

void CarAbility::ForcePreparationFinish() {
    if (!m_isPreparing) return;
    // Stopping the routine first keeps it from reaching OnPreparationFinish a second time. The
    // interrupt window applies on this path too.
    if (m_preparationRoutine.IsRunning()) StopRoutine(m_preparationRoutine);
    OnPreparationFinish(m_onPreparationFinish);
}

bool CarAbility::CanInterrupt() const { return true; }

bool CarAbility::Interrupt() {
    if (m_isPreparing) {
        m_isPreparing = false;
        RaisePreparation(false);
    }
    if (Car* car = CarManager())
        if (CarAnimation* animation = car->Animation()) animation->InterruptAnimation();
    return true;
}

// Raises the energy to the cost but never lowers it. The other conditions of CanCast still apply,
// and when they refuse the cast the added energy stays.
void CarAbility::ForceCast() {
    Car* car = CarManager();
    if (!car) return;
    if (car->Energy() < ENERGY_COST) car->SetEnergy(ENERGY_COST);
    if (CanCast()) Cast(false);
}

Engine::Routine CarAbility::WaitUntilCast() {
    Engine::Handle<CarAbility> self(this);
    // A destroyed ability also ends the wait, so the waiting routine does not hang on it.
    Engine::WaitUntil cast([self] { return !self || self->m_wasCastLastUpdate; });
    co_await cast;
}

void CarAbility::AbilityActivation() {}
void CarAbility::OnAnimationEventNotifySkills(const std::string&) {}
void CarAbility::OnEnterIdle(Car*) {}

// The multiplier is parameter 1 at the ability's level; the fallback of 1 leaves the damage
// unscaled.
float CarAbility::AbilityDamageMultiplier() { return AbilityParam(m_metaObj.get(), 1, m_abilityLevel, 1.0f); }

MetaAbilityDamageType CarAbility::AbilityDamageType() {
    return m_metaObj ? m_metaObj->abilityDamageType : MetaAbilityDamageType::Special;
}
