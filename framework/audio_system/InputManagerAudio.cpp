/*
 * Plays the cancel sample through AudioManager and lets the press pass on; Start launches
 * Register, which adds this object as a handler after its wait.
 */
#include "framework/audio_system/InputManagerAudio.h"

#include "framework/audio_system/AudioManager.h"
#include "framework/utils/InputManager.h"

namespace VL::AudioSystem {

bool InputManagerAudio::OnCancel() {
    AudioManager::PlayOnce(m_CommonCancelSample);
    return false;
}

void InputManagerAudio::Start() { StartRoutine(Register()); }

Engine::Routine InputManagerAudio::Register() {
    co_await Utils::InputManager::WaitUntilInitialized();
    Utils::InputManager::AddCancelHandler(this);
}

}  // namespace VL::AudioSystem
