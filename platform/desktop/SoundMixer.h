#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/audio/SoundFile.h"
#include "platform/desktop/SoundStream.h"

namespace Desktop {

// A clip's sound held whole: float samples of one or two channels (more are folded down when
// read), interleaved, at the clip's own rate. Shared by every voice that plays it.
struct PcmClip {
    int channels = 1;
    int frequency = 44100;
    std::vector<float> samples;

    int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
    // The whole of an open file, folded down to stereo; null when the file fails.
    static std::shared_ptr<const PcmClip> Read(Engine::ISoundFile& file);
};

// The voices of the desktop's sound and their mixing into the output, stereo float frames at
// the output's rate. A voice plays a clip held whole or streams one from its file: a reading
// thread keeps about a second of it ahead in the voice's ring (SoundStream), so that Mix, on
// the audio thread, never touches a file; a stream whose reader is behind plays silence until
// it catches up. Each voice is resampled on the fly to its pitch (linear between neighbouring
// frames, across a loop's seam to its first frame); a mono clip plays on both sides. Volume
// changes glide over one mixed block; a stop or a pause fades the voice out over kRampSeconds
// and a resume fades it back in, so that none clicks. The mix keeps headroom (each voice at
// kHeadroom) and a limiter holds its peaks under kCeiling, so that a loud moment is turned
// down for a while instead of clipping.
// Every call but Mix comes from one thread, the main thread; Mix from the audio thread. The
// setters, Stop and the queries take no lock: they hand the voice its new state through atomics
// that Mix picks up at its next block. Play and Collect, which add and remove voices, share a
// lock with Mix, which holds it only while it mixes what is at hand; Collect (every frame)
// takes it only when a voice has ended.
class SoundMixer {
public:
    using VoiceId = uint32_t;

    // Without the reading thread, streams fill only in ReadAhead (tests drive it).
    explicit SoundMixer(int outputFrequency, bool readingThread = true);

    // 0 when the clip has no frames. startSeconds is clamped to the clip.
    VoiceId Play(std::shared_ptr<const PcmClip> clip, float volume, float pitch, bool loop, float startSeconds);
    // Reads the stream's first stretch before it returns; the rest is read ahead as it plays.
    VoiceId Play(std::unique_ptr<Engine::ISoundFile> stream, float volume, float pitch, bool loop, float startSeconds);
    // The voice stops playing at once and fades out.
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
    // Blocks in which a streamed voice played silence because its reader was behind.
    int64_t LateBlocks() const;
    // Fills every stream's ring as far as it goes, on the calling thread; for a mixer without
    // the reading thread.
    void ReadAhead();

    // Writes `frames` stereo frames (2 x frames floats) of every playing voice.
    void Mix(float* out, int frames);

    static constexpr float kHeadroom = 0.7f;
    static constexpr float kCeiling = 0.9f;
    static constexpr float kRampSeconds = 0.005f;
    // How fast the limiter lets go once a peak has passed.
    static constexpr float kReleaseSeconds = 0.15f;

private:
    struct Voice {
        // Handed from the main thread to Mix.
        std::atomic<float> volume{1.0f};
        std::atomic<float> pitch{1.0f};
        std::atomic<bool> loop{false};
        std::atomic<bool> paused{false};
        std::atomic<bool> stopped{false};  // no longer playing; fading out
        std::atomic<double> seekTo{-1.0};  // the frame to jump to at the next block; below 0 none
        // Handed from Mix to the main thread.
        std::atomic<double> shownPosition{0.0};
        std::atomic<bool> ended{false};
        // Fixed at Play.
        std::shared_ptr<const PcmClip> clip;
        std::shared_ptr<SoundStream> stream;
        int channels = 1;
        int frequency = 44100;
        int64_t frames = 0;
        // Mix's own.
        double position = 0.0;     // in the clip's frames
        int64_t lap = 0;           // laps of a looping clip played, for a stream's ring
        float mixedVolume = 1.0f;  // the volume the last block ended at
        int fade = 0;              // the stop and pause ramp, 0 (silent) to m_rampFrames (full)
    };
    // What Mix uses of a voice's handed state during one block.
    struct Block {
        float volume;
        // Clip frames a mixed frame moves on: the pitch over the output's rate.
        double step;
        bool loop, silenced, stopped;
    };
    // startFrame is within the voice's clip.
    VoiceId Add(std::unique_ptr<Voice> voice, float volume, float pitch, bool loop, double startFrame);
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    void MixVoice(Voice& voice, float* out, int frames);
    void MixStream(Voice& voice, const Block& block, float* out, int frames, float startVolume);
    // Frames [from, to) of the block (none written when out is null); frameAt(f) gives frame f
    // counted along the voice's laps.
    template <class FrameAt>
    void MixStretch(Voice& voice, const Block& block, float* out, int from, int to, int frames, float startVolume,
                    FrameAt frameAt);
    void Limit(float* out, int frames);

    int m_outputFrequency;
    int m_rampFrames;
    float m_release;
    mutable std::mutex m_mutex;
    VoiceId m_next = 1;
    std::unordered_map<VoiceId, std::unique_ptr<Voice>> m_voices;
    float m_envelope = 0.0f;  // the limiter's
    std::atomic<int64_t> m_lateBlocks{0};
    SoundStreamer m_streamer;
};

}  // namespace Desktop
