/*
 * Forwards the listener's volume and pause to the current runtime's AudioSystem. The getters
 * answer 1 and false when no system exists, and the setters do nothing without a runtime.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace Engine {

float AudioListener::Volume() {
    AudioSystem* system = AudioSystem::Find();
    return system ? system->ListenerVolume() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
    if (Runtime* rt = Runtime::Current()) rt->GetService<AudioSystem>().SetListenerVolume(volume);
}

bool AudioListener::Pause() {
    AudioSystem* system = AudioSystem::Find();
    return system && system->ListenerPaused();
}

void AudioListener::SetPause(bool paused) {
    if (Runtime* rt = Runtime::Current()) rt->GetService<AudioSystem>().SetListenerPaused(paused);
}

}  // namespace Engine
