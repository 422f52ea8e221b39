#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundFile.h"
#include "engine/io/DataFolder.h"
#include "platform/desktop/SoundMixer.h"
#include "platform/desktop/SoundStream.h"
#include "support/TempDir.h"
#include "WavBytes.h"

using Desktop::PcmClip;
using Desktop::SoundMixer;

namespace {
using TestSupport::Wav16;
constexpr float kH = SoundMixer::kHeadroom;

// A mono ramp that never repeats within a few chunks of a stream: frame i is (i * 7) % 30000.
std::vector<int16_t> Ramp(int frames) {
    std::vector<int16_t> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) samples[static_cast<std::size_t>(i)] = static_cast<int16_t>((i * 7) % 30000 - 15000);
    return samples;
}

std::vector<float> Floats(const std::vector<int16_t>& samples) {
    std::vector<float> out;
    for (int16_t s : samples) out.push_back(static_cast<float>(s) / 32768.0f);
    return out;
}

std::shared_ptr<const PcmClip> Held(std::vector<float> samples, int rate, int channels = 1) {
    auto clip = std::make_shared<PcmClip>();
    clip->channels = channels;
    clip->frequency = rate;
    clip->samples = std::move(samples);
    return clip;
}

class SoundMixerTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir.Path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::unique_ptr<Engine::ISoundFile> Open(const std::filesystem::path& path) {
        std::string error;
        auto file = Engine::SoundFiles::Open(path, error);
        EXPECT_TRUE(file) << path << ": " << error;
        return file;
    }
    // Mixes `frames` frames in blocks of `block`, the streams' rings filled before each.
    static std::vector<float> Run(SoundMixer& mixer, int frames, int block = 1024) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        for (int at = 0; at < frames; at += block) {
            mixer.ReadAhead();
            mixer.Mix(out.data() + 2 * at, std::min(block, frames - at));
        }
        return out;
    }
    TestSupport::TempDir dir;
};

TEST_F(SoundMixerTest, AHeldClipPlaysItsSamplesOnBothSidesAndEndsAfterItsLastFrame) {
    SoundMixer mixer(8000, false);
    const SoundMixer::VoiceId voice = mixer.Play(Held({0.25f, -0.5f, 0.125f}, 8000), 1.0f, 1.0f, false, 0.0f);
    ASSERT_NE(voice, 0u);
    std::vector<float> out = Run(mixer, 2, 2);
    EXPECT_EQ(out, (std::vector<float>{0.25f * kH, 0.25f * kH, -0.5f * kH, -0.5f * kH}));
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_FLOAT_EQ(mixer.Position(voice), 2.0f / 8000.0f);
    out = Run(mixer, 2, 2);
    EXPECT_EQ(out, (std::vector<float>{0.125f * kH, 0.125f * kH, 0.0f, 0.0f}));
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.Position(voice), 0.0f);
    mixer.Collect();
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

// How many output frames a one-second clip lasts: its rate against the output's, and the pitch.
TEST_F(SoundMixerTest, AVoiceLastsItsClipsLengthOverItsPitchAtAnyOutputRate) {
    struct Case {
        int clipRate, outputRate;
        float pitch;
        int frames;
    };
    for (const Case c : {Case{8000, 8000, 1.0f, 8000}, Case{16000, 44100, 1.0f, 44100}, Case{22050, 44100, 2.0f, 22050},
                         Case{8000, 8000, 0.5f, 16000}}) {
        SoundMixer mixer(c.outputRate, false);
        const auto voice = mixer.Play(Held(std::vector<float>(static_cast<std::size_t>(c.clipRate), 0.03f), c.clipRate),
                                      1.0f, c.pitch, false, 0.0f);
        Run(mixer, c.frames - 2, 1);
        EXPECT_TRUE(mixer.IsPlaying(voice)) << c.clipRate << " " << c.pitch;
        Run(mixer, 4, 1);
        EXPECT_FALSE(mixer.IsPlaying(voice)) << c.clipRate << " " << c.pitch;
    }
}

