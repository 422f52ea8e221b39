#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Desktop {

// The sound data of an uncompressed WAV file (integer PCM of 8, 16, 24 or 32 bits, or 32-bit
// float), read frame by frame from the file as 16-bit samples, so that a long clip plays without
// being held whole in memory. One reader serves one voice: it keeps its own file open and may be
// used from the audio thread (never from two threads at once).
class WavReader {
public:
    // Null, with the reason in error, when the file cannot be opened or its data is compressed
    // or has no whole frame.
    static std::unique_ptr<WavReader> Open(const std::filesystem::path& file, std::string& error);
    ~WavReader();
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;

    int Channels() const { return m_channels; }
    int Frequency() const { return m_frequency; }
    int64_t Frames() const { return m_frames; }

    // Reads up to `count` frames from frame `first` on into out (count x Channels() samples);
    // the frames read, fewer at the end of the data or when the file fails.
    int64_t Read(int64_t first, int64_t count, int16_t* out);
    // Every frame; empty when the file fails.
    std::vector<int16_t> ReadAll();

private:
    WavReader() = default;

    std::FILE* m_file = nullptr;
    int m_channels = 0;
    int m_frequency = 0;
    int m_bytesPerSample = 0;
    bool m_float = false;
    int64_t m_frames = 0;
    uint64_t m_dataOffset = 0;
    int64_t m_nextFrame = -1;  // where the file stands, in frames; -1 unknown
    std::vector<uint8_t> m_bytes;
};

}  // namespace Desktop
