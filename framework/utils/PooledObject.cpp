/*
 * Ties pooled objects to their pools: a template looks up its pool and draws instances, which
 * later go back to the pool that made them.
 */
#include "framework/utils/PooledObject.h"

#include "engine/core/GameObject.h"
#include "framework/utils/ObjectPool.h"

namespace VL::Utils {

PooledObject* PooledObject::GetPooledObject() {
    ObjectPool* pool = poolInstanceForTemplate.Get();
    if (!pool) {
        pool = ObjectPool::GetPool(this);
        poolInstanceForTemplate = pool;
    }
    return pool->GetObject();
}

void PooledObject::ReturnToPool() {
    if (ObjectPool* pool = m_Pool.Get())
        pool->AddObject(this);
    else
        Engine::Object::Destroy(GetGameObject());
    // Runs last, when the object is already inactive or due for destruction.
    OnReturnToPool();
}

void PooledObject::OnDestroy() {
    if (ObjectPool* pool = m_Pool.Get()) pool->NotifyDestroyed(this);
}

}  // namespace VL::Utils