TEST_F(SoundMixerTest, AStreamedClipSoundsExactlyAsTheSameClipHeldWholeAcrossItsRingLoopsAndSeeks) {
    const int frames = static_cast<int>(Desktop::SoundStream::kChunkFrames) * 5 + 123;
    const std::vector<int16_t> ramp = Ramp(frames);
    const auto path = Write("long.wav", Wav16(16000, ramp));
    SoundMixer held(44100, false), streamed(44100, false);
    const auto a = held.Play(Held(Floats(ramp), 16000), 0.8f, 1.3f, true, 0.1f);
    const auto b = streamed.Play(Open(path), 0.8f, 1.3f, true, 0.1f);
    // Past the end and round again, then back to places already played.
    EXPECT_EQ(Run(held, 60000, 512), Run(streamed, 60000, 512));
    for (float to : {0.25f, 0.1f}) {
        held.Seek(a, to);
        streamed.Seek(b, to);
        streamed.ReadAhead();
        Run(streamed, 1, 1);  // the jump points the reader at the new place; this frame is silent
        Run(held, 1, 1);
        EXPECT_EQ(Run(held, 5000), Run(streamed, 5000)) << to;
    }
    EXPECT_TRUE(streamed.IsPlaying(b));
    EXPECT_FLOAT_EQ(held.Position(a), streamed.Position(b));
    EXPECT_EQ(streamed.LateBlocks(), 2);
}

// The reader runs behind (here: it is not run at all after the jump): the streamed voice is
// silent, the held one sounds, Mix returns at once, and the stream's time goes on; once the
// reader catches up the voice plays the place it has reached.
TEST_F(SoundMixerTest, AStreamWhoseReaderIsBehindPlaysSilenceAndGoesOnWithItsTime) {
    const std::vector<int16_t> ramp = Ramp(16000);
    const auto path = Write("long.wav", Wav16(8000, ramp));
    SoundMixer mixer(8000, false), reference(8000, false);
    const auto stream = mixer.Play(Open(path), 1.0f, 1.0f, false, 0.0f);
    const auto held = reference.Play(Held(Floats(ramp), 8000), 1.0f, 1.0f, false, 0.0f);
    for (SoundMixer* m : {&mixer, &reference}) m->Play(Held({0.5f}, 8000), 1.0f, 1.0f, true, 0.0f);
    std::vector<float> out(2 * 100);
    mixer.Mix(out.data(), 100);
    EXPECT_NE(out, std::vector<float>(200, 0.5f * kH)) << "Play read the stream's first stretch";
    EXPECT_EQ(mixer.LateBlocks(), 0);
    mixer.Seek(stream, 1.0f);
    mixer.Mix(out.data(), 100);
    EXPECT_EQ(out, std::vector<float>(200, 0.5f * kH)) << "only the held voice";
    EXPECT_EQ(mixer.LateBlocks(), 1);
    EXPECT_FLOAT_EQ(mixer.Position(stream), 1.0f + 100.0f / 8000.0f);
    Run(reference, 100);
    reference.Seek(held, 1.0f);
    Run(reference, 100);
    EXPECT_EQ(Run(mixer, 3000), Run(reference, 3000));
    EXPECT_EQ(mixer.LateBlocks(), 1);
}

// The music cross-fades: two long clips stream at once, one falling as the other rises, each
// volume gliding over the block instead of jumping.
TEST_F(SoundMixerTest, TwoStreamsCrossFadeSampleBySample) {
    const int frames = 8000 * 5;
    const auto first = Write("first.wav", Wav16(8000, std::vector<int16_t>(frames, 16384)));
    const auto second = Write("second.wav", Wav16(8000, std::vector<int16_t>(frames, -8192)));
    SoundMixer mixer(8000, false);
    const auto out = mixer.Play(Open(first), 1.0f, 1.0f, true, 0.0f);
    const auto in = mixer.Play(Open(second), 0.0f, 1.0f, true, 0.0f);
    mixer.SetVolume(out, 0.0f);
    mixer.SetVolume(in, 1.0f);
    const std::vector<float> block = Run(mixer, 4, 4);
    for (int i = 0; i < 4; ++i) {
        const float rise = static_cast<float>(i + 1) / 4.0f;
        EXPECT_NEAR(block[2 * i], (0.5f * (1.0f - rise) - 0.25f * rise) * kH, 1e-6f) << i;
    }
    EXPECT_EQ(Run(mixer, 2, 2), std::vector<float>(4, -0.25f * kH));
    EXPECT_TRUE(mixer.IsPlaying(out)) << "a silent voice plays on";
    EXPECT_EQ(mixer.VoiceCount(), 2u);
}

