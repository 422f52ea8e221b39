/*
 * Plays the backdrop sample through AudioManager; Start launches Subscribe, which must finish its
 * wait before it takes the window manager's instance and binds OnFadeClick to the event.
 */
#include "framework/audio_system/WindowManagerAudio.h"

#include "framework/audio_system/AudioManager.h"
#include "framework/window_system/WindowManager.h"

namespace VL::AudioSystem {

void WindowManagerAudio::Start() { StartRoutine(Subscribe()); }

void WindowManagerAudio::OnFadeClick() { AudioManager::PlayOnce(m_FadeClickSample); }

Engine::Routine WindowManagerAudio::Subscribe() {
    co_await WindowSystem::WindowManager::WaitUntilInitialized();
    WindowSystem::WindowManager::Instance()->FadeClicked().Add(this, &WindowManagerAudio::OnFadeClick);
}

}  // namespace VL::AudioSystem
