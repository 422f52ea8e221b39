#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Engine {
class Transform;
}

namespace VL::Utils {

// A named, otherwise empty scene object used as the parent of objects that belong together:
// the "Singletons" container of the persistent managers, and the containers of the object
// pools. A persistent container survives scene loads; another one goes away with its scene.
class StaticContainer final : public Engine::Component {
public:
    // Returns `cache` while it is present; otherwise finds or creates the container (as
    // GetOrCreateContainer does), stores it in `cache` and returns it.
    static Engine::Transform* GetContainer(Engine::Handle<Engine::Transform>& cache, const std::string& name,
                                           bool persistent);

    // The first active container of the loaded scenes (the persistent one included) whose
    // persistence equals `persistent` and whose object's name equals `name` exactly; when
    // there is none, a new one made by CreateContainer.
    static Engine::Transform* GetOrCreateContainer(const std::string& name, bool persistent);

    // A new object named `name` carrying a StaticContainer. A persistent one is moved to the
    // scene that survives loads; another one is created in the active scene (or the scene
    // being built) and goes away with it.
    static Engine::Transform* CreateContainer(const std::string& name, bool persistent);

    bool IsPersistent() const { return m_Persistent; }

private:
    bool m_Persistent = false;
};

}  // namespace VL::Utils
