#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace VL::Utils {

// Spins the object about the world axes by Axis x Speed degrees a second of scaled time.
class RotateObject : public Engine::Component {
public:
    Engine::Vector3 Axis{0.0f, 1.0f, 0.0f};
    float Speed = 1.0f;

    void Update() override;
};

// Spins the object about its own axes by `angle` degrees a second of scaled time.
class Rotate : public Engine::Component {
public:
    Engine::Vector3 angle{0.0f, 45.0f, 0.0f};

    void Update() override;
};

}  // namespace VL::Utils
