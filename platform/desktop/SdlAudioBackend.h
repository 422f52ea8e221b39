#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/IAudioBackend.h"

struct Mix_Chunk;

namespace Desktop {

// Sound through SDL2_mixer: each voice plays on a mixer channel. Pitch is done by resampling
// the clip (cached per clip and pitch, to 1/100); changing the pitch of a playing voice
// restarts it from its current place. WAV and OGG files are read by SDL2_mixer.
class SdlAudioBackend : public Engine::IAudioBackend {
public:
    // Null with a reason when there is no audio device or the mixer cannot start.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
    ~SdlAudioBackend() override;

    Engine::VoiceId Play(std::shared_ptr<const Engine::AudioClip> clip, float volume, float pitch, bool loop,
                         float startSeconds) override;
    void Stop(Engine::VoiceId voice) override;
    void SetPaused(Engine::VoiceId voice, bool paused) override;
    void SetVolume(Engine::VoiceId voice, float volume) override;
    void SetPitch(Engine::VoiceId voice, float pitch) override;
    void SetLoop(Engine::VoiceId voice, bool loop) override;
    void Seek(Engine::VoiceId voice, float seconds) override;
    bool IsPlaying(Engine::VoiceId voice) const override;
    float Position(Engine::VoiceId voice) const override;
    void Update(float realDelta) override;

private:
    struct Voice {
        std::shared_ptr<const Engine::AudioClip> clip;
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        float position = 0.0f;  // seconds into the clip
    };

    SdlAudioBackend() = default;
    Mix_Chunk* Source(const Engine::AudioClip& clip);
    Mix_Chunk* Resampled(const Engine::AudioClip& clip, float pitch, float startSeconds);
    bool StartOnChannel(Voice& voice);
    bool ChannelStillOurs(const Voice& voice) const;

    int m_frequency = 44100;
    int m_channels = 2;
    Engine::VoiceId m_next = 1;
    std::unordered_map<Engine::VoiceId, Voice> m_voices;
    std::unordered_map<std::string, Mix_Chunk*> m_sources;
    std::vector<Mix_Chunk*> m_owned;  // resampled chunks, freed with their voice
};

}  // namespace Desktop
