/*
 * Ties a click subscription to the time the component is enabled: the button found on enabling is
 * kept, so disabling unsubscribes from that same button and then forgets it.
 */
#include "framework/audio_system/AudioButton.h"

#include "engine/core/GameObject.h"
#include "framework/audio_system/AudioManager.h"

namespace VL::AudioSystem {

void AudioButton::OnEnable() {
    Engine::Button* button = GetComponent<Engine::Button>();
    m_Target = button;
    if (button) button->OnClick().Add(this, &AudioButton::OnClick);
}

void AudioButton::OnDisable() {
    if (Engine::Button* button = m_Target.Get()) button->OnClick().Remove(this, &AudioButton::OnClick);
    m_Target = nullptr;
}

void AudioButton::OnClick() { AudioManager::PlayOnce(m_Sample); }

}  // namespace VL::AudioSystem
