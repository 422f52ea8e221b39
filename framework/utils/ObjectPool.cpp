#include "framework/utils/ObjectPool.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/utils/PooledObject.h"
#include "framework/utils/StaticContainer.h"

namespace VL::Utils {

namespace {

// The pools made so far by template name, and the root container: a request finds its pool
// without building its container's name or walking the scenes' objects. A pool that has gone
// (its scene unloaded) or is switched off is made again; the root is looked for again.
struct Known {
    std::unordered_map<std::string, Engine::Handle<ObjectPool>> pools;
    Engine::Handle<Engine::Transform> root;
};

Known& TheKnown() {
    static Known known;
    return known;
}

bool Usable(const Engine::Component* c) { return c && c->GetGameObject()->ActiveInHierarchy(); }

}  // namespace

ObjectPool* ObjectPool::GetPool(PooledObject* templateObject) {
    const std::string& name = templateObject->GetGameObject()->Name();
    Known& known = TheKnown();
    Engine::Handle<ObjectPool>& entry = known.pools[name];
    if (ObjectPool* pool = entry.Get(); Usable(pool)) return pool;
    // Only this function makes pool containers, and it knows each one it made.
    Engine::Transform* container = StaticContainer::CreateContainer(PoolNamePrefix + name, false);
    Engine::Transform* root = known.root.Get();
    if (!Usable(root)) {
        root = StaticContainer::GetOrCreateContainer(RootName, false);
        known.root = root;
    }
    container->SetParent(root, true);
    container->SetPosition(Engine::Vector3(0.0f, 0.0f, 0.0f));
    auto* pool = container->GetGameObject()->AddComponent<ObjectPool>();
    pool->template_ = templateObject;
    entry = pool;
    return pool;
}

PooledObject* ObjectPool::GetObject() {
    // An idle object can be gone without having told the pool (one that never woke up is
    // destroyed without its destroy hook), so absent entries are passed over.
    while (!availableObjects.empty()) {
        Engine::Handle<PooledObject> last = availableObjects.back();
        availableObjects.pop_back();
        if (PooledObject* object = last.Get()) {
            object->GetGameObject()->SetActive(true);
            return object;
        }
    }
    PooledObject* original = template_.Get();
    if (!original) return nullptr;
    PooledObject* copy = Engine::GameObject::Instantiate(original, GetTransform());
    if (copy) copy->m_Pool = this;
    return copy;
}

void ObjectPool::AddObject(PooledObject* object) {
    if (!object) return;
    object->GetGameObject()->SetActive(false);
    object->GetTransform()->SetParent(GetTransform(), true);
    const bool idle = std::any_of(availableObjects.begin(), availableObjects.end(),
                                  [object](const Engine::Handle<PooledObject>& h) { return h == object; });
    if (!idle) availableObjects.emplace_back(object);
}

void ObjectPool::NotifyDestroyed(PooledObject* object) {
    auto found = std::find_if(availableObjects.begin(), availableObjects.end(),
                              [object](const Engine::Handle<PooledObject>& h) { return h == object; });
    if (found != availableObjects.end()) availableObjects.erase(found);
}

void ObjectPool::OnSceneUnloading() {
    if (!CLEAR_POOL_ON_SCENE_CHANGE) return;
    for (std::size_t i = availableObjects.size(); i-- > 0;) {
        PooledObject* object = availableObjects[i].Get();
        if (!object) continue;
        availableObjects.erase(availableObjects.begin() + static_cast<std::ptrdiff_t>(i));
        Engine::Object::Destroy(object);
    }
}

}  // namespace VL::Utils
