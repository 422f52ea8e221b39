/*
 * Gives the tutorial steps null-tolerant access to the battle: a manager is fetched only after its
 * Initialized check, and the car helpers build on those lookups. Nothing is cached, so each call
 * sees the current state.
 */
#include "game/tutorial/TutorialBattle.h"

#include <algorithm>

#include "game/battle/Car.h"
#include "game/battle/CarMovement.h"
#include "game/battle/LaneManager.h"
#include "game/battle/MatchManager.h"
#include "game/shell/NamedObject.h"

namespace TutorialBattle {

MatchManager* Director() { return MatchManager::Initialized() ? MatchManager::Instance() : nullptr; }

LaneManager* Lanes() { return LaneManager::Initialized() ? LaneManager::Instance() : nullptr; }

CarMovement* MovementOf(const Car* car) { return car ? dynamic_cast<CarMovement*>(car->Movement()) : nullptr; }

Car* FindCar(const std::string& pattern) {
    MatchManager* director = Director();
    return director ? director->FindCar(pattern) : nullptr;
}

// Null cars and cars whose movement is not a CarMovement are skipped, so a result of 0 can also
// mean that no car could be measured.
float GreatestDistanceToAnchor(const std::vector<Car*>& cars) {
    float greatest = 0.0f;
    for (Car* car : cars)
        if (CarMovement* movement = MovementOf(car)) greatest = std::max(greatest, movement->DistanceToAnchor());
    return greatest;
}

std::vector<Engine::Handle<Car>> Handles(const std::vector<Car*>& cars) {
    return std::vector<Engine::Handle<Car>>(cars.begin(), cars.end());
}

Engine::GameObject* Named(const std::string& name) { return NamedObject::Find(name); }

}  // namespace TutorialBattle
