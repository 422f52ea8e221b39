/*
 * Reads streamed clips ahead into rings and folds their channels down on the way. Fill, on the
 * reading side, publishes how far it has read; Ask and Release, on the audio side, check that
 * count and publish how far the voice has played. Each published word packs a generation with a
 * count, so a count left over from before a jump is recognised and ignored. SoundStreamer runs
 * Fill over its streams in passes and sleeps when a pass finds nothing to do.
 */
#include "platform/desktop/SoundStream.h"

#include <algorithm>
#include <chrono>

namespace Desktop {
namespace {
constexpr float kMinus3dB = 0.70710678f;
}  // namespace

Downmixer::Downmixer(int channels) : m_channels(channels) {
    // Leaves m_folds empty, which the call operator takes as a plain copy.
    if (channels <= 2) return;
    // Each channel's share, in the order of WAV's channel mask.
    constexpr Fold kFront[] = {{1, 0}, {0, 1}};
    constexpr Fold kCentre{kMinus3dB, kMinus3dB}, kLfe{0, 0}, kLeftBack{kMinus3dB, 0}, kRightBack{0, kMinus3dB};
    constexpr Fold kBackCentre{0.5f, 0.5f};
    m_folds.assign(kFront, kFront + 2);
    switch (channels) {
        case 3: m_folds.push_back(kCentre); break;
        case 4: m_folds.insert(m_folds.end(), {kLeftBack, kRightBack}); break;
        case 5: m_folds.insert(m_folds.end(), {kCentre, kLeftBack, kRightBack}); break;
        case 6: m_folds.insert(m_folds.end(), {kCentre, kLfe, kLeftBack, kRightBack}); break;
        case 7: m_folds.insert(m_folds.end(), {kCentre, kLfe, kBackCentre, kLeftBack, kRightBack}); break;
        case 8: m_folds.insert(m_folds.end(), {kCentre, kLfe, kLeftBack, kRightBack, kLeftBack, kRightBack}); break;
        default:
            for (int c = 2; c < channels; ++c) m_folds.push_back(kFront[c % 2]);
    }
    float left = 0.0f, right = 0.0f;
    for (const Fold& f : m_folds) left += f.left, right += f.right;
    // Each side's shares now add up to 1. With three channels the left sum is about 1.707, so the
    // front keeps 0.586 and the centre 0.414.
    for (Fold& f : m_folds) f = {f.left / left, f.right / right};
}

void Downmixer::operator()(const float* in, int64_t frames, float* out) const {
    if (m_folds.empty()) {
        std::copy(in, in + frames * m_channels, out);
        return;
    }
    for (int64_t i = 0; i < frames; ++i, in += m_channels, out += 2) {
        float left = 0.0f, right = 0.0f;
        for (int c = 0; c < m_channels; ++c) left += in[c] * m_folds[c].left, right += in[c] * m_folds[c].right;
        out[0] = left;
        out[1] = right;
    }
}

// The members are set in the order they are declared, and the later ones need m_file and
// m_channels. The ring holds one second, but at least two chunks. Generation 1 is requested from
// the start; the reader stands at 0, so its first Fill picks it up.
SoundStream::SoundStream(std::unique_ptr<Engine::ISoundFile> file, int64_t startFrame, bool loop)
    : m_file(std::move(file)),
      m_fileChannels(m_file->Channels()),
      m_channels(MixedChannels(m_fileChannels)),
      m_downmix(m_fileChannels),
      m_frames(m_file->Frames()),
      m_capacity(std::max<int64_t>(m_file->Frequency(), 2 * kChunkFrames)),
      m_ring(static_cast<std::size_t>(m_capacity) * m_channels),
      m_loop(loop),
      m_request(Pack(1, startFrame)),
      m_drained(Pack(1, 0)),
      m_askStart(startFrame),
      m_scratch(static_cast<std::size_t>(kChunkFrames) * m_fileChannels) {}

SoundStream::Reach SoundStream::Ask(int64_t first, int64_t last) {
    // Pairs with the release store at the end of Fill: whoever sees the count also sees the
    // samples it covers.
    const uint64_t filled = m_filled.load(std::memory_order_acquire);
    const int64_t count = GenerationOf(filled) == m_askGeneration ? CountOf(filled) : 0;
    const int64_t from = m_askStart + m_askDrained, to = m_askStart + count;
    if (first >= from && last < to) return Reach::Ready;
    // Within one ring's length of what was played the reader gets there by itself, so starting
    // again would only throw work away.
    if (first >= from && last < from + m_capacity) {
        // On its way, unless the reader gave up.
        return m_failedGeneration.load(std::memory_order_acquire) == m_askGeneration ? Reach::Failed : Reach::Behind;
    }
    // Elsewhere: the reader starts again there.
    m_askGeneration = m_askGeneration % kGenerations + 1;
    // The generation runs from 1 to kGenerations and skips 0, the value that m_filled and
    // m_failedGeneration start with.
    m_askStart = first;
    m_askDrained = 0;
    m_drained.store(Pack(m_askGeneration, 0), std::memory_order_release);
    // Stored after m_drained, so a reader that sees the new request does not find the old
    // generation's drained count.
    m_request.store(Pack(m_askGeneration, first), std::memory_order_release);
    return Reach::Behind;
}

void SoundStream::Release(int64_t frame) {
    // Counted from the generation's start and only ever raised: with a start of 1000, releasing up
    // to 1353 gives 353, and an earlier frame changes nothing.
    const int64_t drained = std::max(frame - m_askStart, m_askDrained);
    if (drained == m_askDrained) return;
    m_askDrained = drained;
    m_drained.store(Pack(m_askGeneration, drained), std::memory_order_release);
}

// Must not run on two threads at once for the same stream, since the file, the scratch buffer and
// the fill fields have no lock.
bool SoundStream::Fill() {
    const uint64_t request = m_request.load(std::memory_order_acquire);
    if (GenerationOf(request) != m_fillGeneration) {
        m_fillGeneration = GenerationOf(request);
        m_fillStart = CountOf(request);
        m_fillCount = 0;
        m_filled.store(Pack(m_fillGeneration, 0), std::memory_order_release);
    }
    if (m_failedGeneration.load(std::memory_order_relaxed) == m_fillGeneration || m_frames <= 0) return false;
    const uint64_t drained = m_drained.load(std::memory_order_acquire);
    const int64_t played = GenerationOf(drained) == m_fillGeneration ? CountOf(drained) : 0;
    // Frames the voice went past while the reader was behind are not read at all.
    if (played > m_fillCount) m_fillCount = played;
    const int64_t at = m_fillStart + m_fillCount;
    const int64_t inClip = at % m_frames;
    // A clip that does not loop ends at the end of its lap.
    if (inClip == 0 && m_fillCount > 0 && !m_loop.load(std::memory_order_relaxed)) return false;
    const int64_t room = m_capacity - (m_fillCount - played);
    // With a capacity of 44100, 40000 frames filled and 1000 played, the room is 5100 and one
    // chunk of 4096 is read. The last term stops the read at the clip's end, so the next lap
    // begins with a read of its own.
    const int64_t n = std::min({room, kChunkFrames, m_frames - inClip});
    if (n <= 0) return false;
    const int64_t got = m_file->Read(inClip, n, m_scratch.data());
    // A short read fails this generation only; after a jump to a new one the reader tries the file
    // again.
    if (got < n) {
        m_failedGeneration.store(m_fillGeneration, std::memory_order_release);
        return false;
    }
    // Into the ring, in up to two pieces where it wraps.
    const int64_t slot = at % m_capacity;
    // With a capacity of 44100, 4096 frames from slot 42000 split into 2100 up to the ring's end
    // and 1996 from its start.
    const int64_t firstPiece = std::min(n, m_capacity - slot);
    m_downmix(m_scratch.data(), firstPiece, m_ring.data() + slot * m_channels);
    m_downmix(m_scratch.data() + firstPiece * m_fileChannels, n - firstPiece, m_ring.data());
    // The audio thread may have moved the reader meanwhile; then this stretch is not wanted.
    if (GenerationOf(m_request.load(std::memory_order_acquire)) != m_fillGeneration) return true;
    m_fillCount += n;
    // Published last, once the samples are in place, because Ask reports them ready from this
    // count alone.
    m_filled.store(Pack(m_fillGeneration, m_fillCount), std::memory_order_release);
    return true;
}

SoundStreamer::~SoundStreamer() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so Run cannot miss it between testing the flag and going to sleep.
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void SoundStreamer::Add(const std::shared_ptr<SoundStream>& stream) {
    {
        std::lock_guard lock(m_mutex);
        m_streams.push_back(stream);
        if (m_threaded && !m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_all();
}

bool SoundStreamer::FillOnce() {
    // Held for the whole pass, whereas m_mutex is held only while the list is copied, so Add does
    // not wait for a file being read.
    std::lock_guard pass(m_passMutex);
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_streams, [](const std::weak_ptr<SoundStream>& s) { return s.expired(); });
        for (const std::weak_ptr<SoundStream>& s : m_streams)
            if (auto stream = s.lock()) m_pass.push_back(std::move(stream));
    }
    bool busy = false;
    // Fill stands first in the expression, so every stream gets its turn even when an earlier one
    // was busy.
    for (const std::shared_ptr<SoundStream>& stream : m_pass) busy = stream->Fill() || busy;
    // A stream the mixer let go during the pass is closed here, by the last hold on it.
    m_pass.clear();
    return busy;
}

void SoundStreamer::Run() {
    // A full ring lasts a second; looking again every few milliseconds keeps it full and
    // answers a jump within a block of the audio thread.
    constexpr auto kIdle = std::chrono::milliseconds(4);
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        // FillOnce takes m_mutex itself, and it cannot be locked twice by one thread.
        lock.unlock();
        const bool busy = FillOnce();
        lock.lock();
        if (busy) continue;
        // With no streams the thread sleeps until Add or the destructor wakes it. Otherwise it
        // wakes by time, because the audio thread does not signal when it frees room or jumps.
        if (m_streams.empty())
            m_wake.wait(lock, [this] { return m_stop || !m_streams.empty(); });
        else
            m_wake.wait_for(lock, kIdle, [this] { return m_stop; });
    }
}

}  // namespace Desktop
