#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "platform/desktop/SdlAudioBackend.h"
#include "platform/desktop/SoundMixer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "WavBytes.h"

namespace {
using TestSupport::Wav16;
constexpr float kH = Desktop::SoundMixer::kHeadroom;

class SdlAudioBackendTest : public ::testing::Test {
protected:
    ~SdlAudioBackendTest() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    std::shared_ptr<const Engine::AudioClip> Clip(const std::string& name, int rate, const std::vector<int16_t>& samples) {
        const std::filesystem::path path = dir.Path() / (name + ".wav");
        std::ofstream(path, std::ios::binary) << Wav16(static_cast<uint32_t>(rate), samples);
        return std::make_shared<Engine::AudioClip>(name, static_cast<float>(samples.size()) / static_cast<float>(rate), 1,
                                                   rate, path);
    }
    // A backend whose device is SDL's disk driver, writing what it plays to output().
    std::unique_ptr<Desktop::SdlAudioBackend> DiskBackend() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output().c_str(), 1);
        std::string error;
        auto backend = Desktop::SdlAudioBackend::Open(error);
        EXPECT_TRUE(backend) << error;
        return backend;
    }
    std::string output() const { return (dir.Path() / "played.raw").string(); }
    // The left side of every frame written, once the backend is gone (the file is then whole).
    std::vector<float> Played() const {
        std::ifstream in(output(), std::ios::binary);
        std::vector<float> left;
        float frame[2];
        while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
        return left;
    }
    // Waits (a few seconds at most) until `done` holds.
    static bool Await(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Waits until the voice has played on by `seconds` of its clip.
    static bool AwaitMore(Desktop::SdlAudioBackend& backend, Engine::VoiceId voice, float seconds) {
        const float from = backend.Position(voice);
        return Await([&] { return backend.Position(voice) >= from + seconds || backend.Position(voice) < from; });
    }
    TestSupport::TempDir dir;
};

