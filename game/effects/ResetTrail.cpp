/*
 * Clears a trail from the enable and disable hooks as the two flags allow, looking the component
 * up at each call so that one added later is found too.
 */
#include "game/effects/ResetTrail.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/TrailRenderer.h"

void ResetTrail::OnEnable() {
    if (m_onEnable) TryToResetTrail();
}

void ResetTrail::OnDisable() {
    if (m_onDisable) TryToResetTrail();
}

void ResetTrail::TryToResetTrail() {
    auto* trail = GetComponent<Engine::TrailRenderer>();
    if (!trail) {
        Engine::Log::Error(
            "No TrailRenderer to reset. Please check if this script is on a SceneObject with a TrailRenderer component.",
            GetGameObject());
        return;
    }
    trail->Clear();
}
