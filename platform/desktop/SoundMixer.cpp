/*
 * Turns clips and streams into voices and adds them up into stereo output blocks. Play builds a
 * voice on the main thread and puts it in the map; the setters leave wishes in its atomics, which
 * MixVoice reads at the start of a block. Both kinds of voice end up in MixStretch, a streamed one
 * by way of MixStream, which first asks its ring for the frames. Limit then works on the finished
 * sum. A voice leaves in two steps: the mixing marks it ended, and a later Collect erases it.
 */
#include "platform/desktop/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace Desktop {
namespace {
// Output frames a streamed voice mixes per look at its ring: its frames of them fit the ring
// many times over at any pitch the game uses.
constexpr int kStretchFrames = 256;

// A value that is not finite becomes low, so a broken volume is silent and a broken pitch holds
// still. The test comes first because clamp would let a NaN through.
float Clean(float v, float low, float high) { return std::isfinite(v) ? std::clamp(v, low, high) : low; }

// The frame a time in seconds falls on, within the clip.
double FrameOf(float seconds, int frequency, int64_t frames) {
    // 1.5 seconds at 44100 gives frame 66150. The result may equal frames, one past the last: a
    // voice placed there ends at its next mixed frame, or wraps to the start when it loops.
    return std::clamp(static_cast<double>(Clean(seconds, 0.0f, 1e9f)) * frequency, 0.0, static_cast<double>(frames));
}
}  // namespace

std::shared_ptr<const PcmClip> PcmClip::Read(Engine::ISoundFile& file) {
    const int64_t frames = file.Frames();
    if (frames <= 0 || file.Channels() < 1) return nullptr;
    std::vector<float> raw(static_cast<std::size_t>(frames) * file.Channels());
    for (int64_t at = 0; at < frames;) {
        // A read may give fewer frames than asked, so the loop goes on from where it stopped; one
        // that gives none drops the whole clip.
        const int64_t got = file.Read(at, frames - at, raw.data() + at * file.Channels());
        if (got <= 0) return nullptr;
        at += got;
    }
    auto clip = std::make_shared<PcmClip>();
    clip->channels = MixedChannels(file.Channels());
    clip->frequency = file.Frequency();
    if (clip->channels == file.Channels()) {
        clip->samples = std::move(raw);
    } else {
        clip->samples.resize(static_cast<std::size_t>(frames) * clip->channels);
        Downmixer(file.Channels())(raw.data(), frames, clip->samples.data());
    }
    return clip;
}

// At 48000 the ramp is 240 frames; it is at least 1 because MixStretch divides by it. m_release is
// the limiter's factor per frame: over 0.15 seconds, 7200 frames, it brings the envelope down to
// about 37 percent.
SoundMixer::SoundMixer(int outputFrequency, bool readingThread)
    : m_outputFrequency(std::max(outputFrequency, 1)),
      m_rampFrames(std::max(1, static_cast<int>(std::lround(kRampSeconds * static_cast<float>(m_outputFrequency))))),
      m_release(std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(m_outputFrequency)))),
      m_streamer(readingThread) {}

SoundMixer::VoiceId SoundMixer::Play(std::shared_ptr<const PcmClip> clip, float volume, float pitch, bool loop,
                                     float startSeconds) {
    if (!clip || clip->Frames() <= 0 || clip->frequency <= 0) return 0;
    auto voice = std::make_unique<Voice>();
    voice->channels = clip->channels;
    voice->frequency = clip->frequency;
    voice->frames = clip->Frames();
    // Moved last, since the lines above still read through clip.
    voice->clip = std::move(clip);
    const double start = FrameOf(startSeconds, voice->frequency, voice->frames);
    return Add(std::move(voice), volume, pitch, loop, start);
}