// A pause and a stop fade the voice out over a few milliseconds, a resume fades it back in;
// pitch 0 holds the voice still and silent.
TEST_F(SoundMixerTest, PauseAndStopRampInsteadOfCuttingAndPitchZeroHoldsTheVoice) {
    constexpr int kRamp = static_cast<int>(SoundMixer::kRampSeconds * 8000);  // 40 frames
    SoundMixer mixer(8000, false);
    const auto voice = mixer.Play(Held(std::vector<float>(8000, 0.5f), 8000), 1.0f, 1.0f, false, 0.0f);
    Run(mixer, 100);
    mixer.SetPaused(voice, true);
    std::vector<float> out = Run(mixer, 1000);
    for (int i = 0; i < kRamp - 1; ++i)
        EXPECT_NEAR(out[2 * i], 0.5f * kH * (1.0f - static_cast<float>(i + 1) / kRamp), 1e-5f) << i;
    EXPECT_EQ(std::vector<float>(out.begin() + 2 * kRamp, out.end()), std::vector<float>(2000 - 2 * kRamp, 0.0f));
    EXPECT_TRUE(mixer.IsPlaying(voice));
    const float held = mixer.Position(voice);
    EXPECT_NEAR(held, (100.0f + kRamp - 1) / 8000.0f, 1e-6f);
    mixer.SetPaused(voice, false);
    out = Run(mixer, kRamp + 1);
    EXPECT_NEAR(out[0], 0.5f * kH / kRamp, 1e-6f);
    EXPECT_NEAR(out[2 * kRamp], 0.5f * kH, 1e-6f);
    mixer.SetPitch(voice, 0.0f);
    EXPECT_EQ(Run(mixer, 1000), std::vector<float>(2000, 0.0f));
    EXPECT_FLOAT_EQ(mixer.Position(voice), held + (kRamp + 1) / 8000.0f);
    mixer.SetPitch(voice, 1.0f);
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    out = Run(mixer, 1000);
    EXPECT_NEAR(out[0], 0.5f * kH * (1.0f - 1.0f / kRamp), 1e-5f);
    EXPECT_GT(out[2 * (kRamp - 2)], 0.0f);
    EXPECT_EQ(std::vector<float>(out.begin() + 2 * kRamp, out.end()), std::vector<float>(2000 - 2 * kRamp, 0.0f));
    mixer.Collect();
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

// Between a looping clip's last frame and its first, the voice plays the way from one to the
// other; held or streamed alike.
TEST_F(SoundMixerTest, AtALoopsSeamTheInterpolationGoesOnToTheFirstFrame) {
    const std::vector<int16_t> samples{8192, 16384, 24576};
    const std::vector<float> expected{0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.5f, 0.25f, 0.375f};
    const auto path = Write("seam.wav", Wav16(8000, samples));
    SoundMixer held(8000, false), streamed(8000, false);
    held.Play(Held(Floats(samples), 8000), 1.0f, 0.5f, true, 0.0f);
    streamed.Play(Open(path), 1.0f, 0.5f, true, 0.0f);
    for (SoundMixer* mixer : {&held, &streamed}) {
        const std::vector<float> out = Run(*mixer, 8, 8);
        for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(out[2 * i], expected[i] * kH) << i;
    }
}

// Loop turned off: the voice ends at the end of the pass it is in; turned on before the end, it
// goes round.
TEST_F(SoundMixerTest, SetLoopDecidesAtTheEndOfThePassWhetherTheVoiceGoesRound) {
    const std::vector<int16_t> samples(800, 8192);
    const auto path = Write("pass.wav", Wav16(8000, samples));
    for (bool streamedClip : {false, true}) {
        SoundMixer mixer(8000, false);
        auto play = [&](bool loop) {
            return streamedClip ? mixer.Play(Open(path), 1.0f, 1.0f, loop, 0.0f)
                                : mixer.Play(Held(Floats(samples), 8000), 1.0f, 1.0f, loop, 0.0f);
        };
        const auto looping = play(true);
        Run(mixer, 1000);  // into its second pass
        mixer.SetLoop(looping, false);
        std::vector<float> out = Run(mixer, 1000);
        EXPECT_FLOAT_EQ(out[2 * 599], 0.25f * kH) << streamedClip;
        EXPECT_EQ(out[2 * 600], 0.0f) << streamedClip;
        EXPECT_FALSE(mixer.IsPlaying(looping));
        const auto once = play(false);
        Run(mixer, 700);
        mixer.SetLoop(once, true);
        out = Run(mixer, 1000);
        EXPECT_FLOAT_EQ(out[2 * 500], 0.25f * kH) << streamedClip;
        EXPECT_TRUE(mixer.IsPlaying(once)) << streamedClip;
        EXPECT_NEAR(mixer.Position(once), 100.0f / 8000.0f, 1e-6f) << streamedClip;
    }
}

// The loudest moment of a battle: every shipped sound at once, over the music. The limiter turns
// it down instead of clipping, and quiet sound passes it untouched.
TEST_F(SoundMixerTest, EveryShippedSoundAtOnceOverTheMusicStaysUnderFullScale) {
    const std::filesystem::path audio = Engine::DataFolder::AssetsPath() / "Resources" / "Audio";
    SoundMixer mixer(44100, false);
    float loudest = 0.0f;
    int sounds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(audio)) {
        if (entry.path().extension() != ".wav") continue;
        auto file = Open(entry.path());
        ASSERT_TRUE(file);
        if (entry.path().stem().string().rfind("Music", 0) == 0) {
            mixer.Play(std::move(file), 1.0f, 1.0f, true, 0.0f);
            continue;
        }
        auto clip = PcmClip::Read(*file);
        ASSERT_TRUE(clip);
        for (float s : clip->samples) loudest = std::max(loudest, std::abs(s));
        // Twice over: two cars firing and blowing up together.
        mixer.Play(clip, 1.0f, 1.0f, false, 0.0f);
        mixer.Play(clip, 1.0f, 1.1f, false, 0.0f);
        sounds += 2;
    }
    ASSERT_GE(sounds, 16);
    ASSERT_GT(loudest * kH * 2.0f, 1.0f) << "the sum would clip";
    float peak = 0.0f;
    for (float s : Run(mixer, 44100 * 2)) peak = std::max(peak, std::abs(s));
    EXPECT_LT(peak, 1.0f);
    EXPECT_NEAR(peak, SoundMixer::kCeiling, 1e-6f) << "held at the limiter's ceiling";
    EXPECT_GT(peak, 0.5f);
}

