/*
 * Steps the audio of one runtime through a hook on its audio stage. Each step first lets the
 * sources push their state, then advances the backend, then lets the sources forget ended voices;
 * this order makes a change of pitch or pause count in the same frame. Sources are held by
 * handles, so each use checks that the source still exists.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Time.h"

namespace Engine {
AudioSystem::AudioSystem() : m_runtime(Runtime::Current()), m_backend(std::make_unique<NullAudioBackend>()) {
    if (m_runtime) m_hook = m_runtime->AddFrameHook(FrameStage::Audio, [this] { StepAll(); });
}

AudioSystem::~AudioSystem() {
    if (m_runtime) m_runtime->RemoveFrameHook(m_hook);
    // The backend goes away with this system, so surviving sources must drop ids that no longer
    // mean anything.
    for (const Handle<AudioSource>& h : m_sources)
        if (AudioSource* s = h.Get()) s->DropVoices();
}

AudioSystem* AudioSystem::Find() {
    Runtime* current = Runtime::Current();
    return current ? current->FindService<AudioSystem>() : nullptr;
}

void AudioSystem::SetBackend(std::unique_ptr<IAudioBackend> backend) {
    // Must come before the swap: Stop reaches the backend through this system, and an old id could
    // match a different voice in the new one.
    for (const Handle<AudioSource>& h : m_sources)
        if (AudioSource* s = h.Get()) s->Stop();
    m_backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

void AudioSystem::SetListenerVolume(float volume) {
    m_listenerVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float AudioSystem::ClockRate(AudioUpdateMode mode) {
    if (mode == AudioUpdateMode::UnscaledTime) return 1.0f;
    const float real = Time::UnscaledDeltaTime();
    // A scaled delta of 0.008 over a real 0.016 gives rate 0.5. With no real time passed, the time
    // scale stands in and the division by 0 is avoided.
    return real > 0.0f ? Time::DeltaTime() / real : Time::TimeScale();
}

void AudioSystem::Add(AudioSource* source) {
    Handle<AudioSource> h(source);
    if (std::find(m_sources.begin(), m_sources.end(), h) == m_sources.end()) m_sources.push_back(h);
}

void AudioSystem::Remove(AudioSource* source) {
    auto it = std::find(m_sources.begin(), m_sources.end(), Handle<AudioSource>(source));
    // Empties the slot and leaves the vector's size alone; StepAll clears out empty slots at its
    // start.
    if (it != m_sources.end()) *it = Handle<AudioSource>();
}

void AudioSystem::StepAll() {
    std::erase_if(m_sources, [](const Handle<AudioSource>& h) { return !h; });
    const float scaledRate = ClockRate(AudioUpdateMode::ScaledTime);
    for (const Handle<AudioSource>& h : m_sources)
        if (AudioSource* s = h.Get())
            s->SyncVoices(*m_backend, m_listenerVolume, m_listenerPaused,
                          s->UpdateMode() == AudioUpdateMode::ScaledTime ? scaledRate : 1.0f);
    m_backend->Update(Time::UnscaledDeltaTime());
    for (const Handle<AudioSource>& h : m_sources)
        if (AudioSource* s = h.Get()) s->ForgetEndedVoices(*m_backend);
}

}  // namespace Engine
