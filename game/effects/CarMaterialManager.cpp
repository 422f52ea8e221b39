/*
 * Drives the fade switches and the particle clock switches of one car. Start builds both sets from
 * the container object on the parent; afterwards SetFade and SetTimeScale pass a state on to those
 * still alive, while effects join and leave through AddTempFadeable and RemoveTempFadeable.
 * Temporary fadeables and clock switches are stored as a raw interface pointer beside an object
 * handle, and the handle is tested before the stored pointer is called.
 */
#include "game/effects/CarMaterialManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "framework/utils/Extensions.h"
#include "engine/core/Transform.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/effects/FadeablePooledObject.h"

CarMaterialManager* CarMaterialManager::Of(const Car* car) {
    return car ? car->GetGameObject()->GetComponent<CarMaterialManager>() : nullptr;
}

void CarMaterialManager::Start() {
    if (VL::Utils::Extensions::IsEmptyOrWhitespace(m_stencilParameterName)) return;
    Engine::Transform* parent = GetTransform()->Parent();
    if (!parent) return;
    CarContainer* container = parent->GetGameObject()->GetComponent<CarContainer>();
    if (!container) return;
    m_carContainer = container;
    Engine::GameObject* root = container->GetGameObject();
    m_persistentFadeables = AddFadeableRenderers(root, m_stencilParameterName);
    for (Engine::ParticleSystem* ps : root->GetComponentsInChildren<Engine::ParticleSystem>(true)) {
        Engine::GameObject* go = ps->GetGameObject();
        // A particle system whose object already has a clock switch is left out of the list, so
        // neither SetTimeScale nor Pause reaches it from here.
        if (go->GetComponent<TimescaleManagedParticleSystem>()) continue;
        auto* managed = go->AddComponent<TimescaleManagedParticleSystem>();
        managed->Initialize();
        m_timeManagedPS.push_back({managed, Engine::Handle<Engine::Object>(managed)});
    }
}

void CarMaterialManager::SetFade(bool faded) {
    // Stored before the m_alsoFadeFX test, because AddTempFadeable reads it for effects that join
    // later.
    m_isFadeActive = faded;
    for (const auto& h : m_persistentFadeables)
        if (FadeableRenderer* f = h.Get()) f->SetFade(faded);
    if (!m_alsoFadeFX) return;
    std::erase_if(m_tempFadeables, [](const Temp& t) { return !t.alive; });
    // The loop walks a copy, so a SetFade that adds or removes a registration cannot invalidate
    // the iteration. Each handle is tested again just before its call, as an earlier call may have
    // destroyed that owner.
    const std::vector<Temp> temps = m_tempFadeables;
    for (const Temp& t : temps)
        if (t.alive) t.fadeable->SetFade(faded);
}

void CarMaterialManager::SetTimeScale(bool unscaled) {
    for (const Managed& m : m_timeManagedPS)
        if (ITimeManaged* s = m.Get()) unscaled ? s->SetTimescaleUnscaled() : s->SetTimescaleScaled();
}

void CarMaterialManager::AddTempFadeable(IFadeable* fadeable, Engine::Object* owner) {
    // Only live entries count as duplicates, so a dead entry with the same address does not block
    // a new registration.
    if (!fadeable || HasTempFadeable(fadeable)) return;
    m_tempFadeables.push_back({fadeable, Engine::Handle<Engine::Object>(owner)});
    if (m_isFadeActive) fadeable->SetFade(true);
}

void CarMaterialManager::RemoveTempFadeable(IFadeable* fadeable) {
    std::erase_if(m_tempFadeables, [fadeable](const Temp& t) { return t.fadeable == fadeable; });
}

bool CarMaterialManager::HasTempFadeable(const IFadeable* fadeable) const {
    return std::any_of(m_tempFadeables.begin(), m_tempFadeables.end(),
                       [fadeable](const Temp& t) { return t.fadeable == fadeable && t.alive; });
}

std::size_t CarMaterialManager::TempFadeableCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_tempFadeables.begin(), m_tempFadeables.end(), [](const Temp& t) { return bool(t.alive); }));
}

bool CarMaterialManager::Pause(bool isComplete) {
    // True is returned only by the call that enters the pause; a partial pause or a repeated one
    // changes nothing.
    if (!isComplete || m_isPaused) return false;
    m_isPaused = true;
    m_timeManagedPSToSetUnscaled.clear();
    for (const Managed& m : m_timeManagedPS) {
        ITimeManaged* s = m.Get();
        if (!s) continue;
        // The clock must be read before it is switched, or no system would be recorded for
        // Unpause. With three systems of which one runs unscaled, all three end up scaled and only
        // that one is switched back.
        if (s->IsUsingUnscaledTime()) m_timeManagedPSToSetUnscaled.push_back(m);
        s->SetTimescaleScaled();
    }
    return true;
}

void CarMaterialManager::Unpause() {
    if (!m_isPaused) return;
    m_isPaused = false;
    for (const Managed& m : m_timeManagedPSToSetUnscaled)
        if (ITimeManaged* s = m.Get()) s->SetTimescaleUnscaled();
    m_timeManagedPSToSetUnscaled.clear();
}
