#include "platform/desktop/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace Desktop {
namespace {
constexpr float kScale = 1.0f / 32768.0f;

float Clean(float v, float low, float high) { return std::isfinite(v) ? std::clamp(v, low, high) : low; }
}  // namespace

SoundMixer::SoundMixer(int outputFrequency) : m_outputFrequency(std::max(outputFrequency, 1)) {}

SoundMixer::VoiceId SoundMixer::Play(std::shared_ptr<const PcmClip> clip, float volume, float pitch, bool loop,
                                     float startSeconds) {
    if (!clip || clip->Frames() <= 0 || clip->frequency <= 0) return 0;
    Voice voice;
    voice.channels = clip->channels;
    voice.frequency = clip->frequency;
    voice.frames = clip->Frames();
    voice.window = clip->samples.data();
    voice.windowFrames = voice.frames;
    voice.clip = std::move(clip);
    return Add(std::move(voice), volume, pitch, loop, startSeconds);
}

SoundMixer::VoiceId SoundMixer::Play(std::unique_ptr<WavReader> stream, float volume, float pitch, bool loop,
                                     float startSeconds) {
    if (!stream || stream->Frames() <= 0) return 0;
    Voice voice;
    voice.channels = stream->Channels();
    voice.frequency = stream->Frequency();
    voice.frames = stream->Frames();
    voice.buffer.resize(static_cast<std::size_t>(kStreamFrames) * voice.channels);
    voice.stream = std::move(stream);
    return Add(std::move(voice), volume, pitch, loop, startSeconds);
}

SoundMixer::VoiceId SoundMixer::Add(Voice voice, float volume, float pitch, bool loop, float startSeconds) {
    voice.volume = voice.mixedVolume = Clean(volume, 0.0f, 1.0f);
    voice.pitch = Clean(pitch, 0.0f, 1e6f);
    voice.loop = loop;
    voice.position = std::clamp(static_cast<double>(Clean(startSeconds, 0.0f, 1e9f)) * voice.frequency, 0.0,
                                static_cast<double>(voice.frames));
    std::lock_guard lock(m_mutex);
    VoiceId id = m_next++;
    if (m_next == 0) m_next = 1;
    m_voices.emplace(id, std::move(voice));
    return id;
}

SoundMixer::Voice* SoundMixer::Find(VoiceId voice) {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

const SoundMixer::Voice* SoundMixer::Find(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

void SoundMixer::Stop(VoiceId voice) {
    // The voice's stream closes outside the lock: the audio thread need not wait for it.
    std::unique_ptr<WavReader> closing;
    std::lock_guard lock(m_mutex);
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    closing = std::move(it->second.stream);
    m_voices.erase(it);
}

void SoundMixer::SetPaused(VoiceId voice, bool paused) {
    std::lock_guard lock(m_mutex);
    if (Voice* v = Find(voice)) v->paused = paused;
}

void SoundMixer::SetVolume(VoiceId voice, float volume) {
    std::lock_guard lock(m_mutex);
    if (Voice* v = Find(voice)) v->volume = Clean(volume, 0.0f, 1.0f);
}

void SoundMixer::SetPitch(VoiceId voice, float pitch) {
    std::lock_guard lock(m_mutex);
    if (Voice* v = Find(voice)) v->pitch = Clean(pitch, 0.0f, 1e6f);
}

void SoundMixer::SetLoop(VoiceId voice, bool loop) {
    std::lock_guard lock(m_mutex);
    if (Voice* v = Find(voice); v && !v->ended) v->loop = loop;
}

void SoundMixer::Seek(VoiceId voice, float seconds) {
    std::lock_guard lock(m_mutex);
    if (Voice* v = Find(voice); v && !v->ended)
        v->position = std::clamp(static_cast<double>(Clean(seconds, 0.0f, 1e9f)) * v->frequency, 0.0,
                                 static_cast<double>(v->frames));
}

bool SoundMixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(m_mutex);
    const Voice* v = Find(voice);
    return v && !v->ended;
}

float SoundMixer::Position(VoiceId voice) const {
    std::lock_guard lock(m_mutex);
    const Voice* v = Find(voice);
    return v && !v->ended ? static_cast<float>(v->position / v->frequency) : 0.0f;
}

void SoundMixer::Collect() {
    std::vector<std::unique_ptr<WavReader>> closing;
    std::lock_guard lock(m_mutex);
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        if (!it->second.ended) {
            ++it;
            continue;
        }
        closing.push_back(std::move(it->second.stream));
        it = m_voices.erase(it);
    }
}

std::size_t SoundMixer::VoiceCount() const {
    std::lock_guard lock(m_mutex);
    return m_voices.size();
}

bool SoundMixer::Reach(Voice& voice, int64_t at) {
    const int64_t last = std::min(at + 1, voice.frames - 1);
    if (at >= voice.windowFirst && last < voice.windowFirst + voice.windowFrames) return true;
    if (!voice.stream) return false;
    const int64_t got = voice.stream->Read(at, kStreamFrames, voice.buffer.data());
    voice.window = voice.buffer.data();
    voice.windowFirst = at;
    voice.windowFrames = got;
    return got > 0 && last < at + got;
}

void SoundMixer::MixVoice(Voice& voice, float* out, int frames) {
    const float from = voice.mixedVolume, to = voice.volume;
    voice.mixedVolume = to;
    if (voice.paused || voice.pitch <= 0.0f) return;
    const double step = static_cast<double>(voice.pitch) * voice.frequency / m_outputFrequency;
    const double end = static_cast<double>(voice.frames);
    const int channels = voice.channels;
    const int right = channels > 1 ? 1 : 0;
    for (int i = 0; i < frames; ++i) {
        if (voice.position >= end) {
            if (!voice.loop) {
                voice.ended = true;
                return;
            }
            voice.position = std::fmod(voice.position, end);
        }
        const int64_t a = static_cast<int64_t>(voice.position);
        if (!Reach(voice, a)) {
            // A stream that fails ends its voice rather than repeat a stretch.
            voice.ended = true;
            return;
        }
        const int64_t b = std::min(a + 1, voice.frames - 1);
        const float t = static_cast<float>(voice.position - static_cast<double>(a));
        const int16_t* pa = voice.window + (a - voice.windowFirst) * channels;
        const int16_t* pb = voice.window + (b - voice.windowFirst) * channels;
        const float gain = (from + (to - from) * (static_cast<float>(i + 1) / static_cast<float>(frames))) * kScale;
        out[2 * i] += (pa[0] + (pb[0] - pa[0]) * t) * gain;
        out[2 * i + 1] += (pa[right] + (pb[right] - pa[right]) * t) * gain;
        voice.position += step;
    }
    if (voice.position >= end && !voice.loop) voice.ended = true;
}

void SoundMixer::Mix(float* out, int frames) {
    std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(std::max(frames, 0)), 0.0f);
    if (frames <= 0) return;
    std::lock_guard lock(m_mutex);
    for (auto& [id, voice] : m_voices)
        if (!voice.ended) MixVoice(voice, out, frames);
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace Desktop
