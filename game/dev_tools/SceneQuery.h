#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace DevTools {

// Every T of the loaded scenes whose object is active in the hierarchy, in the engine's walk
// order. Disabled components are included: a switch that turned something off must find it
// again to turn it back on. T may be an interface a component implements.
template <class T>
std::vector<T*> ComponentsOnActiveObjects() {
    std::vector<T*> found;
    const Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return found;
    for (T* each : runtime->FindObjectsOfType<T>(true)) {
        const auto* component = dynamic_cast<const Engine::Component*>(each);
        if (component && component->GetGameObject() && component->GetGameObject()->ActiveInHierarchy())
            found.push_back(each);
    }
    return found;
}

}  // namespace DevTools
