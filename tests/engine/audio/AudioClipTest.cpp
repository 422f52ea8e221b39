#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "engine/io/DataFolder.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace Engine;

namespace {

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// A 16-bit PCM WAV with an extra chunk before "data"; dataBytes may claim more than is written.
std::string Wav(uint16_t channels, uint32_t rate, uint32_t dataBytes, uint32_t written) {
    std::string body = "WAVE";
    body += "fmt ";
    Put32(body, 16);
    Put16(body, 1);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * channels * 2);
    Put16(body, static_cast<uint16_t>(channels * 2));
    Put16(body, 16);
    body += "LIST";
    Put32(body, 3);
    body += "abc";
    body.push_back('\0');  // pad byte of the odd-sized chunk
    body += "data";
    Put32(body, dataBytes);
    body.append(written, '\0');
    std::string out = "RIFF";
    Put32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

class AudioClipTest : public ::testing::Test {
protected:
    AudioClipTest() {
        DataFolder::SetAssetsPath(dir.Path());
        std::filesystem::create_directories(dir.Path() / "Resources" / "Audio");
    }
    ~AudioClipTest() override { DataFolder::SetAssetsPath({}); }
    void Write(const std::string& file, const std::string& bytes) {
        std::ofstream(dir.Path() / "Resources" / "Audio" / file, std::ios::binary) << bytes;
    }
    TestSupport::LogCapture log;
    TestSupport::TempDir dir;
};

TEST_F(AudioClipTest, WavHeaderGivesTheClipsMetadata) {
    Write("Shot.wav", Wav(2, 22050, 88200, 88200));
    auto clip = AudioClip::Load("Audio/Shot");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Shot");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
    EXPECT_EQ(clip->Samples(), 22050);
    EXPECT_FALSE(clip->File().empty());
}

TEST_F(AudioClipTest, TruncatedWavCountsOnlyTheSoundPresent) {
    std::istringstream in(Wav(1, 8000, 16000, 8000));
    std::string error;
    auto info = AudioClip::ReadWavHeader(in, error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->dataBytes, 8000u);
    EXPECT_FLOAT_EQ(info->length, 0.5f);
}

TEST_F(AudioClipTest, JsonStandInGivesTheClip) {
    Write("Music.json", R"({"length": 42.5, "channels": 2})");
    auto clip = AudioClip::Load("Audio/Music");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Length(), 42.5f);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 44100);
    EXPECT_TRUE(clip->File().empty());
}

TEST_F(AudioClipTest, MissingClipIsAWarningAndNull) {
    EXPECT_EQ(AudioClip::Load("Audio/Nothing"), nullptr);
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"Audio clip \"Audio/Nothing\" was not found."}));
    EXPECT_TRUE(log.Errors().empty());
}

struct DamagedClip {
    const char* name;
    const char* file;
    std::string bytes;
    const char* error;
};

class DamagedClipTest : public AudioClipTest, public ::testing::WithParamInterface<DamagedClip> {};

TEST_P(DamagedClipTest, IsALoggedErrorAndNull) {
    Write(GetParam().file, GetParam().bytes);
    EXPECT_EQ(AudioClip::Load("Audio/Bad"), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{GetParam().error}));
}

std::string NoChannels() {
    std::string w = Wav(1, 8000, 100, 100);
    w[22] = 0;  // channel count
    return w;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedClipTest,
    ::testing::Values(
        DamagedClip{"NotRiff", "Bad.wav", "hello world, not a wave", "Audio clip \"Audio/Bad.wav\" is damaged: not a RIFF/WAVE file"},
        DamagedClip{"NoData", "Bad.wav", Wav(1, 8000, 100, 100).substr(0, 48),
                    "Audio clip \"Audio/Bad.wav\" is damaged: there is no \"data\" chunk"},
        DamagedClip{"ZeroChannels", "Bad.wav", NoChannels(),
                    "Audio clip \"Audio/Bad.wav\" is damaged: the \"fmt \" chunk describes no playable sound"},
        DamagedClip{"NegativeLength", "Bad.json", R"({"length": -1})",
                    "Audio clip \"Audio/Bad.json\" is damaged: \"length\" is out of range"},
        DamagedClip{"FrequencyZero", "Bad.json", R"({"length": 1, "frequency": 0})",
                    "Audio clip \"Audio/Bad.json\" is damaged: \"frequency\" must be a whole number from 1 to 768000"}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
