/*
 * Waits for one configured event of one car and then switches a target object. Start launches a
 * routine that finds the car through its container, waits until the event dispatcher exists and
 * subscribes to three car events. The handlers pass their event type to Act, which lets through a
 * match of both type and car, and PerformAction then applies the configured switch. A matching
 * event that comes again performs the action again.
 */
#include "game/battle/CarEventListener.h"

#include "engine/core/Log.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/EventDispatcher.h"

void CarEventListener::Start() { StartRoutine(StartBody()); }

Engine::Routine CarEventListener::StartBody() {
    CarContainer* container = GetGameObject()->GetComponentInParent<CarContainer>(true);
    if (!container) {
        Engine::Log::Warning("Script placed not on a car - removing script.", GetGameObject());
        Engine::Object::Destroy(this);
        co_return;
    }
    m_carToListenTo = container->GetGameObject()->GetComponentInChildren<Car>(true);
    if (!m_carToListenTo) {
        Engine::Log::Error("Script placed on a car container, but does not contain Car component - removing script.",
                           GetGameObject());
        Engine::Object::Destroy(this);
        co_return;
    }
    Engine::WaitUntil bus([] { return EventDispatcher::Instantiated(); });
    co_await bus;
    EventDispatcher* d = EventDispatcher::EarlyInstance();
    // All three events are subscribed whatever m_eventType says; Act compares the type when an
    // event arrives, so a later change of m_eventType still takes effect.
    d->OnCarBeginSkillPreparation.Add(this, &CarEventListener::OnBegin);
    d->OnCarEndSkillPreparation.Add(this, &CarEventListener::OnEnd);
    d->OnCarDestroyed.Add(this, &CarEventListener::OnDestroyed);
}

void CarEventListener::OnBegin(Car* car) { Act(CarEventType::BEGIN_PREPARATION, car); }
void CarEventListener::OnEnd(Car* car) { Act(CarEventType::END_PREPARATION, car); }
void CarEventListener::OnDestroyed(Car* car) { Act(CarEventType::DEATH, car); }

void CarEventListener::Act(CarEventType type, Car* car) {
    // Without the null test a null car would equal an empty m_carToListenTo and trigger the
    // action.
    if (type == m_eventType && car && car == m_carToListenTo.Get()) PerformAction();
}

void CarEventListener::PerformAction() {
    Engine::Object* target = m_target.Get();
    if (!target) return Engine::Log::Warning("Could not perform action - no target.", GetGameObject());
    switch (m_eventAction) {
        case CarEventAction::ENABLE:
        case CarEventAction::DISABLE: {
            // A Transform is a component too, but it is refused here along with targets that are
            // not components.
            auto* c = dynamic_cast<Engine::Component*>(target);
            if (!c || dynamic_cast<Engine::Transform*>(c))
                return Engine::Log::Warning("Could not perform action - target is not a Behaviour.", GetGameObject());
            c->SetEnabled(m_eventAction == CarEventAction::ENABLE);
            break;
        }
        case CarEventAction::ACTIVATE:
        case CarEventAction::DEACTIVATE: {
            auto* go = dynamic_cast<Engine::GameObject*>(target);
            if (!go) return Engine::Log::Warning("Could not perform action - target is not a SceneObject.", GetGameObject());
            go->SetActive(m_eventAction == CarEventAction::ACTIVATE);
            break;
        }
    }
}
