#pragma once
#include <cstdint>
#include <memory>

namespace Engine {

class AudioClip;

// One playing sound inside a backend. 0 is no voice.
using VoiceId = uint32_t;
inline constexpr VoiceId NoVoice = 0;

// What the engine asks of a sound output. Audio sources drive it; the engine calls Update once
// per frame in the audio stage, after the sources have pushed this frame's volume, pitch and
// pause state. A voice ends by itself at the end of its clip unless it loops; calls on a voice
// that has ended or was never made are ignored. Main thread only.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;

    // Starts clip from startSeconds; NoVoice when it cannot be played. volume is 0..1 (listener
    // volume and mute already applied); pitch multiplies the playback rate: a voice at pitch p
    // lasts the clip's length / p (0 holds it still).
    virtual VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                         float startSeconds) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // A paused voice keeps its place and still counts as playing.
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual void Seek(VoiceId voice, float seconds) = 0;
    // True from Play until the voice ends or is stopped.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Seconds into the clip; 0 for a voice that is not playing.
    virtual float Position(VoiceId voice) const = 0;
    // Once per frame; realDelta is the frame's real duration.
    virtual void Update(float realDelta) = 0;
};

}  // namespace Engine
