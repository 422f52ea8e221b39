#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

// Flips scene objects on and off; bound to a button's click on the templates.
class ToggleButtonsOnClick : public Engine::Component {
public:
    std::vector<Engine::Handle<Engine::GameObject>> m_buttonsToToggle;

    // Every object of the list that is still there switches its own active flag over.
    void ToggleButtons();
};

// Flips the scene object it is given on and off; bound to a button's click on the templates.
class SceneObjectActiveToggleButton : public Engine::Component {
public:
    // Nothing for null.
    void ToggleActive(Engine::GameObject* sceneObject);
};
