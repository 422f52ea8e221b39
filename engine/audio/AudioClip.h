#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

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
    // The sound file behind the clip; empty for a JSON stand-in.
    const std::filesystem::path& File() const { return m_file; }

    // The clip at a Resources path without extension ("Audio/Shoot"): Resources/Audio/Shoot.wav
    // (opened through SoundFiles for its shape; the sound data is not read), else the stand-in
    // Resources/Audio/Shoot.json:
    //   { "length": 0.8, "channels": 1, "frequency": 44100 }   (channels and frequency optional)
    // The clip is named after the last part of the path. A missing clip is a logged warning and
    // null; a damaged one (a file the reader refuses) a logged error and null.
    static std::shared_ptr<const AudioClip> Load(std::string_view path);

private:
    std::string m_name;
    float m_length = 0.0f;
    int32_t m_channels = 1;
    int32_t m_frequency = 44100;
    std::filesystem::path m_file;
};

}  // namespace Engine
