/*
 * Checks each frame whether a car should fire its special unprompted. Start runs a routine that
 * finds the car, waits for it and for the event bus, and only then sets m_initialized, without
 * which Update does nothing. The bus handler and Update share m_fullEnergyTime, the moment from
 * which the casting delay counts: the handler moves it, and so does Update while auto-play or the
 * match holds casting back.
 */
#include "game/combat/CarAbilityAutoCaster.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/Car.h"
#include "game/battle/EventDispatcher.h"
#include "game/combat/CarAbility.h"
#include "game/combat/CombatServices.h"

CarAbility* CarAbilityAutoCaster::SkillToCast() const { return dynamic_cast<CarAbility*>(m_skillToCast.Get()); }

void CarAbilityAutoCaster::Start() { StartRoutine(StartRoutineBody()); }

Engine::Routine CarAbilityAutoCaster::StartRoutineBody() {
    if (!m_carManager) m_carManager = GetGameObject()->GetComponentInParent<Car>(true);
    if (Car* car = m_carManager.Get()) co_await car->WaitUntilInitialized();
    Engine::WaitUntil bus([] { return EventDispatcher::Initialized(); });
    co_await bus;
    EventDispatcher::Instance()->OnCarFullEnergy.Add(this, &CarAbilityAutoCaster::OnCarFullEnergy);
    m_subscribed = true;
    m_initialized = true;
}

void CarAbilityAutoCaster::OnDestroy() {
    // The routine may have ended before Add ran, and the bus may be gone first at teardown, so
    // both are checked before Remove.
    if (m_subscribed && EventDispatcher::Initialized())
        EventDispatcher::Instance()->OnCarFullEnergy.Remove(this, &CarAbilityAutoCaster::OnCarFullEnergy);
    m_subscribed = false;
}

void CarAbilityAutoCaster::OnCarFullEnergy(Car*) { m_fullEnergyTime = Engine::Time::ScaledTimeAsDouble(); }

void CarAbilityAutoCaster::Update() {
    Car* car = m_carManager.Get();
    if (!car || !m_initialized) return;
    const GameSettingsData* settings = BattleSettings();
    const double now = Engine::Time::ScaledTimeAsDouble();
    if (car->IsAlly()) {
        if (!settings || !settings->allyAutoAbilityUsage || !CombatServices::AutoPlay()) {
            // Moving the mark along makes the whole delay run once auto-play is on: switched on at
            // 12.0 s, the car casts at 12.75 s at the earliest with the default 0.75.
            m_fullEnergyTime = now;
            return;
        }
    } else if (!settings || !settings->enemyAutoAbilityUsage) {
        return;
    }
    if (car->Energy() < CarAbility::ENERGY_COST || car->IsStunned() || car->IsCharmed()) return;
    CarAbility* skill = SkillToCast();
    if (!skill) {
        // The first castable special in list order is kept for later frames, so CanCast is asked
        // again right before Cast.
        for (ICarAbility* a : car->InstantiatedSkills()) {
            auto* candidate = dynamic_cast<CarAbility*>(a);
            if (candidate && candidate->CanCast()) {
                m_skillToCast = Engine::Handle<Engine::Component>(candidate);
                skill = candidate;
                break;
            }
        }
        if (!skill) return;
    }
    if (!CombatServices::CanUseSkills()) {
        m_fullEnergyTime = now;
        return;
    }
    if (now - m_fullEnergyTime < m_delayBeforeCastingSkill) return;
    IMatchDirector* director = BattleServices::Director();
    if (!director) return;
    const std::vector<Car*>& opponents = car->IsAlly() ? director->EnemyCars() : director->AllyCars();
    if (opponents.empty()) return;
    bool worthIt = false;
    for (const Car* c : opponents)
        if (c && c->IsValidTarget() && c->HitPointsNormalized() > MinimumOpponentHealth) worthIt = true;
    if (worthIt && skill->CanCast()) skill->Cast(false);
}
