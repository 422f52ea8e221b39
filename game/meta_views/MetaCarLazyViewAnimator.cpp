/*
 * Starts the crate's explosion and turns the events of its clip into notifications. InvokeSequence
 * begins watching the Animator, and Update ends the watch when the layer's state is no longer
 * m_StateName.
 */
#include "game/meta_views/MetaCarLazyViewAnimator.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "framework/audio_system/AudioManager.h"

void MetaCarLazyViewAnimator::InvokeSequence() {
    Engine::Animator* animator = GetGameObject()->GetComponent<Engine::Animator>();
    m_CurrentAnimator = Engine::Handle<Engine::Animator>(animator);
    if (animator) animator->SetTrigger(m_SequenceTrigger);
}

void MetaCarLazyViewAnimator::PlayExplosionSFX() { VL::AudioSystem::AudioManager::PlayOnce(m_explosionSFX); }

void MetaCarLazyViewAnimator::Update() {
    Engine::Animator* animator = m_CurrentAnimator.Get();
    if (!animator) return;
    if (animator->GetCurrentStateName(m_StateLayer) == m_StateName) return;
    // The watch is cleared before OnEnd, so a listener that starts a new sequence does not have
    // its fresh watch wiped.
    m_CurrentAnimator = {};
    OnEnd.Invoke();
}

void MetaCarLazyViewAnimator::OnAnimationEvent(const Engine::AnimationEvent& event) {
    const std::string& name = event.functionName;
    // Names must match exactly, case included; an event with any other name is ignored.
    if (name == "ShowCar") ShowCar();
    else if (name == "ShowTopUI") ShowTopUI();
    else if (name == "ShowBottomUI") ShowBottomUI();
    else if (name == "PlayExplosionSFX") PlayExplosionSFX();
}
