#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// What a WAV file's header says about its sound.
struct WavInfo {
    int32_t channels = 0;
    int32_t frequency = 0;
    int32_t bitsPerSample = 0;
    // How the samples are coded: 1 integer PCM, 3 IEEE float, others compressed (for an
    // extensible header, the tag its sub-format names).
    int32_t formatTag = 0;
    // Bytes of sound data, and where in the file they start.
    uint64_t dataBytes = 0;
    uint64_t dataOffset = 0;
    float length = 0.0f;
};

// A sound: its metadata, and where its data lives for a backend that plays it. Clips are shared
// and immutable.
class AudioClip {
public:
    // Throws std::invalid_argument when length is not a finite number of 0 or more, or channels
    // or frequency is not above 0.
    AudioClip(std::string name, float length, int32_t channels = 1, int32_t frequency = 44100,
              std::filesystem::path file = {});

    const std::string& Name() const { return m_name; }
    // Seconds at pitch 1.
    float Length() const { return m_length; }
    int32_t Channels() const { return m_channels; }
    int32_t Frequency() const { return m_frequency; }
    // Sample frames: length x frequency.
    int64_t Samples() const;
    // The WAV file behind the clip; empty for a JSON stand-in.
    const std::filesystem::path& File() const { return m_file; }

    // The clip at a Resources path without extension ("Audio/Shoot"): Resources/Audio/Shoot.wav
    // (its header is read; the sound data is not), else the stand-in Resources/Audio/Shoot.json:
    //   { "length": 0.8, "channels": 1, "frequency": 44100 }   (channels and frequency optional)
    // The clip is named after the last part of the path. A missing clip is a logged warning and
    // null; a damaged one a logged error and null.
    static std::shared_ptr<const AudioClip> Load(std::string_view path);

    // Reads a RIFF/WAVE header: the "fmt " chunk and the size of the "data" chunk (cut to the
    // bytes present when the file is shorter). Nullopt, with the reason in error, when the stream
    // is not a WAV file this engine can describe.
    static std::optional<WavInfo> ReadWavHeader(std::istream& in, std::string& error);

private:
    std::string m_name;
    float m_length = 0.0f;
    int32_t m_channels = 1;
    int32_t m_frequency = 44100;
    std::filesystem::path m_file;
};

}  // namespace Engine
