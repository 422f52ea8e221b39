#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

// The tire-smoke template's three emitters: one per rear wheel and one in the middle.
class TireSmokeFX : public Engine::Component {
public:
    Engine::Transform* LeftWheelSmoke() const { return m_leftWheelSmoke.Get(); }
    Engine::Transform* RightWheelSmoke() const { return m_rightWheelSmoke.Get(); }
    Engine::Transform* RootSmoke() const { return m_middleSmoke.Get(); }

    Engine::Handle<Engine::Transform> m_leftWheelSmoke;
    Engine::Handle<Engine::Transform> m_rightWheelSmoke;
    Engine::Handle<Engine::Transform> m_middleSmoke;
};

// Gives a car its own tire smoke, carried by the car's model with its emitters at the rear
// wheels, and shows it exactly while both its own switch and the battle setting allow it.
class CarFXManager : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    bool m_showTireSmoke = true;
    Engine::Handle<Engine::Transform> m_leftRearWheel;
    Engine::Handle<Engine::Transform> m_rightRearWheel;
    Engine::Handle<Engine::Transform> m_root;
    Engine::Handle<TireSmokeFX> m_tireSmokeFX;
    Engine::Handle<TireSmokeFX> m_tireSmokeFXInstance;
};