// Nothing of the audio starts before the first sound; when the device then cannot open, the
// sounds keep their time as the silent backend's do.
TEST_F(SdlAudioBackendTest, TheBackendOpensTheDeviceAtTheFirstSoundAndFallsSilentWhenItCannot) {
    struct Driver {
        const char* name;
        const char* file;  // for the disk driver
        bool opens;
    };
    const std::string unwritable = (dir.Path() / "no-such-folder" / "out.raw").string();
    const std::string written = output();
    auto clip = Clip("Beep", 8000, std::vector<int16_t>(800, 1000));
    for (const Driver d : {Driver{"dummy", nullptr, true}, Driver{"no-such-driver,dummy", nullptr, true},
                           Driver{"disk", unwritable.c_str(), false}, Driver{"disk", written.c_str(), true}}) {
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
}

// A file the reader refuses plays as silence, with one warning naming it however often it plays.
TEST_F(SdlAudioBackendTest, ASoundThatCannotBeReadIsSilentWithOneWarning) {
    const std::filesystem::path path = dir.Path() / "Broken.wav";
    std::ofstream(path, std::ios::binary) << "not a sound at all";
    auto clip = std::make_shared<Engine::AudioClip>("Broken", 1.0f, 1, 8000, path);
    TestSupport::LogCapture log;
    auto backend = DiskBackend();
    EXPECT_EQ(backend->Play(clip, 1.0f, 1.0f, false, 0.0f), Engine::NoVoice);
    EXPECT_EQ(backend->Play(clip, 1.0f, 1.0f, false, 0.0f), Engine::NoVoice);
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(log.Warnings()[0].rfind("Sound 'Broken' could not be read: ", 0), 0u) << log.Warnings()[0];
}

TEST_F(SdlAudioBackendTest, AVolumeOfAHalfHalvesTheSamplesThatFollow) {
    auto backend = DiskBackend();
    const Engine::VoiceId voice = backend->Play(Clip("Hum", 22050, std::vector<int16_t>(2205, 8192)), 1.0f, 1.0f, true, 0.0f);
    ASSERT_TRUE(AwaitMore(*backend, voice, 0.05f));
    backend->SetVolume(voice, 0.5f);
    ASSERT_TRUE(AwaitMore(*backend, voice, 0.08f));
    backend.reset();
    const std::vector<float> played = Played();
    std::size_t first = 0;
    while (first < played.size() && played[first] == 0.0f) ++first;
    ASSERT_LT(first + 2048, played.size());
    EXPECT_FLOAT_EQ(played[first], 0.25f * kH);
    EXPECT_FLOAT_EQ(played.back(), 0.125f * kH);
    for (std::size_t i = first; i < played.size(); ++i)
        ASSERT_TRUE(played[i] >= 0.125f * kH - 1e-6f && played[i] <= 0.25f * kH + 1e-6f) << i << " " << played[i];
}

// A paused voice writes zeros, keeps its place, and goes on from it when resumed.
TEST_F(SdlAudioBackendTest, APauseGivesZerosAndKeepsThePosition) {
    auto backend = DiskBackend();
    const Engine::VoiceId voice = backend->Play(Clip("Hum", 22050, std::vector<int16_t>(22050, 8192)), 1.0f, 1.0f, false, 0.0f);
    ASSERT_TRUE(AwaitMore(*backend, voice, 0.05f));
    backend->SetPaused(voice, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const float held = backend->Position(voice);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(backend->Position(voice), held);
    EXPECT_TRUE(backend->IsPlaying(voice));
    backend->SetPaused(voice, false);
    ASSERT_TRUE(AwaitMore(*backend, voice, 0.05f));
    EXPECT_GT(backend->Position(voice), held);
    backend.reset();
    const std::vector<float> played = Played();
    // Sound, then a run of zeros of several blocks, then sound again.
    std::size_t at = 0, longest = 0;
    while (at < played.size() && played[at] == 0.0f) ++at;
    for (std::size_t run = 0; at < played.size(); ++at) {
        run = played[at] == 0.0f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GT(longest, 4096u);
    EXPECT_FLOAT_EQ(played.back(), 0.25f * kH);
}

// Ramps tell the clip's frames apart: at pitch 2 the output climbs twice as fast and the clip
// ends in half the time it had left.
TEST_F(SdlAudioBackendTest, APitchOfTwoEndsTheClipInHalfTheTime) {
    constexpr int kFrames = 8820;  // 0.4 s at 22050 Hz: 0.8 s of output at pitch 1
    std::vector<int16_t> ramp(kFrames);
    for (int i = 0; i < kFrames; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<int16_t>(1000 + i * 2);
    auto backend = DiskBackend();
    const Engine::VoiceId voice = backend->Play(Clip("Rise", 22050, ramp), 1.0f, 1.0f, false, 0.0f);
    ASSERT_TRUE(AwaitMore(*backend, voice, 0.05f));
    backend->SetPitch(voice, 2.0f);
    ASSERT_TRUE(Await([&] { return !backend->IsPlaying(voice); }));
    backend.reset();
    const std::vector<float> played = Played();
    std::size_t first = 0;
    while (first < played.size() && played[first] == 0.0f) ++first;
    std::size_t end = first;
    while (end < played.size() && played[end] != 0.0f) ++end;
    // One clip frame is 2 / 32768 of the ramp; a pitch-1 output frame climbs half of it.
    const float step = 2.0f / 32768.0f * kH / 2.0f;
    std::size_t slow = 0, fast = 0;
    for (std::size_t i = first + 1; i + 1 < end; ++i) {
        const float rise = played[i] - played[i - 1];
        if (std::abs(rise - step) < step * 0.01f) ++slow;
        if (std::abs(rise - 2.0f * step) < step * 0.01f) ++fast;
    }
    EXPECT_GT(slow, 1000u);
    EXPECT_GT(fast, 1000u);
    EXPECT_GE(slow + fast, end - first - 4);
    // The clip frames the slow part left, one to an output frame.
    EXPECT_NEAR(static_cast<double>(fast), kFrames - slow / 2.0, 3.0);
}

// Turned off during a pass, the loop ends the voice at that pass's end (the ramp reaches its
// top, then silence).
TEST_F(SdlAudioBackendTest, LoopOffEndsALoopingClipAfterItsPass) {
    constexpr int kFrames = 2205;
    std::vector<int16_t> ramp(kFrames);
    for (int i = 0; i < kFrames; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<int16_t>(1000 + i * 4);
    auto backend = DiskBackend();
    const Engine::VoiceId voice = backend->Play(Clip("Rise", 22050, ramp), 1.0f, 1.0f, true, 0.0f);
    // Round once, then let it go.
    float last = 0.0f;
    ASSERT_TRUE(Await([&] {
        const float now = backend->Position(voice);
        const bool wrapped = now < last;
        last = now;
        return wrapped;
    }));
    backend->SetLoop(voice, false);
    ASSERT_TRUE(Await([&] { return !backend->IsPlaying(voice); }));
    backend.reset();
    const std::vector<float> played = Played();
    std::size_t end = played.size();
    while (end > 0 && played[end - 1] == 0.0f) --end;
    ASSERT_GT(end, 2u);
    EXPECT_NEAR(played[end - 1], (1000.0f + (kFrames - 1) * 4) / 32768.0f * kH, 4.0f / 32768.0f);
    int passes = 1;
    for (std::size_t i = 1; i < end; ++i) passes += played[i] < played[i - 1] - 0.01f;
    EXPECT_GE(passes, 2);
}

TEST_F(SdlAudioBackendTest, ASeekMovesTheVoiceAtOnce) {
    constexpr int kFrames = 22050;
    std::vector<int16_t> ramp(kFrames);
    for (int i = 0; i < kFrames; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<int16_t>(1000 + i);
    auto backend = DiskBackend();
    const Engine::VoiceId voice = backend->Play(Clip("Rise", 22050, ramp), 1.0f, 1.0f, false, 0.0f);
    ASSERT_TRUE(AwaitMore(*backend, voice, 0.02f));
    backend->Seek(voice, 0.75f);
    EXPECT_FLOAT_EQ(backend->Position(voice), 0.75f);
    ASSERT_TRUE(AwaitMore(*backend, voice, 0.02f));
    backend.reset();
    const std::vector<float> played = Played();
    const float at = (1000.0f + 0.75f * 22050.0f) / 32768.0f * kH;
    bool jumped = false;
    for (std::size_t i = 1; i < played.size() && !jumped; ++i)
        jumped = played[i] - played[i - 1] > 0.1f && std::abs(played[i] - at) < 2.0f / 32768.0f;
    EXPECT_TRUE(jumped);
}

}  // namespace
