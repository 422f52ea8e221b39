#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/SoundFile.h"

using SNDFILE = struct sf_private_tag;

namespace Desktop {

// A sound file read through libsndfile: WAV of every coding it knows (integer PCM of any depth,
// float, ADPCM, A-law and the like), FLAC, Ogg Vorbis and Opus, and the rest of its formats.
// Samples come as floats, 24- and 32-bit ones with their full depth; a sample that is not a
// number reads as 0 and one beyond full scale as full scale. Linking this library installs it
// as the engine's sound-file reader (Engine::SoundFiles) before main.
class SndfileSoundFile : public Engine::ISoundFile {
public:
    // Null, with libsndfile's reason in error, when the file cannot be opened or holds no sound
    // it can read.
    static std::unique_ptr<Engine::ISoundFile> Open(const std::filesystem::path& file, std::string& error);
    ~SndfileSoundFile() override;
    SndfileSoundFile(const SndfileSoundFile&) = delete;
    SndfileSoundFile& operator=(const SndfileSoundFile&) = delete;

    int Channels() const override { return m_channels; }
    int Frequency() const override { return m_frequency; }
    int64_t Frames() const override { return m_frames; }
    int64_t Read(int64_t first, int64_t count, float* out) override;

private:
    SndfileSoundFile() = default;

    SNDFILE* m_file = nullptr;
    int m_channels = 0;
    int m_frequency = 0;
    int64_t m_frames = 0;
    int64_t m_nextFrame = 0;  // where the file stands; -1 unknown
};

}  // namespace Desktop
