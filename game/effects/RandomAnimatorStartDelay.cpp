/*
 * Disables an animator in Start and enables it again from a routine after the delay.
 */
#include "game/effects/RandomAnimatorStartDelay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

void RandomAnimatorStartDelay::Start() {
    if (!m_animatorToDelay) m_animatorToDelay = GetComponent<Engine::Animator>();
    if (m_animatorToDelay) StartRoutine(DelayRoutine(m_animatorToDelay));
}

Engine::Routine RandomAnimatorStartDelay::DelayRoutine(Engine::Handle<Engine::Animator> animator) {
    if (Engine::Animator* a = animator.Get()) a->SetEnabled(false);
    const float delay = Engine::Random::Range(m_minDelay, m_maxDelay);
    if (delay > 0.0f) co_await Engine::WaitForSecondsRealtime(delay);
    // The handle is resolved again because the animator may have been destroyed during the wait.
    if (Engine::Animator* a = animator.Get()) a->SetEnabled(true);
}
