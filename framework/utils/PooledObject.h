#pragma once
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace VL::Utils {

class ObjectPool;

// A scene object that is recycled through an ObjectPool instead of being created and
// destroyed each time. Ask the template for an instance with GetPooledInstance<T>() and hand
// it back with ReturnToPool(). Subclasses reset their state in OnReturnToPool().
class PooledObject : public Engine::Component {
public:
    PooledObject() = default;
    // A copy is a fresh instance: it belongs to no pool until a pool sets it.
    PooledObject(const PooledObject& other) : Engine::Component(other) {}

    // Called on the template: an instance taken from the template's pool (the pool of the
    // template's object name, created when missing). Throws std::bad_cast when the pool's
    // object is not a T (a pool shared by two templates of one name); null when the pool's
    // template is gone.
    template <class T>
    T* GetPooledInstance() {
        PooledObject* instance = GetPooledObject();
        if (!instance) return nullptr;
        T* typed = dynamic_cast<T*>(instance);
        if (!typed) throw std::bad_cast();
        return typed;
    }

    // Called on an instance: hands it back to its pool, or destroys its object at the end of
    // the frame when the pool is gone (its scene unloaded); then calls OnReturnToPool().
    void ReturnToPool();

    // The pool that created this instance; absent on templates, on objects that no pool made,
    // and once the pool's scene has unloaded.
    ObjectPool* Pool() const { return m_Pool.Get(); }

    // Tells the pool, so that an idle object destroyed from outside is never handed out.
    void OnDestroy() override;

protected:
    // Runs after the object was handed back (or destroyed for want of a pool).
    virtual void OnReturnToPool() {}

private:
    friend class ObjectPool;
    PooledObject* GetPooledObject();

    Engine::Handle<ObjectPool> m_Pool;
    // On a template: the pool found for it last, so that later requests skip the search.
    Engine::Handle<ObjectPool> poolInstanceForTemplate;
};

}  // namespace VL::Utils
