#pragma once
#include <string>
#include <vector>

#include "game/combat/kits/CarKit.h"

class Car;
class StalwartParticleSystem;
namespace Engine {
class GameObject;
class Mesh;
}

// What the car kits read of the match beyond the director's side lists.
namespace KitMatch {
// The combat match's wave number (1 for the first wave); 0 without a match.
int CurrentWaveNumber();
// Both sides by ascending car id (allies first among equal ids); empty without a director.
std::vector<Car*> AllCars();
// The side list of the car (the director's allies for an ally); empty without a director.
std::vector<Car*> SideOf(const Car* car);
}  // namespace KitMatch

// Content helpers for the kits' battle templates.
namespace KitContent {
// A pooled one-shot effect template named `name`: a particle system that plays when enabled
// and goes back to its pool `seconds` after Activate (or, with activateOnEnable, after it is
// enabled, for effects a kit only places).
StalwartParticleSystem* Effect(const std::string& name, float seconds, bool activateOnEnable);
// The common car template with the car's range and its special (from the template library, by
// name).
CarBodyParts CarWithSpecial(const CarBody& body, int range, const std::string& specialName);
// A drawn mesh on `object` in the cars' vertex-colour paint.
void Draw(Engine::GameObject* object, Engine::Mesh* mesh);
}  // namespace KitContent