SoundMixer::VoiceId SoundMixer::Play(std::unique_ptr<Engine::ISoundFile> stream, float volume, float pitch, bool loop,
                                     float startSeconds) {
    if (!stream || stream->Frames() <= 0 || stream->Frequency() <= 0) return 0;
    // Worked out before the stream is moved into its SoundStream below.
    const double start = FrameOf(startSeconds, stream->Frequency(), stream->Frames());
    auto voice = std::make_unique<Voice>();
    voice->frequency = stream->Frequency();
    voice->frames = stream->Frames();
    voice->stream = std::make_shared<SoundStream>(std::move(stream), static_cast<int64_t>(start), loop);
    voice->channels = voice->stream->Channels();
    // The first stretch is read here, so that the clip starts at once; the reading thread takes
    // it from there.
    voice->stream->Fill();
    // Handed over only after Fill. Until then the reading thread does not know the stream, so two
    // threads cannot fill it at once.
    m_streamer.Add(voice->stream);
    return Add(std::move(voice), volume, pitch, loop, start);
}

SoundMixer::VoiceId SoundMixer::Add(std::unique_ptr<Voice> voice, float volume, float pitch, bool loop, double startFrame) {
    voice->volume = Clean(volume, 0.0f, 1.0f);
    // Starting at the wanted volume keeps the first block from gliding, and the full fade below
    // starts the sound without a ramp.
    voice->mixedVolume = voice->volume;
    voice->pitch = Clean(pitch, 0.0f, 1e6f);
    voice->loop = loop;
    voice->fade = m_rampFrames;
    voice->position = startFrame;
    voice->shownPosition = voice->position;
    // The voice is complete before the lock is taken, so Mix waits only for the insertion and
    // cannot see a half-built voice.
    std::lock_guard lock(m_mutex);
    VoiceId id = m_next++;
    // Ids wrap past 0, which Play returns for no voice.
    if (m_next == 0) m_next = 1;
    m_voices.emplace(id, std::move(voice));
    return id;
}

SoundMixer::Voice* SoundMixer::Find(VoiceId voice) {
    // No lock is needed: only the calling thread changes the map, and Mix merely walks it.
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : it->second.get();
}

const SoundMixer::Voice* SoundMixer::Find(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : it->second.get();
}

void SoundMixer::Stop(VoiceId voice) {
    // The voice stays in the map while Mix fades it out, but IsPlaying and Position already treat
    // it as gone.
    if (Voice* v = Find(voice)) v->stopped = true;
}

void SoundMixer::SetPaused(VoiceId voice, bool paused) {
    if (Voice* v = Find(voice)) v->paused = paused;
}

void SoundMixer::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = Clean(volume, 0.0f, 1.0f);
}

void SoundMixer::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Find(voice)) v->pitch = Clean(pitch, 0.0f, 1e6f);
}

void SoundMixer::SetLoop(VoiceId voice, bool loop) {
    Voice* v = Find(voice);
    if (!v || v->ended || v->stopped) return;
    v->loop = loop;
    // The stream keeps its own flag, because the reader must know well before the voice gets there
    // whether to read on past the clip's end.
    if (v->stream) v->stream->SetLoop(loop);
}

void SoundMixer::Seek(VoiceId voice, float seconds) {
    if (Voice* v = Find(voice); v && !v->ended && !v->stopped)
        v->seekTo = FrameOf(seconds, v->frequency, v->frames);
}

bool SoundMixer::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && !v->ended && !v->stopped;
}

float SoundMixer::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || v->ended || v->stopped) return 0.0f;
    // A jump not yet made is where the voice is going to be.
    const double seek = v->seekTo;
    return static_cast<float>((seek >= 0.0 ? seek : v->shownPosition.load()) / v->frequency);
}

void SoundMixer::Collect() {
    // Only this thread adds and removes voices, so it looks for ended ones without the lock,
    // and takes it (waiting for a Mix under way) only when there is one to forget.
    if (std::none_of(m_voices.begin(), m_voices.end(), [](const auto& entry) { return entry.second->ended.load(); }))
        return;
    // What the voices held is freed outside the lock; a stream's file closes here or on the
    // reading thread, never under Mix.
    std::vector<std::unique_ptr<Voice>> ended;
    // Declared after the vector, so the lock is released before the vector frees the voices.
    std::lock_guard lock(m_mutex);
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        if (!it->second->ended) {
            ++it;
            continue;
        }
        ended.push_back(std::move(it->second));
        it = m_voices.erase(it);
    }
}

