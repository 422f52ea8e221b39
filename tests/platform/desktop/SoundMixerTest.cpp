#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "platform/desktop/SdlAudioBackend.h"
#include "platform/desktop/SoundMixer.h"
#include "platform/desktop/WavReader.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using Desktop::PcmClip;
using Desktop::SoundMixer;
using Desktop::WavReader;

namespace {

void Put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A WAV file of the given coding (1 PCM, 3 float, 2 a compressed one) with `data` as its sound.
std::string Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
    std::string body = "WAVEfmt ";
    Put(body, 16, 4);
    Put(body, tag, 2);
    Put(body, channels, 2);
    Put(body, rate, 4);
    Put(body, rate * channels * bits / 8, 4);
    Put(body, channels * bits / 8, 2);
    Put(body, bits, 2);
    body += "data";
    Put(body, static_cast<uint32_t>(data.size()), 4);
    body += data;
    std::string out = "RIFF";
    Put(out, static_cast<uint32_t>(body.size()), 4);
    return out + body;
}

std::string Samples16(const std::vector<int16_t>& samples) {
    std::string data;
    for (int16_t s : samples) Put(data, static_cast<uint16_t>(s), 2);
    return data;
}

// A mono ramp that never repeats within a few windows of a stream: frame i is (i * 7) % 30000.
std::vector<int16_t> Ramp(int frames) {
    std::vector<int16_t> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) samples[static_cast<std::size_t>(i)] = static_cast<int16_t>((i * 7) % 30000 - 15000);
    return samples;
}

std::shared_ptr<const PcmClip> Held(std::vector<int16_t> samples, int rate, int channels = 1) {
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
    std::unique_ptr<WavReader> Stream(const std::filesystem::path& path) {
        std::string error;
        auto reader = WavReader::Open(path, error);
        EXPECT_TRUE(reader) << error;
        return reader;
    }
    // Mixes `frames` frames in blocks of `block`.
    static std::vector<float> Run(SoundMixer& mixer, int frames, int block = 1024) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        for (int at = 0; at < frames; at += block) mixer.Mix(out.data() + 2 * at, std::min(block, frames - at));
        return out;
    }
    TestSupport::TempDir dir;
};

TEST_F(SoundMixerTest, AHeldClipPlaysItsSamplesOnBothSidesAndEndsAfterItsLastFrame) {
    SoundMixer mixer(8000);
    const SoundMixer::VoiceId voice = mixer.Play(Held({8192, -16384, 4096}, 8000), 1.0f, 1.0f, false, 0.0f);
    ASSERT_NE(voice, 0u);
    std::vector<float> out = Run(mixer, 2, 2);
    EXPECT_EQ(out, (std::vector<float>{0.25f, 0.25f, -0.5f, -0.5f}));
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_FLOAT_EQ(mixer.Position(voice), 2.0f / 8000.0f);
    out = Run(mixer, 2, 2);
    EXPECT_EQ(out, (std::vector<float>{0.125f, 0.125f, 0.0f, 0.0f}));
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
        SoundMixer mixer(c.outputRate);
        const auto voice = mixer.Play(Held(std::vector<int16_t>(static_cast<std::size_t>(c.clipRate), 1000), c.clipRate),
                                      1.0f, c.pitch, false, 0.0f);
        Run(mixer, c.frames - 2, 1);
        EXPECT_TRUE(mixer.IsPlaying(voice)) << c.clipRate << " " << c.pitch;
        Run(mixer, 4, 1);
        EXPECT_FALSE(mixer.IsPlaying(voice)) << c.clipRate << " " << c.pitch;
    }
}

TEST_F(SoundMixerTest, AStreamedClipSoundsExactlyAsTheSameClipHeldWholeAcrossItsWindowsLoopsAndSeeks) {
    const int frames = static_cast<int>(SoundMixer::kStreamFrames) * 3 + 123;
    const std::vector<int16_t> ramp = Ramp(frames);
    const auto path = Write("long.wav", Wav(1, 1, 16000, 16, Samples16(ramp)));
    SoundMixer held(44100), streamed(44100);
    const auto a = held.Play(Held(ramp, 16000), 0.8f, 1.3f, true, 0.1f);
    const auto b = streamed.Play(Stream(path), 0.8f, 1.3f, true, 0.1f);
    // Past the end and round again, then back to a place already played.
    EXPECT_EQ(Run(held, 60000, 512), Run(streamed, 60000, 512));
    held.Seek(a, 0.25f);
    streamed.Seek(b, 0.25f);
    EXPECT_EQ(Run(held, 5000), Run(streamed, 5000));
    EXPECT_TRUE(streamed.IsPlaying(b));
    EXPECT_FLOAT_EQ(held.Position(a), streamed.Position(b));
}

// The music cross-fades: two long clips stream at once, one falling as the other rises, each
// volume gliding over the block instead of jumping.
TEST_F(SoundMixerTest, TwoStreamsCrossFadeSampleBySample) {
    const int frames = static_cast<int>(SoundMixer::kStreamFrames) * 2;
    const auto first = Write("first.wav", Wav(1, 1, 8000, 16, Samples16(std::vector<int16_t>(frames, 16384))));
    const auto second = Write("second.wav", Wav(1, 1, 8000, 16, Samples16(std::vector<int16_t>(frames, -8192))));
    SoundMixer mixer(8000);
    const auto out = mixer.Play(Stream(first), 1.0f, 1.0f, true, 0.0f);
    const auto in = mixer.Play(Stream(second), 0.0f, 1.0f, true, 0.0f);
    mixer.SetVolume(out, 0.0f);
    mixer.SetVolume(in, 1.0f);
    const std::vector<float> block = Run(mixer, 4, 4);
    for (int i = 0; i < 4; ++i) {
        const float rise = static_cast<float>(i + 1) / 4.0f;
        EXPECT_NEAR(block[2 * i], 0.5f * (1.0f - rise) - 0.25f * rise, 1e-6f) << i;
    }
    EXPECT_EQ(Run(mixer, 2, 2), (std::vector<float>{-0.25f, -0.25f, -0.25f, -0.25f}));
    EXPECT_TRUE(mixer.IsPlaying(out)) << "a silent voice plays on";
    EXPECT_EQ(mixer.VoiceCount(), 2u);
}

