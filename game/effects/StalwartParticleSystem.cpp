/*
 * Runs the life of a pooled particle effect from being enabled to its return to the pool. OnEnable
 * cancels any old countdown and starts the particles, Activate begins the end of the effect, and
 * DisableRoutine waits and then returns the object. m_disableRoutine holds the single pending
 * countdown, which OnEnable, Activate and OnDisable each stop before going on. Update separately
 * makes up for slowed time while the particles play.
 */
#include "game/effects/StalwartParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/battle/Car.h"

namespace {
void InvokeAll(const StalwartParticleSystem::Callbacks& callbacks) {
    for (const auto& f : callbacks)
        if (f) f();
}
}  // namespace

// Copies the settings and callbacks only. The owner, the initialized flag, the running countdown
// and the list of hidden mesh renderers describe the life of one object and start afresh in the
// copy.
StalwartParticleSystem::StalwartParticleSystem(const StalwartParticleSystem& other)
    : FadeablePooledObject(other),
      m_mainParticleSystem(other.m_mainParticleSystem),
      m_particlesUnscaledTimescale(other.m_particlesUnscaledTimescale),
      m_timescaleTreshold(other.m_timescaleTreshold),
      m_particlesSimulateWithChildren(other.m_particlesSimulateWithChildren),
      m_onEnableActivateDelayedDestroy(other.m_onEnableActivateDelayedDestroy),
      m_onEnableStartPlaying(other.m_onEnableStartPlaying),
      m_onEnableStartEmitting(other.m_onEnableStartEmitting),
      m_disableDelayTime(other.m_disableDelayTime),
      m_disableMeshRenderersInstant(other.m_disableMeshRenderersInstant),
      m_stopBehaviour(other.m_stopBehaviour),
      m_eventOnStart(other.m_eventOnStart),
      m_eventOnEnable(other.m_eventOnEnable),
      m_eventOnDisable(other.m_eventOnDisable) {}

void StalwartParticleSystem::SetOwner(Car* car) {
    m_owner = car;
    SetFadeableOwner(car);
}

void StalwartParticleSystem::Initialize() {
    // Searches once at most; a particle system assigned beforehand is kept.
    if (m_initialized) return;
    if (!m_mainParticleSystem) m_mainParticleSystem = GetGameObject()->GetComponentInChildren<Engine::ParticleSystem>(false);
    m_initialized = true;
}

void StalwartParticleSystem::Awake() {
    FadeablePooledObject::Awake();
    Initialize();
}

void StalwartParticleSystem::Start() { InvokeAll(m_eventOnStart); }

void StalwartParticleSystem::OnEnable() {
    // A countdown left from an earlier use would send the object back to the pool in the middle of
    // its new one.
    if (m_disableRoutine.IsRunning()) StopRoutine(m_disableRoutine);
    m_disableRoutine = {};
    Engine::ParticleSystem* ps = m_mainParticleSystem.Get();
    if (!ps) return;
    // Without a delay Activate would return the object to the pool at once, while it is still
    // being enabled.
    if (m_onEnableActivateDelayedDestroy && m_disableDelayTime > 0.0f) Activate();
    if (m_onEnableStartPlaying && !ps->IsPlaying()) ps->Play(m_particlesSimulateWithChildren);
    // Tested apart from playing, so that a system which plays without emitting is started as well.
    if (m_onEnableStartEmitting && !ps->IsEmitting()) ps->Play(m_particlesSimulateWithChildren);
    for (const auto& h : m_meshRenderersToReEnable)
        if (Engine::MeshRenderer* r = h.Get()) r->SetEnabled(true);
    m_meshRenderersToReEnable.clear();
    InvokeAll(m_eventOnEnable);
}

// Begins the end of the effect: optionally hides the meshes at once, then returns the object after
// the delay. A second call restarts the countdown from the full delay.
void StalwartParticleSystem::Activate() {
    if (m_disableMeshRenderersInstant) {
        for (Engine::MeshRenderer* r : GetGameObject()->GetComponentsInChildren<Engine::MeshRenderer>(false)) {
            // Only renderers that are visible now are recorded, so that OnEnable does not switch
            // on one that was already disabled for another reason.
            if (!r->Enabled() || !r->GetGameObject()->ActiveInHierarchy()) continue;
            r->SetEnabled(false);
            m_meshRenderersToReEnable.emplace_back(r);
        }
    }
    if (GetGameObject()->ActiveInHierarchy() && m_disableDelayTime > 0.0f) {
        if (m_disableRoutine.IsRunning()) StopRoutine(m_disableRoutine);
        m_disableRoutine = StartRoutine(DisableRoutine(m_disableDelayTime));
    } else {
        // Reached for an inactive object, or when the delay is 0 or less.
        ReturnToPool();
    }
}

Engine::Routine StalwartParticleSystem::DisableRoutine(float delay) {
    if (m_particlesUnscaledTimescale)
        co_await Engine::WaitForSecondsRealtime(delay);
    else
        co_await Engine::WaitForSeconds(delay);
    // StopEmitting waits the delay a second time so that living particles can run out: a delay of
    // 2 s returns the object after 4 s. Other behaviours return it after the first 2 s.
    if (m_stopBehaviour == Engine::ParticleSystemStopBehavior::StopEmitting) {
        if (Engine::ParticleSystem* ps = m_mainParticleSystem.Get()) {
            ps->Stop(m_particlesSimulateWithChildren, Engine::ParticleSystemStopBehavior::StopEmitting);
            if (m_particlesUnscaledTimescale)
                co_await Engine::WaitForSecondsRealtime(delay);
            else
                co_await Engine::WaitForSeconds(delay);
        }
    }
    // Cleared before the return, so that if the return disables the object, OnDisable does not try
    // to stop the routine it is being called from.
    m_disableRoutine = {};
    ReturnToPool();
}

void StalwartParticleSystem::OnDisable() {
    if (m_disableRoutine.IsRunning()) StopRoutine(m_disableRoutine);
    m_disableRoutine = {};
    if (Engine::ParticleSystem* ps = m_mainParticleSystem.Get()) ps->Stop(m_particlesSimulateWithChildren, m_stopBehaviour);
    InvokeAll(m_eventOnDisable);
}

void StalwartParticleSystem::Update() {
    Engine::ParticleSystem* ps = m_mainParticleSystem.Get();
    if (!ps || !m_particlesUnscaledTimescale || !ps->IsPlaying()) return;
    const float scale = Engine::Time::TimeScale();
    // Adds the part of the real frame that slowed time leaves out. At scale 0.25 and a real frame
    // of 0.02 s the scaled step is 0.005 s and this adds 0.015 s, which makes 0.02 s in all. At or
    // above the threshold nothing is added.
    if (scale < m_timescaleTreshold)
        ps->Simulate((1.0f - scale) * Engine::Time::UnscaledDeltaTime(), m_particlesSimulateWithChildren, false, false);
}