std::size_t SoundMixer::VoiceCount() const { return m_voices.size(); }

int64_t SoundMixer::LateBlocks() const { return m_lateBlocks; }

void SoundMixer::ReadAhead() {
    // Each pass reads at most one stretch per stream, so passes repeat until none finds work.
    while (m_streamer.FillOnce()) {
    }
}

// Mixes frame by frame: first the end of the clip, then the fade, then the sound, then the step
// forward. MixStream calls it several times within one block, so the volume glide is measured over
// frames, the whole block, and not over from to to.
template <class FrameAt>
void SoundMixer::MixStretch(Voice& voice, const Block& block, float* out, int from, int to, int frames, float startVolume,
                            FrameAt frameAt) {
    const double end = static_cast<double>(voice.frames);
    const int target = block.silenced ? 0 : m_rampFrames;
    // A mono clip has no second sample, so both sides read the first.
    const int right = voice.channels > 1 ? 1 : 0;
    for (int i = from; i < to; ++i) {
        if (voice.position >= end) {
            if (!block.loop) {
                voice.ended = true;
                return;
            }
            // The remainder keeps the fraction past the seam: in a clip of 1000 frames, 1000.5
            // becomes 0.5, and the loop does not drift.
            voice.position = std::fmod(voice.position, end);
            ++voice.lap;
        }
        if (voice.fade != target) {
            // One step per output frame, up or down, so a resume in mid-fade carries on from the
            // level reached.
            voice.fade += target > voice.fade ? 1 : -1;
            if (voice.fade == 0) {
                // Faded out: a stopped voice ends, a paused one holds its place.
                voice.ended = block.stopped;
                return;
            }
        }
        if (out) {
            const int64_t a = static_cast<int64_t>(voice.position);
            // Counted along the laps, as the stream's ring is: frame 10 of lap 2 in a clip of 1000
            // frames is 2010. With a looping clip, the frame after 2999 is 3000, the first of lap
            // 3.
            const int64_t at = voice.lap * voice.frames + a;
            // The frame after the last is the first again when the clip loops.
            const int64_t next = a + 1 < voice.frames || block.loop ? at + 1 : at;
            const float* pa = frameAt(at);
            const float* pb = frameAt(next);
            // At position 10.25 the output is three quarters of frame 10 and one quarter of frame
            // 11.
            const float t = static_cast<float>(voice.position - static_cast<double>(a));
            // The last frame of the block, where i + 1 equals frames, lands exactly on
            // block.volume, which is where the next block's glide starts.
            const float volume =
                startVolume + (block.volume - startVolume) * (static_cast<float>(i + 1) / static_cast<float>(frames));
            const float gain = volume * kHeadroom * static_cast<float>(voice.fade) / static_cast<float>(m_rampFrames);
            out[2 * i] += (pa[0] + (pb[0] - pa[0]) * t) * gain;
            out[2 * i + 1] += (pa[right] + (pb[right] - pa[right]) * t) * gain;
        }
        voice.position += block.step;
    }
    // Marks the end in the block that reaches it, so IsPlaying need not wait for another. A
    // looping voice may stay past the end here; its next frame wraps it.
    if (voice.position >= end && !block.loop) voice.ended = true;
}

void SoundMixer::MixVoice(Voice& voice, float* out, int frames) {
    double seek = voice.seekTo;
    if (seek >= 0.0) {
        // The lap stays as it is. A stream learns of the jump from the frames MixStream asks for
        // next: if the ring still holds them they play at once, otherwise the reader starts again
        // there.
        voice.position = seek;
        // Stored before seekTo is cleared, so Position, which reads seekTo first, does not fall
        // back to the place before the jump.
        voice.shownPosition = seek;
        // A newer jump asked for meanwhile stays for the next block.
        voice.seekTo.compare_exchange_strong(seek, -1.0);
    }
    const float pitch = voice.pitch;
    // Read once for the whole block, so a change from the main thread cannot split it. A 44100
    // clip at pitch 1.5 into 48000 moves on 1.378125 frames per output frame.
    const Block block{voice.volume, static_cast<double>(pitch) * voice.frequency / m_outputFrequency, voice.loop,
                      voice.paused || voice.stopped, voice.stopped};
    const float from = voice.mixedVolume;
    // Taken over even when the voice holds still below, so a volume set well into a pause is
    // already in place at the resume.
    voice.mixedVolume = block.volume;
    if ((block.silenced && voice.fade == 0) || pitch <= 0.0f) {
        // Held still (silent, or at no pitch); a voice stopped while silent has nothing to fade.
        voice.ended = block.stopped;
        return;
    }
    if (voice.clip) {
        const float* samples = voice.clip->samples.data();
        MixStretch(voice, block, out, 0, frames, frames, from,
                   [&](int64_t at) { return samples + (at % voice.frames) * voice.channels; });
    } else {
        MixStream(voice, block, out, frames, from);
    }
    voice.shownPosition = voice.position;
}

