#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/render/MeshRenderer.h"
#include "framework/utils/PooledObject.h"

// A pooled effect that removes itself a fixed time after it was activated: back to its pool,
// or, when it is not pooled, by destroying its object. Its timer runs on the battle-settings
// manager, which stays active for the whole battle.
class DelayedDestroy : public VL::Utils::PooledObject {
public:
    DelayedDestroy() = default;
    DelayedDestroy(const DelayedDestroy& other)
        : VL::Utils::PooledObject(other),
          m_destroyTime(other.m_destroyTime),
          m_activateOnStart(other.m_activateOnStart),
          m_turnOffMeshRenderersFirst(other.m_turnOffMeshRenderersFirst) {}

    float m_destroyTime = 2.0f;
    bool m_activateOnStart = true;
    bool m_turnOffMeshRenderersFirst = false;

    void Activate(bool returnToPool);
    bool HasPendingReturn() const { return m_returnRoutine.IsRunning(); }

    void Start() override;
    void OnEnable() override;
    // Stops a pending return: an effect switched off before its time stays out of its pool
    // until it is activated again.
    void OnDisable() override;

private:
    static Engine::Routine ReturnAfter(Engine::Handle<DelayedDestroy> self, float seconds);
    void ReturnNow();

    std::vector<Engine::Handle<Engine::MeshRenderer>> m_renderersToTurnOn;
    Engine::RoutineHandle m_returnRoutine;
};
