#pragma once
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "game/battle/BattleServices.h"
#include "game/combat/kits/CarKit.h"

class Car;
class StalwartParticleSystem;
namespace VL::Trails {
class TrailBase;
}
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

// Content helpers for the kits' battle templates: every kit builds its effects, drawn looks and
// sounds through these.
namespace KitContent {
// A pooled one-shot effect template named `name`: a particle system that plays when enabled
// and goes back to its pool `seconds` after Activate (or, with activateOnEnable, after it is
// enabled, for effects a kit only places).
StalwartParticleSystem* Effect(const std::string& name, float seconds, bool activateOnEnable = false);
// Draws the particle system on `object` (a ParticleSystemRenderer) as soft round puffs.
void DrawParticles(Engine::GameObject* object);
// An Effect whose particles are one burst of `count` particles of one colour, each living
// `lifetime` seconds, the time the effect stays out of its pool.
StalwartParticleSystem* Burst(const std::string& name, float lifetime, Engine::Color color, int count);
// Gives `car` its special, the template library's ability of that name (none when the library
// has no such template).
void AttachSpecial(Car& car, const std::string& specialName);
// The common car template with the car's range and its special (AttachSpecial).
CarBodyParts CarWithSpecial(const CarBody& body, int range, const std::string& specialName);
// A drawn mesh on `object` in a flat white paint, so that the mesh's vertex colours are its look.
void Draw(Engine::GameObject* object, Engine::Mesh* mesh);
// A box of `size` in one colour about the object's origin, drawn on it (shots, bombs, glyphs).
void DrawBox(Engine::GameObject* object, Engine::Vector3 size, Engine::Color color);
// A ribbon trail on a projectile template, of `color` fading out over `lifetime` seconds and
// `width` across at its head: a SmoothTrail for shots on curved paths, else a SimpleTrail.
// Its own material (transparent, white, so the strip's vertex colours show).
VL::Trails::TrailBase* AddTrail(Engine::GameObject* object, Engine::Color color, float width, float lifetime, bool smooth);
// A sound of the game loaded through the battle's audio; none without it.
SoundSample Sound(const char* path);
}  // namespace KitContent
