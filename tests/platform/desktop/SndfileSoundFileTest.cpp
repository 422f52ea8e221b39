/*
 * Writes small WAV files into a temporary assets folder and checks what the engine reads back from
 * them, either frame by frame from the opened sound file or as a clip loaded by resource name. The
 * fixture points the engine's data folder at that directory, so a file written as Shot.wav is
 * loaded as "Audio/Shot".
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundFile.h"
#include "engine/io/DataFolder.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "WavBytes.h"

namespace {
using TestSupport::Wav;
using TestSupport::Wav16;

class SndfileSoundFileTest : public ::testing::Test {
protected:
    SndfileSoundFileTest() {
        Engine::DataFolder::SetAssetsPath(dir.Path());
        std::filesystem::create_directories(dir.Path() / "Resources" / "Audio");
    }
    // The path is global state, so it is reset for later tests; this body runs before dir itself
    // is destroyed.
    ~SndfileSoundFileTest() override { Engine::DataFolder::SetAssetsPath({}); }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir.Path() / "Resources" / "Audio" / name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is returned. Opening truncates, which lets a loop reuse one name.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    TestSupport::LogCapture log;
    TestSupport::TempDir dir;
};

// Every uncompressed coding reads as floats with its full depth: a 24-bit sample keeps the bits
// below the top sixteen.
TEST_F(SndfileSoundFileTest, EveryCodingReadsAsFloatsWithItsFullDepth) {
    struct Case {
        const char* name;
        uint16_t tag, bits;
        std::string data;  // one frame of two channels
        std::vector<float> expected;
    };
    std::string floats;
    for (float v : {0.5f, -1.0f}) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof v);
        TestSupport::PutLittleEndian(floats, bits, 4);
    }
    // Out-of-range input: 4.0 must be clamped to 1.0 and a NaN must become silence.
    std::string beyond;
    for (float v : {4.0f, std::numeric_limits<float>::quiet_NaN()}) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof v);
        TestSupport::PutLittleEndian(beyond, bits, 4);
    }
    // Eight-bit samples are unsigned around 128: 0xC0 is 192, and (192 - 128) / 128 = 0.5. The
    // 24-bit bytes 01 00 40 are 0x400001, one step above a half. The 32-bit step is too small for
    // a float, so that sum rounds to 0.5.
    const std::vector<Case> cases{
        {"8-bit", 1, 8, std::string{char(0xC0), char(0x40)}, {0.5f, -0.5f}},
        {"16-bit", 1, 16, std::string{char(0x00), char(0x40), char(0x00), char(0xC0)}, {0.5f, -0.5f}},
        {"24-bit", 1, 24, std::string{char(0x01), char(0x00), char(0x40), char(0x00), char(0x00), char(0x80)},
         {0.5f + 1.0f / 8388608.0f, -1.0f}},
        {"32-bit", 1, 32, std::string{char(0x01), 0, 0, char(0x40), 0, 0, 0, char(0xC0)}, {0.5f + 1.0f / 2147483648.0f, -0.5f}},
        {"float", 3, 32, floats, {0.5f, -1.0f}},
        {"float beyond full scale", 3, 32, beyond, {1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto file = Engine::SoundFiles::Open(Write("coding.wav", Wav(c.tag, 2, 8000, c.bits, c.data)), error);
        ASSERT_TRUE(file) << c.name << ": " << error;
        EXPECT_EQ(file->Channels(), 2) << c.name;
        EXPECT_EQ(file->Frames(), 1) << c.name;
        std::vector<float> frame(2);
        EXPECT_EQ(file->Read(0, 1, frame.data()), 1) << c.name;
        EXPECT_EQ(frame, c.expected) << c.name;
    }
}

TEST_F(SndfileSoundFileTest, AClipTakesItsShapeFromTheFileCountingOnlyTheSoundPresent) {
    Write("Shot.wav", Wav(1, 2, 22050, 16, std::string(22050 * 4, '\0')));
    auto clip = Engine::AudioClip::Load("Audio/Shot");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
    // 8000 bytes of mono 16-bit sound are 4000 frames, half a second at 8000 Hz, although the
    // header claims 16000 bytes.
    Write("Cut.wav", Wav(1, 1, 8000, 16, std::string(8000, '\0'), 16000));
    clip = Engine::AudioClip::Load("Audio/Cut");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    EXPECT_TRUE(log.Errors().empty());
}

// A file the reader refuses is one logged error naming it, and no clip: the sound stays silent.
TEST_F(SndfileSoundFileTest, AFileTheReaderRefusesIsALoggedErrorNamingIt) {
    std::string noChannels = Wav(1, 1, 8000, 16, std::string(100, '\0'));
    // Byte 22 is the low byte of the channel count; the high byte is already 0.
    noChannels[22] = 0;
    // The first 36 bytes end just before the "data" chunk.
    for (const std::string& bytes : {std::string("hello world, not a wave"), Wav(1, 1, 8000, 16, "").substr(0, 36),
                                     noChannels, std::string()}) {
        // A fresh capture for each case keeps the error count at one per file.
        TestSupport::LogCapture capture;
        Write("Bad.wav", bytes);
        EXPECT_EQ(Engine::AudioClip::Load("Audio/Bad"), nullptr) << bytes.size();
        ASSERT_EQ(capture.Errors().size(), 1u) << bytes.size();
        EXPECT_EQ(capture.Errors()[0].rfind("Audio clip \"Audio/Bad.wav\" is damaged: ", 0), 0u) << capture.Errors()[0];
        EXPECT_GT(capture.Errors()[0].size(), std::strlen("Audio clip \"Audio/Bad.wav\" is damaged: ")) << "a reason";
    }
}

}  // namespace
