#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "framework/audio_system/AudioSample.h"

namespace VL::AudioSystem {

// Plays a sample on every tap on the window backdrop (WindowManager::FadeClicked). It
// subscribes once, when it starts (after the window manager has initialised), and stays
// subscribed for the application's life: place it on a persistent object.
class WindowManagerAudio : public Engine::Component {
public:
    AudioSamplePtr m_FadeClickSample;

    void Start() override;
    // AudioManager::PlayOnce(m_FadeClickSample).
    void OnFadeClick();

private:
    Engine::Routine Subscribe();
};

}  // namespace VL::AudioSystem
