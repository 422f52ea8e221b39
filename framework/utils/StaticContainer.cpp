/*
 * Finds or builds the named scene objects that serve as shared parents. A request tries the
 * caller's handle first, then searches the runtime's containers, and creates a container only when
 * both fail. The caller's handle is refilled, so later requests skip the search.
 */
#include "framework/utils/StaticContainer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace VL::Utils {

Engine::Transform* StaticContainer::GetContainer(Engine::Handle<Engine::Transform>& cache, const std::string& name,
                                                 bool persistent) {
    if (Engine::Transform* cached = cache.Get()) return cached;
    Engine::Transform* container = GetOrCreateContainer(name, persistent);
    cache = container;
    return container;
}

Engine::Transform* StaticContainer::GetOrCreateContainer(const std::string& name, bool persistent) {
    if (Engine::Runtime* rt = Engine::Runtime::Current()) {
        for (StaticContainer* container : rt->FindObjectsOfType<StaticContainer>()) {
            // A scene's container must not serve a persistent request of the same name.
            if (container->m_Persistent == persistent && container->GetGameObject()->Name() == name)
                return container->GetTransform();
        }
    }
    return CreateContainer(name, persistent);
}

Engine::Transform* StaticContainer::CreateContainer(const std::string& name, bool persistent) {
    Engine::GameObject* object = Engine::GameObject::Create(name);
    StaticContainer* container = object->AddComponent<StaticContainer>();
    if (persistent) {
        // Later searches compare this flag; left false, the next persistent request would build a
        // second container.
        container->m_Persistent = true;
        Engine::SceneManager::DontDestroyOnLoad(object);
    }
    return object->GetTransform();
}

}  // namespace VL::Utils
