/*
 * Forwards playback control to one sound source for as long as the handle holds its slot. The
 * source is looked up again on each call, and the controls do nothing once it is gone. Detaching
 * tells the manager first and then sets the index to -1, so a later detach, the destructor's
 * included, returns early.
 */
#include "framework/audio_system/AudioHandle.h"

#include "engine/core/Log.h"
#include "framework/audio_system/AudioManager.h"

namespace VL::AudioSystem {

AudioHandle::AudioHandle(int32_t index, AudioSamplePtr sample, Engine::AudioSource* source, float startPitch)
    : m_Index(index), m_Sample(std::move(sample)), m_Source(source), m_startPitch(startPitch) {}

AudioHandle::~AudioHandle() {
    if (m_Index < 0) return;
    Engine::Log::Error(NotDetachedError);
    Detach();
}

bool AudioHandle::IsPlaying() const {
    Engine::AudioSource* source = Source();
    return source && source->IsPlaying();
}

float AudioHandle::Pitch() const {
    Engine::AudioSource* source = Source();
    return source ? source->Pitch() : 1.0f;
}

void AudioHandle::SetPitch(float pitch) {
    if (Engine::AudioSource* source = Source()) source->SetPitch(pitch);
}

void AudioHandle::Pause() {
    Engine::AudioSource* source = Source();
    if (!source || m_Paused) return;
    m_Paused = true;
    source->Pause();
}

void AudioHandle::Resume() {
    Engine::AudioSource* source = Source();
    if (!source || !m_Paused) return;
    m_Paused = false;
    source->UnPause();
}

void AudioHandle::Stop() {
    Engine::AudioSource* source = Source();
    if (!source) return;
    // Stopped before detaching, so the manager finds the source idle and the slot can be reused at
    // once.
    source->Stop();
    Detach();
}

void AudioHandle::Detach() {
    if (m_Index < 0) return;
    // Instance creates a manager when none exists, so a handle that outlives its manager must not
    // call it.
    if (AudioManager::Initialized()) AudioManager::Instance()->Detach(m_Index);
    OnInvalidate();
}

void AudioHandle::OnInvalidate() {
    m_Index = -1;
    m_Sample.reset();
    m_Source = nullptr;
}

}  // namespace VL::AudioSystem
