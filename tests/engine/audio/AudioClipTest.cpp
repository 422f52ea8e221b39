/*
 * Checks what AudioClip::Load makes of the files below Resources/Audio in a temporary assets
 * folder. Each test writes one small file, or none, loads it by a path without extension, and then
 * looks at the clip or at null and the logged text. Sound files go through an opener that the
 * fixture swaps in, so plain text stands for audio data and no real decoder takes part. The opener
 * and the assets path are global state, which is why the fixture puts both back afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundFile.h"
#include "engine/io/DataFolder.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace Engine;

namespace {

// A sound file of a given shape, as the installed reader would open it.
class FakeSoundFile : public ISoundFile {
public:
    FakeSoundFile(int channels, int frequency, int64_t frames) : m_channels(channels), m_frequency(frequency), m_frames(frames) {}
    int Channels() const override { return m_channels; }
    int Frequency() const override { return m_frequency; }
    int64_t Frames() const override { return m_frames; }
    int64_t Read(int64_t, int64_t, float*) override { return 0; }

private:
    int m_channels, m_frequency;
    int64_t m_frames;
};

// The reader the fixture installs: "channels rate frames" in the file opens as that shape,
// anything else is refused with the file's text as the reason.
std::unique_ptr<ISoundFile> OpenFake(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    int channels = 0, frequency = 0;
    int64_t frames = 0;
    // Three numbers must parse, so "2 22050 33075" opens, while "not a sound file" fails on the
    // first one. Ranges are not checked here, which lets a shape such as "0 8000 100" get through
    // to the loader's own checks.
    if (in >> channels >> frequency >> frames) return std::make_unique<FakeSoundFile>(channels, frequency, frames);
    // The failed read leaves the first stream in an error state, so the text is read from the
    // start through a new one.
    std::ifstream again(file);
    std::getline(again, error);
    return nullptr;
}

class AudioClipTest : public ::testing::Test {
protected:
    AudioClipTest() : previous(SoundFiles::SetOpener(&OpenFake)) {
        DataFolder::SetAssetsPath(dir.Path());
        std::filesystem::create_directories(dir.Path() / "Resources" / "Audio");
    }
    ~AudioClipTest() override {
        // This body runs before the members are destroyed, so the assets path is reset while the
        // temporary folder still exists.
        DataFolder::SetAssetsPath({});
        SoundFiles::SetOpener(previous);
    }
    void Write(const std::string& file, const std::string& bytes) {
        // The unnamed stream closes at the end of this statement, so the bytes are written out
        // before a test calls Load.
        std::ofstream(dir.Path() / "Resources" / "Audio" / file, std::ios::binary) << bytes;
    }
    SoundFiles::Opener previous;
    TestSupport::LogCapture log;
    TestSupport::TempDir dir;
};

TEST_F(AudioClipTest, ASoundFileGivesTheClipsShapeFromTheInstalledReader) {
    Write("Shot.wav", "2 22050 33075");
    auto clip = AudioClip::Load("Audio/Shot");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Shot");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 22050);
    // 33075 frames at 22050 per second last 1.5 seconds.
    EXPECT_FLOAT_EQ(clip->Length(), 1.5f);
    EXPECT_EQ(clip->Samples(), 33075);
    EXPECT_EQ(clip->File(), dir.Path() / "Resources" / "Audio" / "Shot.wav");
}

TEST_F(AudioClipTest, JsonStandInGivesTheClip) {
    Write("Music.json", R"({"length": 42.5, "channels": 2})");
    auto clip = AudioClip::Load("Audio/Music");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Length(), 42.5f);
    EXPECT_EQ(clip->Channels(), 2);
    // The JSON gives no frequency, so this is the default.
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

// The path is fixed, so each case must name its file "Bad" plus an extension.
TEST_P(DamagedClipTest, IsALoggedErrorAndNull) {
    Write(GetParam().file, GetParam().bytes);
    EXPECT_EQ(AudioClip::Load("Audio/Bad"), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{GetParam().error}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedClipTest,
    ::testing::Values(
        DamagedClip{"Refused", "Bad.wav", "not a sound file", "Audio clip \"Audio/Bad.wav\" is damaged: not a sound file"},
        DamagedClip{"NoChannels", "Bad.wav", "0 8000 100", "Audio clip \"Audio/Bad.wav\" is damaged: it describes no playable sound"},
        DamagedClip{"TooManyChannels", "Bad.wav", "33 8000 100",
                    "Audio clip \"Audio/Bad.wav\" is damaged: it describes no playable sound"},
        DamagedClip{"NegativeLength", "Bad.json", R"({"length": -1})",
                    "Audio clip \"Audio/Bad.json\" is damaged: \"length\" is out of range"},
        DamagedClip{"FrequencyZero", "Bad.json", R"({"length": 1, "frequency": 0})",
                    "Audio clip \"Audio/Bad.json\" is damaged: \"frequency\" must be a whole number from 1 to 768000"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(AudioClipTest, WithoutAReaderASoundFileIsDamaged) {
    Write("Shot.wav", "1 8000 800");
    // The file's text describes a valid shape, so the missing reader alone causes the error. The
    // fixture's destructor still restores the earlier opener.
    SoundFiles::SetOpener(nullptr);
    EXPECT_EQ(AudioClip::Load("Audio/Shot"), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Audio clip \"Audio/Shot.wav\" is damaged: no sound-file reader is installed"}));
}

}  // namespace
