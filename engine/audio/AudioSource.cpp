/*
 * Turns a source's settings into calls on the audio backend and remembers the ids of the voices it
 * started. Play and PlayOneShot start voices with the settings of that moment; later changes to
 * volume, pitch, mute or pause ignoring are only stored, and SyncVoices pushes them in the audio
 * stage. ForgetEndedVoices then drops the ids of finished voices. OnEnable registers the source
 * with the AudioSystem, without which no sync reaches it, and OnDisable stops and unregisters it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

// Voice ids, pause and registration keep their defaults. With a copied id, stopping one source
// would cut off the other's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      m_clip(other.m_clip),
      m_pitch(other.m_pitch),
      m_volume(other.m_volume),
      m_loop(other.m_loop),
      m_mute(other.m_mute),
      m_priority(other.m_priority),
      m_ignoreListenerPause(other.m_ignoreListenerPause),
      m_playOnAwake(other.m_playOnAwake),
      m_updateMode(other.m_updateMode) {}

// Voices live in the backend, so a looping clip would play on after its source is gone if it were
// not stopped here.
AudioSource::~AudioSource() {
    if (IAudioBackend* backend = Backend()) {
        backend->Stop(m_voice);
        for (const OneShot& s : m_oneShots) backend->Stop(s.voice);
    }
}

void AudioSource::SetPriority(int priority) { m_priority = std::clamp(priority, 0, 256); }

IAudioBackend* AudioSource::Backend() const {
    AudioSystem* system = AudioSystem::Find();
    return system ? &system->Backend() : nullptr;
}

bool AudioSource::CanPlay(const char* call) const {
    if (IsActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource.") + call + ": can not play a disabled audio source", GetGameObject());
    return false;
}

// Setting the same clip again returns early and leaves it playing. One-shots and the pause flag
// are untouched by a change.
void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == m_clip) return;
    if (IAudioBackend* backend = Backend()) backend->Stop(m_voice);
    m_voice = NoVoice;
    m_clip = std::move(clip);
}

void AudioSource::Play() {
    if (!m_clip || !CanPlay("Play")) return;
    AudioSystem& system = Runtime::Current()->GetService<AudioSystem>();
    IAudioBackend& backend = system.Backend();
    backend.Stop(m_voice);
    m_paused = false;
    const float volume = m_mute ? 0.0f : m_volume * system.ListenerVolume();
    m_voice = backend.Play(m_clip, volume, m_pitch * AudioSystem::ClockRate(m_updateMode), m_loop, 0.0f);
    // Applied at once, so that a voice started under the listener's pause is held before the next
    // SyncVoices.
    if (system.ListenerPaused() && !m_ignoreListenerPause) backend.SetPaused(m_voice, true);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::Warning("AudioSource.PlayOneShot was called with a null AudioClip.", GetGameObject());
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    AudioSystem& system = Runtime::Current()->GetService<AudioSystem>();
    IAudioBackend& backend = system.Backend();
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    // The cap comes before the listener's volume: volume 0.8 with scale 2 gives 1.6, capped to 1,
    // and a listener volume of 0.5 makes it 0.5. Capping last would give 0.8.
    const float volume = m_mute ? 0.0f : std::min(1.0f, m_volume * scale) * system.ListenerVolume();
    const VoiceId voice = backend.Play(std::move(clip), volume, m_pitch * AudioSystem::ClockRate(m_updateMode), false, 0.0f);
    if (voice == NoVoice) return;
    // Unlike Play, a one-shot does not end the source's pause, so on a paused source it starts
    // held and waits for UnPause.
    if (m_paused || (system.ListenerPaused() && !m_ignoreListenerPause)) backend.SetPaused(voice, true);
    // Keeps the scale, not the finished volume, so that SyncVoices can work the loudness out again
    // when the source's or listener's volume changes.
    m_oneShots.push_back(OneShot{voice, scale});
}

void AudioSource::Stop() {
    if (IAudioBackend* backend = Backend()) {
        backend->Stop(m_voice);
        for (const OneShot& s : m_oneShots) backend->Stop(s.voice);
    }
    m_voice = NoVoice;
    m_oneShots.clear();
    m_paused = false;
}

void AudioSource::Pause() {
    m_paused = true;
    if (IAudioBackend* backend = Backend()) {
        backend->SetPaused(m_voice, true);
        for (const OneShot& s : m_oneShots) backend->SetPaused(s.voice, true);
    }
}

void AudioSource::UnPause() {
    m_paused = false;
    // The voices go on at once unless the listener's pause still holds them.
    AudioSystem* system = AudioSystem::Find();
    if (!system) return;
    const bool held = system->ListenerPaused() && !m_ignoreListenerPause;
    system->Backend().SetPaused(m_voice, held);
    for (const OneShot& s : m_oneShots) system->Backend().SetPaused(s.voice, held);
}

bool AudioSource::IsPlaying() const {
    if (m_paused) return false;
    IAudioBackend* backend = Backend();
    if (!backend) return false;
    if (m_voice != NoVoice && backend->IsPlaying(m_voice)) return true;
    return std::any_of(m_oneShots.begin(), m_oneShots.end(),
                       [&](const OneShot& s) { return backend->IsPlaying(s.voice); });
}

float AudioSource::Time() const {
    IAudioBackend* backend = Backend();
    return backend && m_voice != NoVoice ? backend->Position(m_voice) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    IAudioBackend* backend = Backend();
    if (!backend || m_voice == NoVoice || !m_clip || !std::isfinite(seconds)) return;
    backend->Seek(m_voice, std::clamp(seconds, 0.0f, m_clip->Length()));
}

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    // Sent right away because SyncVoices does not push the loop flag.
    if (IAudioBackend* backend = Backend()) backend->SetLoop(m_voice, loop);
}

// NaN and infinity become 0, which keeps them out of the products sent to the backend.
void AudioSource::SetPitch(float pitch) { m_pitch = std::isfinite(pitch) ? std::max(pitch, 0.0f) : 0.0f; }

void AudioSource::SetVolume(float volume) { m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

// Runs on every enable, so a source with play-on-awake set starts its clip again each time it is
// re-enabled.
void AudioSource::OnEnable() {
    if (Runtime* rt = Runtime::Current()) {
        rt->GetService<AudioSystem>().Add(this);
        m_registered = true;
    }
    if (m_playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() {
    // Also clears the pause, so a source disabled while paused is not held when it is enabled
    // again.
    Stop();
    if (m_registered) {
        if (AudioSystem* system = AudioSystem::Find()) system->Remove(this);
        m_registered = false;
    }
}

void AudioSource::SyncVoices(IAudioBackend& backend, float listenerVolume, bool listenerPaused, float clockRate) {
    // The two pauses are combined, never overwritten: ending the listener's pause does not release
    // a source that was paused itself.
    const bool held = m_paused || (listenerPaused && !m_ignoreListenerPause);
    const float pitch = m_pitch * clockRate;
    const float loudness = m_mute ? 0.0f : m_volume * listenerVolume;
    if (m_voice != NoVoice) {
        backend.SetPaused(m_voice, held);
        backend.SetPitch(m_voice, pitch);
        backend.SetVolume(m_voice, loudness);
    }
    for (const OneShot& s : m_oneShots) {
        backend.SetPaused(s.voice, held);
        backend.SetPitch(s.voice, pitch);
        backend.SetVolume(s.voice, m_mute ? 0.0f : std::min(1.0f, m_volume * s.volumeScale) * listenerVolume);
    }
}

// A held voice still counts as playing in the backend, so pausing does not lose its id.
void AudioSource::ForgetEndedVoices(const IAudioBackend& backend) {
    if (m_voice != NoVoice && !backend.IsPlaying(m_voice)) m_voice = NoVoice;
    std::erase_if(m_oneShots, [&](const OneShot& s) { return !backend.IsPlaying(s.voice); });
}

void AudioSource::DropVoices() {
    m_voice = NoVoice;
    m_oneShots.clear();
}

}  // namespace Engine