TEST_F(SoundMixerTest, MoreThanTwoChannelsFoldDownToStereo) {
    const float c = 0.70710678f;
    struct Case {
        int channels;
        std::vector<float> frame;
        float left, right;
    };
    // Left front only, then the centre, then a surround, then the low-frequency channel.
    const float five1 = 1.0f + c + c;
    for (const Case& k : {Case{1, {0.5f}, 0.5f, 0.5f}, Case{2, {0.5f, -0.25f}, 0.5f, -0.25f},
                          Case{6, {1, 0, 0, 0, 0, 0}, 1.0f / five1, 0.0f}, Case{6, {0, 0, 1, 0, 0, 0}, c / five1, c / five1},
                          Case{6, {0, 0, 0, 0, 0, 1}, 0.0f, c / five1}, Case{6, {0, 0, 0, 1, 0, 0}, 0.0f, 0.0f},
                          Case{6, {1, 1, 1, 1, 1, 1}, 1.0f, 1.0f}, Case{3, {0, 0, 1}, c / (1 + c), c / (1 + c)},
                          Case{10, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0}, 1.0f, 0.0f}}) {
        std::vector<float> out(2);
        Desktop::Downmixer(k.channels)(k.frame.data(), 1, out.data());
        EXPECT_NEAR(out[0], k.left, 1e-6f) << k.channels;
        if (k.channels > 1) {
            EXPECT_NEAR(out[1], k.right, 1e-6f) << k.channels;
        }
    }
}

}  // namespace