// Works in short stretches, each asked for, mixed and released in turn, so the reader gets room
// back within the block and a late stream can recover before the block is over.
void SoundMixer::MixStream(Voice& voice, const Block& block, float* out, int frames, float from) {
    SoundStream& stream = *voice.stream;
    bool late = false;
    for (int at = 0; at < frames && !voice.ended && !(block.silenced && voice.fade == 0); at += kStretchFrames) {
        const int n = std::min(kStretchFrames, frames - at);
        const int64_t lapStart = voice.lap * voice.frames;
        const int64_t first = lapStart + static_cast<int64_t>(voice.position);
        // One frame more than the stretch covers, for the neighbour that interpolation reads. With
        // 256 frames at a step of 1.378125 that is 353 + 1 past first.
        int64_t last = first + static_cast<int64_t>(std::ceil(n * block.step)) + 1;
        // Without looping the reader stops at the end of the lap, so frames beyond it would be
        // waited for in vain.
        if (!block.loop) last = std::min(last, lapStart + voice.frames - 1);
        // A voice placed at the clip's very end has last before first; max keeps the range valid.
        switch (stream.Ask(first, std::max(first, last))) {
            case SoundStream::Reach::Ready:
                MixStretch(voice, block, out, at, at + n, frames, from, [&](int64_t frame) { return stream.Frame(frame); });
                break;
            case SoundStream::Reach::Behind:
                // Silence, and on with the clip's time.
                late = true;
                MixStretch(voice, block, nullptr, at, at + n, frames, from, [](int64_t) -> const float* { return nullptr; });
                break;
            case SoundStream::Reach::Failed:
                // A stream that fails ends its voice rather than repeat a stretch.
                voice.ended = true;
                break;
        }
        // Done after a silent stretch too, which lets the reader skip the frames whose time has
        // passed.
        stream.Release(voice.lap * voice.frames + static_cast<int64_t>(voice.position));
    }
    // Counted once per voice and block, however many stretches were late.
    if (late) m_lateBlocks.fetch_add(1, std::memory_order_relaxed);
}

void SoundMixer::Limit(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        float& left = out[2 * i];
        float& right = out[2 * i + 1];
        // Cleared before the envelope sees it: an infinite peak would never decay and would mute
        // everything after it.
        if (!std::isfinite(left) || !std::isfinite(right)) left = right = 0.0f;
        // Peaks pull the gain down at once; it comes back over the release time.
        m_envelope = std::max(std::max(std::abs(left), std::abs(right)), m_envelope * m_release);
        // The envelope is at least as high as the current peak, so the result stays within
        // kCeiling: a peak of 1.8 gets a gain of 0.5 and comes out at 0.9. Both sides share the
        // gain, which keeps the stereo balance.
        if (m_envelope > kCeiling) {
            const float gain = kCeiling / m_envelope;
            left *= gain;
            right *= gain;
        }
    }
}

void SoundMixer::Mix(float* out, int frames) {
    // Voices add to the buffer, so it must start silent.
    std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(std::max(frames, 0)), 0.0f);
    if (frames <= 0) return;
    std::lock_guard lock(m_mutex);
    for (auto& [id, voice] : m_voices)
        if (!voice->ended) MixVoice(*voice, out, frames);
    // Runs even with no voice playing, so the envelope keeps falling through silence.
    Limit(out, frames);
}

}  // namespace Desktop
