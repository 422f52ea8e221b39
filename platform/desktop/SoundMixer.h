#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/desktop/WavReader.h"

namespace Desktop {

// A clip's sound held whole: 16-bit samples, interleaved, at the clip's own rate. Shared by
// every voice that plays it.
struct PcmClip {
    int channels = 1;
    int frequency = 44100;
    std::vector<int16_t> samples;

    int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

// The voices of the desktop's sound and their mixing into the output, stereo float frames at
// the output's rate. A voice plays a clip held whole or streams one through a WavReader of its
// own, a few thousand frames at a time, so that two long clips (music cross-fading) play at
// once while only their current stretch is in memory. Each voice is resampled on the fly to
// its pitch (linear between neighbouring frames); a mono clip plays on both sides and a clip of
// more channels plays its first two. Volume changes glide over one mixed block, so that a fade
// does not click. The calls are made from the main thread and Mix from the audio thread; a
// lock keeps them apart.
class SoundMixer {
public:
    using VoiceId = uint32_t;

    explicit SoundMixer(int outputFrequency);

    // 0 when the clip has no frames. startSeconds is clamped to the clip.
    VoiceId Play(std::shared_ptr<const PcmClip> clip, float volume, float pitch, bool loop, float startSeconds);
    VoiceId Play(std::unique_ptr<WavReader> stream, float volume, float pitch, bool loop, float startSeconds);
    void Stop(VoiceId voice);
    void SetPaused(VoiceId voice, bool paused);
    void SetVolume(VoiceId voice, float volume);
    // Below 0 counts as 0: the voice holds still, silent.
    void SetPitch(VoiceId voice, float pitch);
    void SetLoop(VoiceId voice, bool loop);
    void Seek(VoiceId voice, float seconds);
    // From Play until the voice reaches the end of its clip (not looping) or is stopped.
    bool IsPlaying(VoiceId voice) const;
    // Seconds into the clip as mixed so far; 0 for a voice that is not playing.
    float Position(VoiceId voice) const;
    // Forgets the voices that ended, freeing what they held.
    void Collect();
    std::size_t VoiceCount() const;

    // Writes `frames` stereo frames (2 x frames floats, from -1 to 1) of every playing voice.
    void Mix(float* out, int frames);

    // Frames of a streamed clip read at once.
    static constexpr int64_t kStreamFrames = 4096;

private:
    struct Voice {
        std::shared_ptr<const PcmClip> clip;
        std::unique_ptr<WavReader> stream;
        int channels = 1;
        int frequency = 44100;
        int64_t frames = 0;
        // The frames at hand: the whole clip, or the stretch of the stream read last.
        const int16_t* window = nullptr;
        int64_t windowFirst = 0, windowFrames = 0;
        std::vector<int16_t> buffer;
        double position = 0.0;  // in the clip's frames
        float volume = 1.0f;
        float mixedVolume = 1.0f;  // the volume the last block ended at
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        bool ended = false;
    };
    VoiceId Add(Voice voice, float volume, float pitch, bool loop, float startSeconds);
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    // Makes the window hold frames `at` and `at + 1` (the last frame alone at the end); false
    // when the stream cannot give them.
    static bool Reach(Voice& voice, int64_t at);
    void MixVoice(Voice& voice, float* out, int frames);

    int m_outputFrequency;
    mutable std::mutex m_mutex;
    VoiceId m_next = 1;
    std::unordered_map<VoiceId, Voice> m_voices;
};

}  // namespace Desktop
