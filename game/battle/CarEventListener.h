#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class Car;

enum class CarEventType { BEGIN_PREPARATION = 0, END_PREPARATION = 1, DEATH = 2 };
enum class CarEventAction { ENABLE = 0, DISABLE = 1, ACTIVATE = 2, DEACTIVATE = 3 };

// Switches a component or scene object when its car begins or ends a special's preparation or
// dies. Placed anywhere under a car's root; it removes itself when misplaced.
class CarEventListener : public Engine::Component {
public:
    CarEventListener() = default;
    CarEventListener(const CarEventListener& other) = default;

    Engine::Handle<Car> m_carToListenTo;
    CarEventType m_eventType = CarEventType::BEGIN_PREPARATION;
    CarEventAction m_eventAction = CarEventAction::DEACTIVATE;
    // The component (to enable or disable) or the scene object (to activate or deactivate).
    Engine::Handle<Engine::Object> m_target;

    void PerformAction();
    void Start() override;

private:
    Engine::Routine StartBody();
    void OnBegin(Car* car);
    void OnEnd(Car* car);
    void OnDestroyed(Car* car);
    void Act(CarEventType type, Car* car);
};
