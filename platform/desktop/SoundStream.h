#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/SoundFile.h"

namespace Desktop {

// How many channels the mixer keeps of a sound of `channels`: mono stays mono, everything
// else becomes stereo.
inline int MixedChannels(int channels) { return channels > 1 ? 2 : 1; }
// Writes frames of a sound's interleaved samples as MixedChannels of them. Beyond stereo the
// usual layouts fold down: the centre and the surrounds at -3 dB into both or their own side,
// the low-frequency channel left out, each side scaled so that it cannot exceed full scale;
// more than eight channels fold even ones left and odd ones right. The shares are worked out
// once, for a sound of `channels`.
class Downmixer {
public:
    explicit Downmixer(int channels);
    // Writes `frames` frames of in as MixedChannels(channels) interleaved samples into out.
    void operator()(const float* in, int64_t frames, float* out) const;

private:
    // A channel's share of the left and the right side.
    struct Fold {
        float left, right;
    };
    int m_channels;
    std::vector<Fold> m_folds;  // none up to stereo, which is copied as it is
};

// The read-ahead of one streamed clip: a ring of about a second of its frames that a reading
// thread fills from the file while the audio thread plays from it, neither waiting for the
// other. Frames are counted along the stream, a looping clip's laps one after another (frame
// f of lap k is k x Frames() + f), so that the ring holds the stretch across a loop's seam as
// it plays. The audio thread asks for the frames it is about to mix; when they are not there
// (the reader is behind, or the voice jumped), it plays silence and, for a jump, points the
// reader at the new place.
class SoundStream {
public:
    SoundStream(std::unique_ptr<Engine::ISoundFile> file, int64_t startFrame, bool loop);

    int Channels() const { return m_channels; }

    // The main thread's: whether the reader goes on past the clip's end into the next lap.
    void SetLoop(bool loop) { m_loop.store(loop, std::memory_order_relaxed); }

    // The audio thread's.
    enum class Reach { Ready, Behind, Failed };
    // Whether frames first..last are in the ring; when they are not and will not come as the
    // reader goes on, the reader starts again at first.
    Reach Ask(int64_t first, int64_t last);
    // One frame asked for and Ready.
    const float* Frame(int64_t frame) const {
        return m_ring.data() + static_cast<std::size_t>(frame % m_capacity) * m_channels;
    }
    // The frames before `frame` are played: the reader may reuse their room.
    void Release(int64_t frame);

    // The reading thread's: reads one stretch into the ring; false when there was nothing to do
    // (the ring is full, the clip ended, or the file failed).
    bool Fill();

    // Frames read at once.
    static constexpr int64_t kChunkFrames = 4096;

private:
    static uint64_t Pack(uint64_t generation, int64_t count) {
        return generation << kCountBits | static_cast<uint64_t>(count);
    }
    static uint64_t GenerationOf(uint64_t packed) { return packed >> kCountBits; }
    static int64_t CountOf(uint64_t packed) { return static_cast<int64_t>(packed & ((uint64_t(1) << kCountBits) - 1)); }
    static constexpr int kCountBits = 40;
    // Generations count round from 1 within the bits left above the count.
    static constexpr uint64_t kGenerations = (uint64_t(1) << (64 - kCountBits)) - 1;

    std::unique_ptr<Engine::ISoundFile> m_file;
    int m_fileChannels;
    int m_channels;
    Downmixer m_downmix;
    int64_t m_frames;
    int64_t m_capacity;
    std::vector<float> m_ring;
    std::atomic<bool> m_loop;
    // Each start of the reader is a generation; the audio thread begins one, the reader follows.
    // Request: generation and the frame it starts at. Filled and drained: generation and the
    // frames of it read, and played, so far.
    std::atomic<uint64_t> m_request;
    std::atomic<uint64_t> m_filled{0};
    std::atomic<uint64_t> m_drained;
    std::atomic<uint64_t> m_failedGeneration{0};
    // The audio thread's own copies.
    uint64_t m_askGeneration = 1;
    int64_t m_askStart = 0;
    int64_t m_askDrained = 0;
    // The reader's own.
    uint64_t m_fillGeneration = 0;
    int64_t m_fillStart = 0;
    int64_t m_fillCount = 0;
    std::vector<float> m_scratch;
};

// The thread that fills every stream's ring. It holds its streams weakly: a stream the mixer
// lets go is forgotten (and its file closed) by the reader. Stopping (the destructor) waits at
// most for the read in progress.
class SoundStreamer {
public:
    // Without a thread of its own the streams fill only when FillOnce is called (tests drive it).
    explicit SoundStreamer(bool threaded = true) : m_threaded(threaded) {}
    ~SoundStreamer();
    SoundStreamer(const SoundStreamer&) = delete;
    SoundStreamer& operator=(const SoundStreamer&) = delete;

    // The thread starts at the first stream.
    void Add(const std::shared_ptr<SoundStream>& stream);
    // One pass over the streams, one stretch each; false when none had anything to do. Passes
    // take turns: a stream is filled by one thread at a time.
    bool FillOnce();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::weak_ptr<SoundStream>> m_streams;
    // The streams of the pass under way, held while they fill; emptied after it, its room kept.
    std::mutex m_passMutex;
    std::vector<std::shared_ptr<SoundStream>> m_pass;
    bool m_stop = false;
    bool m_threaded = false;
    std::thread m_thread;
};

}  // namespace Desktop
