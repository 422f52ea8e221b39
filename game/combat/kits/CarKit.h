#pragma once
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "game/models/CarModels.h"

class Car;
class CarContainer;
namespace Engine {
class Animator;
class GameObject;
}  // namespace Engine

// The battle content of one car model: the builder of the car's battle template (an object
// outside every scene whose root holds the CarContainer) and the builders of its abilities'
// templates (objects holding one ICarAbility). The progression data names them: a MetaCar's
// "template" is the kit's carTemplate, a MetaAbility's "template" one of its abilities' names.
struct CarKit {
    struct Ability {
        std::string name;
        Engine::GameObject* (*build)() = nullptr;
    };
    std::string carTemplate;
    Engine::GameObject* (*buildCar)() = nullptr;
    std::vector<Ability> abilities;
};

// Every kit of the game, one per car model.
const std::vector<CarKit>& AllCarKits();

// What every car template shares, built by BuildCarBody: the root (named after the template,
// holding the CarContainer), a child "Scripts" with the Car, its animation, audio, movement, HUD
// and the automatic caster of its special (deactivated in the meta scene), and a child "Model" holding the model's look, its animator
// with the controller asset, the animation-event relay and the collider.
struct CarBody {
    CarModel model = CarModel::Bomblin;
    // Resources path of the animator controller asset; empty for a car without one.
    std::string controllerAsset;
    Engine::Vector3 colliderSize{3.2f, 4.0f, 6.0f};
};

struct CarBodyParts {
    Engine::GameObject* root = nullptr;
    CarContainer* container = nullptr;
    Engine::GameObject* scripts = nullptr;
    Car* car = nullptr;
    Engine::GameObject* model = nullptr;
    // Null when the controller asset is missing or damaged (logged by the loader).
    Engine::Animator* animator = nullptr;
};

CarBodyParts BuildCarBody(const CarBody& body);
// The tire smoke every car template's CarFXManager shows: a template made once per engine.
class TireSmokeFX;
TireSmokeFX* CarTireSmokeTemplate();
