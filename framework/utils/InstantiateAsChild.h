#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Engine {
class GameObject;
}

namespace VL::Utils {

// At creation, puts a copy of a template under its own object. With m_instantiateDeactivated
// the copy starts inactive (its own creation steps wait until something activates it) and the
// template is left as it was; with m_keepTransform the copy takes the template's local
// position, scale and rotation. Without a template it logs "No template" and removes itself.
class InstantiateAsChild : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> m_template;
    bool m_keepTransform = true;
    bool m_instantiateDeactivated = true;

    void Awake() override;

    // The copy made at creation, while it lives.
    Engine::GameObject* Instance() const { return m_instance.Get(); }

private:
    Engine::Handle<Engine::GameObject> m_instance;
};

}  // namespace VL::Utils
