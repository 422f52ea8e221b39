#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace VL::Utils {

class PooledObject;

// A last-in-first-out store of idle copies of one template, without a size limit. There is one
// pool per template name: its container "[Pool] <name>" under "[Pool Root]" carries this
// component and is the parent of the pool's objects while they are idle and when first made.
// Pools live in the scene that was active when they were first needed and give up their idle
// objects when that scene unloads (OnSceneUnloading, called by the scene loader).
class ObjectPool : public Engine::Component {
public:
    static constexpr bool CLEAR_POOL_ON_SCENE_CHANGE = true;
    static constexpr const char* RootName = "[Pool Root]";
    static constexpr const char* PoolNamePrefix = "[Pool] ";

    // The pool for the template's object name, created when missing. Two templates of the same
    // name share the pool, whose template is the one that created it.
    static ObjectPool* GetPool(PooledObject* templateObject);

    // The most recently returned idle object, reactivated (it stays under the pool's
    // container; the caller places it); when none is idle, a new copy of the template under
    // the container, keeping the template's local placement and active flag. Null when the
    // template is gone.
    PooledObject* GetObject();

    // Takes an object back: deactivates it, moves it under the container keeping its world
    // placement and keeps it for the next request. An object that is already idle here is not
    // kept twice, so that it cannot be handed to two users.
    void AddObject(PooledObject* object);

    // Forgets an object that is being destroyed.
    void NotifyDestroyed(PooledObject* object);

    // Called by the scene loader before its scene switch: destroys the pooled component of
    // each idle object; the objects themselves go with the unloading scene.
    virtual void OnSceneUnloading();

    PooledObject* Template() const { return template_.Get(); }
    // The idle objects, the most recently returned last.
    std::size_t AvailableCount() const { return availableObjects.size(); }
    const std::vector<Engine::Handle<PooledObject>>& IdleObjects() const { return availableObjects; }

private:
    Engine::Handle<PooledObject> template_;
    std::vector<Engine::Handle<PooledObject>> availableObjects;
};

}  // namespace VL::Utils
