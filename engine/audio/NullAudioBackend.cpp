/*
 * Simulates playback without producing sound: each voice is a record whose position moves forward
 * in Update. Being in the map is what counts as playing, so stopping or ending a voice means
 * erasing its record. Calls with an unknown id find nothing and are ignored, or answer 0 or false.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace Engine {

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

VoiceId NullAudioBackend::Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                               float startSeconds) {
    if (!clip) return NoVoice;
    const VoiceId id = m_nextId++;
    // When the counter wraps around to 0 it skips to 1, since 0 is reserved for no voice.
    if (m_nextId == NoVoice) m_nextId = 1;
    Voice v;
    // Reads the length before the clip is moved into the voice on the next line.
    v.position = std::clamp(double(startSeconds), 0.0, double(clip->Length()));
    v.clip = std::move(clip);
    v.volume = volume;
    v.pitch = pitch;
    v.loop = loop;
    m_voices[id] = std::move(v);
    return id;
}

void NullAudioBackend::Stop(VoiceId voice) { m_voices.erase(voice); }

void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (Voice* v = Find(voice)) v->paused = paused;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = volume;
}

void NullAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Find(voice)) v->pitch = pitch;
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Find(voice)) v->loop = loop;
}

void NullAudioBackend::Seek(VoiceId voice, float seconds) {
    // Seeking to the very end leaves the voice in the map; the next Update that advances it ends
    // or wraps it.
    if (Voice* v = Find(voice)) v->position = std::clamp(double(seconds), 0.0, double(v->clip->Length()));
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const { return Find(voice) != nullptr; }

float NullAudioBackend::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? static_cast<float>(v->position) : 0.0f;
}

float NullAudioBackend::VolumeOf(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->volume : 0.0f;
}

float NullAudioBackend::PitchOf(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->pitch : 0.0f;
}

bool NullAudioBackend::IsPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

void NullAudioBackend::Update(float realDelta) {
    // A negative or non-finite delta counts as 0, so positions never run backwards or turn into
    // NaN.
    const double delta = std::isfinite(realDelta) && realDelta > 0.0f ? realDelta : 0.0;
    // A small tolerance so that a clip ends in the frame whose clock reaches its end, whatever
    // float rounding the frame deltas carry.
    constexpr double Tolerance = 1e-6;
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& v = it->second;
        // A voice marked fresh sits out one Update, so it is not charged that frame's delta. The
        // mark is cleared even while paused, so the voice advances in the first Update after its
        // release.
        if (v.fresh || v.paused) {
            v.fresh = false;
            ++it;
            continue;
        }
        v.position += delta * std::max(0.0f, v.pitch);
        const double length = v.clip->Length();
        if (v.position + Tolerance < length) {
            ++it;
        } else if (v.loop && length > 0.0) {
            // fmod copes with several passes in one step: position 2.5 in a clip of length 1
            // becomes 0.5. A position just short of the end, such as 0.9999995, is within the
            // tolerance and becomes 0. A looping clip of length 0 never gets here and is erased
            // below, as fmod by 0 would give NaN.
            const double wrapped = std::fmod(v.position, length);
            v.position = length - wrapped <= Tolerance ? 0.0 : wrapped;
            ++it;
        } else {
            it = m_voices.erase(it);
        }
    }
}

}  // namespace Engine
