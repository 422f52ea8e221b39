#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

class StalwartParticleSystem;
namespace Engine {
class GameObject;
}

// Small visual pieces the car kits' templates share.
struct KitEffects {
    // A pooled burst of `count` particles of one colour (a template outside every scene) that
    // goes back to its pool `lifetime` seconds after it was activated.
    static StalwartParticleSystem* Burst(const std::string& name, float lifetime, Engine::Color color, int count);
    // A drawn box of one colour on the object, for shots that must be seen in flight.
    static void AddShotLook(Engine::GameObject* object, Engine::Vector3 size, Engine::Color color);
};
