/*
 * Keeps particles moving when the time scale drops, in two ways: by switching the system's own
 * clock on request, or by pushing it forward with Simulate from Update. Each component fills an
 * unset handle in Awake.
 */
#include "game/effects/TimeScaleParticles.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void TimescaleManagedParticleSystem::Initialize() {
    if (!m_particleSystem) m_particleSystem = GetGameObject()->GetComponent<Engine::ParticleSystem>();
}

void TimescaleManagedParticleSystem::SetTimescaleScaled() {
    Engine::ParticleSystem* ps = m_particleSystem.Get();
    // Without a system the flag keeps its last value, so IsUsingUnscaledTime reports only switches
    // that were carried out.
    if (!ps) return;
    ps->SetUseUnscaledTime(false);
    m_isUnscaled = false;
}

void TimescaleManagedParticleSystem::SetTimescaleUnscaled() {
    Engine::ParticleSystem* ps = m_particleSystem.Get();
    if (!ps) return;
    ps->SetUseUnscaledTime(true);
    m_isUnscaled = true;
}

void TimescaleIndependantParticles::Awake() {
    if (!m_target) m_target = GetGameObject()->GetComponent<Engine::ParticleSystem>();
}

void TimescaleIndependantParticles::Update() {
    Engine::ParticleSystem* ps = m_target.Get();
    // At time scale 0.3, 0.7 is missing, so a real frame of 0.02 s adds 0.014 s.
    const float missing = 1.0f - Engine::Time::TimeScale();
    if (ps && missing > 0.1f) ps->Simulate(missing * Engine::Time::UnscaledDeltaTime(), true, false, true);
}

void UnscaledTimeParticleSystem::Awake() {
    if (!m_particleSystem) m_particleSystem = GetGameObject()->GetComponent<Engine::ParticleSystem>();
}

void UnscaledTimeParticleSystem::Update() {
    Engine::ParticleSystem* ps = m_particleSystem.Get();
    if (ps && Engine::Time::TimeScale() < 0.01f) ps->Simulate(Engine::Time::UnscaledDeltaTime(), true, false);
}
