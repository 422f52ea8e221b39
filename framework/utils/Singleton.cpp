/*
 * Holds the one quitting flag and container handle that managers of every type share.
 */
#include "framework/utils/Singleton.h"

#include "framework/utils/StaticContainer.h"

namespace VL::Utils {

bool Singleton<void>::s_IsApplicationQuiting = false;
Engine::Handle<Engine::Transform> Singleton<void>::s_Container;

Engine::Transform* Singleton<void>::Container() {
    // Only an absent container, not yet made or since destroyed, leads to the lookup.
    if (Engine::Transform* cached = s_Container.Get()) return cached;
    return StaticContainer::GetContainer(s_Container, ContainerName, true);
}

void Singleton<void>::ResetForTests() {
    s_IsApplicationQuiting = false;
    s_Container = nullptr;
}

void Singleton<void>::OnApplicationQuit() { s_IsApplicationQuiting = true; }

}  // namespace VL::Utils
