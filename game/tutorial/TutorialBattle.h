#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"

class Car;
class CarMovement;
class LaneManager;
class MatchManager;
namespace Engine {
class GameObject;
}

// What the tutorial's steps share of the battle: the scene's managers when initialised (else
// null) and the cars found by name.
namespace TutorialBattle {

MatchManager* Director();
LaneManager* Lanes();
CarMovement* MovementOf(const Car* car);
// The first car of the match whose container name matches the pattern (see
// MatchManager::FindCar); null without a director.
Car* FindCar(const std::string& pattern);
// The largest distance to its anchor among the cars (0 for none).
float GreatestDistanceToAnchor(const std::vector<Car*>& cars);
std::vector<Engine::Handle<Car>> Handles(const std::vector<Car*>& cars);
// The object registered under the name, or null.
Engine::GameObject* Named(const std::string& name);

}  // namespace TutorialBattle