TEST_F(SoundMixerTest, PauseAndPitchZeroHoldTheVoiceSilentInItsPlace) {
    SoundMixer mixer(8000);
    const auto voice = mixer.Play(Held(std::vector<int16_t>(800, 8192), 8000), 1.0f, 1.0f, false, 0.0f);
    Run(mixer, 100);
    mixer.SetPaused(voice, true);
    EXPECT_EQ(Run(mixer, 1000), std::vector<float>(2000, 0.0f));
    mixer.SetPaused(voice, false);
    mixer.SetPitch(voice, 0.0f);
    EXPECT_EQ(Run(mixer, 1000), std::vector<float>(2000, 0.0f));
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_FLOAT_EQ(mixer.Position(voice), 100.0f / 8000.0f);
    mixer.SetPitch(voice, 1.0f);
    EXPECT_FLOAT_EQ(Run(mixer, 1)[0], 0.25f);
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(Run(mixer, 1), std::vector<float>(2, 0.0f));
}

TEST_F(SoundMixerTest, TheReaderDecodesEveryUncompressedCodingAndRefusesCompressedOnes) {
    struct Case {
        const char* name;
        uint16_t tag, bits;
        std::string data;  // one frame of two channels
        std::vector<int16_t> expected;
    };
    std::string floats;
    for (float v : {0.5f, -1.0f}) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof v);
        Put(floats, bits, 4);
    }
    const std::vector<Case> cases{
        {"8-bit", 1, 8, std::string{char(0xC0), char(0x40)}, {16384, -16384}},
        {"16-bit", 1, 16, Samples16({1234, -1234}), {1234, -1234}},
        {"24-bit", 1, 24, std::string{char(0x55), char(0x34), char(0x12), char(0x00), char(0x00), char(0x80)}, {0x1234, -32768}},
        {"32-bit", 1, 32, std::string{0, 0, char(0x34), char(0x12), 0, 0, 0, char(0xC0)}, {0x1234, -16384}},
        {"float", 3, 32, floats, {16384, -32767}},
    };
    for (const Case& c : cases) {
        const auto path = Write(std::string(c.name) + ".wav", Wav(c.tag, 2, 8000, c.bits, c.data));
        std::string error;
        auto reader = WavReader::Open(path, error);
        ASSERT_TRUE(reader) << c.name << ": " << error;
        EXPECT_EQ(reader->Frames(), 1) << c.name;
        EXPECT_EQ(reader->ReadAll(), c.expected) << c.name;
    }
    std::string error;
    EXPECT_FALSE(WavReader::Open(Write("adpcm.wav", Wav(2, 1, 8000, 4, std::string(64, '\0'))), error));
    EXPECT_EQ(error, "the sound data is compressed");
    EXPECT_FALSE(WavReader::Open(dir.Path() / "absent.wav", error));
}

// Nothing of the audio starts before the first sound; when the device then cannot open, the
// sounds keep their time as the silent backend's do.
TEST_F(SoundMixerTest, TheBackendOpensTheDeviceAtTheFirstSoundAndFallsSilentWhenItCannot) {
    struct Driver {
        const char* name;
        const char* file;  // for the disk driver
        bool opens;
    };
    const std::string unwritable = (dir.Path() / "no-such-folder" / "out.raw").string();
    const std::string written = (dir.Path() / "out.raw").string();
    const auto path = Write("Beep.wav", Wav(1, 1, 8000, 16, Samples16(std::vector<int16_t>(800, 1000))));
    auto clip = std::make_shared<Engine::AudioClip>("Beep", 0.1f, 1, 8000, path);
    for (const Driver d : {Driver{"dummy", nullptr, true}, Driver{"no-such-driver,dummy", nullptr, true},
                           Driver{"disk", unwritable.c_str(), false},
                           Driver{"disk", written.c_str(), true}}) {
        setenv("SDL_AUDIODRIVER", d.name, 1);
        if (d.file) setenv("SDL_DISKAUDIOFILE", d.file, 1);
        TestSupport::LogCapture log;
        std::string error;
        auto backend = Desktop::SdlAudioBackend::Open(error);
        ASSERT_TRUE(backend) << d.name << ": " << error;
        EXPECT_FALSE(backend->DeviceOpen());
        const Engine::VoiceId voice = backend->Play(clip, 1.0f, 1.0f, true, 0.0f);
        EXPECT_NE(voice, Engine::NoVoice) << d.name;
        EXPECT_EQ(backend->DeviceOpen(), d.opens) << d.name;
        int told = 0;
        for (const std::string& info : log.Messages(Engine::LogLevel::Info))
            told += info.rfind("No sound: the audio device could not be opened (", 0) == 0;
        EXPECT_EQ(told, d.opens ? 0 : 1) << d.name;
        backend->Update(0.05f);
        EXPECT_TRUE(backend->IsPlaying(voice)) << d.name;
        backend->Stop(voice);
        EXPECT_FALSE(backend->IsPlaying(voice)) << d.name;
    }
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string error;
    EXPECT_FALSE(Desktop::SdlAudioBackend::Open(error));
    EXPECT_EQ(error, "no audio device (Audio target 'no-such-driver' not available)");
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
