#pragma once
#include <map>

#include "engine/audio/IAudioBackend.h"

namespace Engine {

// The silent backend of headless runs and tests: it keeps the time of every voice. A voice
// advances by realDelta x pitch in each Update after the one of the frame it started in, so a
// clip started during frame N first moves in frame N+1 and, at pitch p, ends in the Update that
// takes it to its length / p seconds of playing.
class NullAudioBackend : public IAudioBackend {
public:
    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop, float startSeconds) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void Seek(VoiceId voice, float seconds) override;
    bool IsPlaying(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void Update(float realDelta) override;

    // For tests: what a voice was last told. Defaults when the voice is not playing.
    std::size_t VoiceCount() const { return m_voices.size(); }
    float VolumeOf(VoiceId voice) const;
    float PitchOf(VoiceId voice) const;
    bool IsPaused(VoiceId voice) const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        bool fresh = true;
        double position = 0.0;
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    std::map<VoiceId, Voice> m_voices;
    VoiceId m_nextId = 1;
};

}  // namespace Engine
