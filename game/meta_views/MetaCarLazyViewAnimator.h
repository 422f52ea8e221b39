#pragma once
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "framework/audio_system/AudioSample.h"

// Sits on the locked-car model (the crate) beside its Animator. InvokeSequence starts the
// explosion by setting the animator's trigger; the explosion clip's events (by function name:
// "ShowCar", "ShowTopUI", "ShowBottomUI", "PlayExplosionSFX") become the notifications below,
// and OnEnd fires once, on the first update in which the watched layer has left the explosion
// state.
class MetaCarLazyViewAnimator : public Engine::Component, public Engine::IAnimationEventReceiver {
public:
    std::string m_SequenceTrigger = "Explode";
    int m_StateLayer = 3;
    std::string m_StateName = "A_Crate_Explosion";
    VL::AudioSystem::AudioSamplePtr m_explosionSFX;

    Engine::Event<> OnShowCar;
    Engine::Event<> OnShowTopUI;
    Engine::Event<> OnShowBottomUI;
    Engine::Event<> OnEnd;

    // Takes the Animator on this object as the one watched and sets its trigger; without an
    // Animator nothing is watched and nothing fires.
    void InvokeSequence();
    void ShowCar() { OnShowCar.Invoke(); }
    void ShowTopUI() { OnShowTopUI.Invoke(); }
    void ShowBottomUI() { OnShowBottomUI.Invoke(); }
    // Plays m_explosionSFX once (nothing when it is missing or sound is off).
    void PlayExplosionSFX();

    // The animator being watched for the end of the explosion, or null.
    Engine::Animator* CurrentAnimator() const { return m_CurrentAnimator.Get(); }

    void Update() override;
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

private:
    Engine::Handle<Engine::Animator> m_CurrentAnimator;
};
