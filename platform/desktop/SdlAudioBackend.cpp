#include "platform/desktop/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace Desktop {
namespace {
constexpr int kMixChannels = 32;
constexpr float kSilentPitch = 0.01f;

int ToMixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio device (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("the mixer could not open the audio device (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kMixChannels);
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    Uint16 format = 0;
    Mix_QuerySpec(&backend->m_frequency, &format, &backend->m_channels);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : m_owned) Mix_FreeChunk(chunk);
    for (auto& [path, chunk] : m_sources)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::Source(const Engine::AudioClip& clip) {
    const std::string path = clip.File().string();
    if (path.empty()) return nullptr;
    if (auto it = m_sources.find(path); it != m_sources.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) Engine::Log::Warning("Sound '" + clip.Name() + "' could not be read: " + Mix_GetError());
    m_sources.emplace(path, chunk);
    return chunk;
}

// A copy of the clip's samples from startSeconds on, played back pitch times as fast.
Mix_Chunk* SdlAudioBackend::Resampled(const Engine::AudioClip& clip, float pitch, float startSeconds) {
    Mix_Chunk* source = Source(clip);
    if (!source) return nullptr;
    const int frameBytes = 2 * m_channels;
    const std::size_t frames = source->alen / static_cast<Uint32>(frameBytes);
    const auto* in = reinterpret_cast<const Sint16*>(source->abuf);
    const double start = std::clamp(static_cast<double>(startSeconds) * m_frequency, 0.0, static_cast<double>(frames));
    const double step = std::max(pitch, kSilentPitch);
    const std::size_t outFrames = static_cast<std::size_t>((static_cast<double>(frames) - start) / step);
    if (outFrames == 0) return nullptr;
    auto* out = static_cast<Sint16*>(SDL_malloc(outFrames * static_cast<std::size_t>(frameBytes)));
    if (!out) return nullptr;
    for (std::size_t i = 0; i < outFrames; ++i) {
        double at = start + static_cast<double>(i) * step;
        std::size_t a = std::min(static_cast<std::size_t>(at), frames - 1);
        std::size_t b = std::min(a + 1, frames - 1);
        double t = at - static_cast<double>(a);
        for (int c = 0; c < m_channels; ++c) {
            double v = in[a * m_channels + c] * (1.0 - t) + in[b * m_channels + c] * t;
            out[i * m_channels + c] = static_cast<Sint16>(std::clamp(v, -32768.0, 32767.0));
        }
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), static_cast<Uint32>(outFrames * frameBytes));
    if (!chunk) {
        SDL_free(out);
        return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the samples too
    m_owned.push_back(chunk);
    return chunk;
}

bool SdlAudioBackend::StartOnChannel(Voice& voice) {
    voice.chunk = Resampled(*voice.clip, voice.pitch, voice.position);
    if (!voice.chunk) return false;
    voice.channel = Mix_PlayChannel(-1, voice.chunk, voice.loop ? -1 : 0);
    if (voice.channel < 0) return false;
    Mix_Volume(voice.channel, ToMixVolume(voice.volume));
    if (voice.paused || voice.pitch <= 0.0f) Mix_Pause(voice.channel);
    return true;
}

bool SdlAudioBackend::ChannelStillOurs(const Voice& voice) const {
    return voice.channel >= 0 && Mix_GetChunk(voice.channel) == voice.chunk && Mix_Playing(voice.channel);
}

Engine::VoiceId SdlAudioBackend::Play(std::shared_ptr<const Engine::AudioClip> clip, float volume, float pitch, bool loop,
                                      float startSeconds) {
    if (!clip) return Engine::NoVoice;
    Voice voice;
    voice.clip = std::move(clip);
    voice.volume = volume;
    voice.pitch = pitch;
    voice.loop = loop;
    voice.position = std::max(startSeconds, 0.0f);
    if (!StartOnChannel(voice)) return Engine::NoVoice;
    Engine::VoiceId id = m_next++;
    m_voices.emplace(id, std::move(voice));
    return id;
}

void SdlAudioBackend::Stop(Engine::VoiceId id) {
    auto it = m_voices.find(id);
    if (it == m_voices.end()) return;
    if (ChannelStillOurs(it->second)) Mix_HaltChannel(it->second.channel);
    m_voices.erase(it);
}

void SdlAudioBackend::SetPaused(Engine::VoiceId id, bool paused) {
    auto it = m_voices.find(id);
    if (it == m_voices.end()) return;
    it->second.paused = paused;
    if (!ChannelStillOurs(it->second)) return;
    if (paused || it->second.pitch <= 0.0f)
        Mix_Pause(it->second.channel);
    else
        Mix_Resume(it->second.channel);
}

void SdlAudioBackend::SetVolume(Engine::VoiceId id, float volume) {
    auto it = m_voices.find(id);
    if (it == m_voices.end()) return;
    it->second.volume = volume;
    if (ChannelStillOurs(it->second)) Mix_Volume(it->second.channel, ToMixVolume(volume));
}

void SdlAudioBackend::SetPitch(Engine::VoiceId id, float pitch) {
    auto it = m_voices.find(id);
    if (it == m_voices.end()) return;
    Voice& v = it->second;
    if (std::fabs(v.pitch - pitch) < 0.01f) {
        v.pitch = pitch;
        return;
    }
    v.pitch = pitch;
    if (ChannelStillOurs(v)) Mix_HaltChannel(v.channel);
    if (!StartOnChannel(v)) m_voices.erase(it);
}

void SdlAudioBackend::SetLoop(Engine::VoiceId id, bool loop) {
    auto it = m_voices.find(id);
    if (it == m_voices.end() || it->second.loop == loop) return;
    it->second.loop = loop;
    if (ChannelStillOurs(it->second)) Mix_HaltChannel(it->second.channel);
    if (!StartOnChannel(it->second)) m_voices.erase(it);
}

void SdlAudioBackend::Seek(Engine::VoiceId id, float seconds) {
    auto it = m_voices.find(id);
    if (it == m_voices.end()) return;
    it->second.position = std::max(seconds, 0.0f);
    if (ChannelStillOurs(it->second)) Mix_HaltChannel(it->second.channel);
    if (!StartOnChannel(it->second)) m_voices.erase(it);
}

bool SdlAudioBackend::IsPlaying(Engine::VoiceId id) const {
    auto it = m_voices.find(id);
    return it != m_voices.end() && ChannelStillOurs(it->second);
}

float SdlAudioBackend::Position(Engine::VoiceId id) const {
    auto it = m_voices.find(id);
    if (it == m_voices.end() || !ChannelStillOurs(it->second)) return 0.0f;
    return it->second.position;
}

void SdlAudioBackend::Update(float realDelta) {
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& v = it->second;
        if (!ChannelStillOurs(v)) {
            it = m_voices.erase(it);
            continue;
        }
        if (!v.paused && v.pitch > 0.0f) {
            v.position += realDelta * v.pitch;
            float length = v.clip->Length();
            if (v.loop && length > 0.0f) v.position = std::fmod(v.position, length);
        }
        ++it;
    }
    // Free the resampled copies that no voice plays any more.
    std::erase_if(m_owned, [&](Mix_Chunk* chunk) {
        for (auto& [id, v] : m_voices)
            if (v.chunk == chunk) return false;
        for (int c = 0; c < kMixChannels; ++c)
            if (Mix_GetChunk(c) == chunk && Mix_Playing(c)) return false;
        Mix_FreeChunk(chunk);
        return true;
    });
}

}  // namespace Desktop
