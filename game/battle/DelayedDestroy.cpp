/*
 * Retires an effect after a delay, through its pool or by destruction. Activate picks the way and
 * may hide the meshes at once; the timer then calls ReturnNow, OnDisable cancels a pending timer,
 * and OnEnable shows the hidden meshes again for the next use.
 */
#include "game/battle/DelayedDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "framework/utils/ObjectPool.h"
#include "game/battle/GameSettingsManager.h"

void DelayedDestroy::Activate(bool returnToPool) {
    if (!returnToPool || !Pool() || !GetGameObject()->ActiveInHierarchy()) {
        Engine::Object::Destroy(GetGameObject(), m_destroyTime);
    } else if (m_destroyTime > 0.0f && GameSettingsManager::Initialized()) {
        GameSettingsManager* host = GameSettingsManager::Instance();
        // Activating again restarts the countdown instead of leaving two timers running.
        if (m_returnRoutine.IsRunning()) host->StopRoutine(m_returnRoutine);
        m_returnRoutine = host->StartRoutine(ReturnAfter(Engine::Handle<DelayedDestroy>(this), m_destroyTime));
    } else {
        ReturnNow();
    }
    if (m_turnOffMeshRenderersFirst) {
        for (Engine::MeshRenderer* r : GetGameObject()->GetComponentsInChildren<Engine::MeshRenderer>(true)) {
            // Renderers already off are not recorded, so OnEnable does not switch them on by
            // mistake.
            if (!r->Enabled()) continue;
            r->SetEnabled(false);
            m_renderersToTurnOn.emplace_back(r);
        }
    }
}

// Static with a handle because the timer runs on another object and the effect may be destroyed
// during the wait.
Engine::Routine DelayedDestroy::ReturnAfter(Engine::Handle<DelayedDestroy> self, float seconds) {
    co_await Engine::WaitForSeconds(seconds);
    if (DelayedDestroy* d = self.Get()) {
        // Cleared first, so an OnDisable caused by the return does not try to stop the routine it
        // is running in.
        d->m_returnRoutine = {};
        d->ReturnNow();
    }
}

void DelayedDestroy::ReturnNow() {
    ReturnToPool();
    Engine::Tween::KillTarget(GetTransform());
}

void DelayedDestroy::Start() {
    if (m_activateOnStart) Activate(true);
}

void DelayedDestroy::OnEnable() {
    if (!m_turnOffMeshRenderersFirst || m_renderersToTurnOn.empty()) return;
    for (auto& r : m_renderersToTurnOn)
        if (r) r->SetEnabled(true);
    m_renderersToTurnOn.clear();
}

void DelayedDestroy::OnDisable() {
    if (!m_returnRoutine.IsRunning() || !GameSettingsManager::Initialized()) return;
    GameSettingsManager::Instance()->StopRoutine(m_returnRoutine);
    m_returnRoutine = {};
}
