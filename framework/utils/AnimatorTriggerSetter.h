#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/input/Input.h"

namespace Engine {
class Animator;
}

namespace VL::Utils {

// A development aid for trying animations with a keyboard: in every frame in which m_key went
// down, sets the trigger m_triggerName on each present animator of the list; a blank trigger
// name sets nothing.
class AnimatorTriggerSetter : public Engine::Component {
public:
    Engine::KeyCode m_key = Engine::KeyCode::H;
    std::vector<Engine::Handle<Engine::Animator>> m_animators;
    std::string m_triggerName;

    void Update() override;
};

}  // namespace VL::Utils
