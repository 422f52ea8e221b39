/*
 * Opens an uncompressed WAV file and converts any stretch of its frames to 16-bit samples on
 * request. Open checks the format and records the layout that Read then uses to find and decode
 * frames. Read remembers where the file stands, so consecutive calls go on without seeking. The
 * byte buffer and that position are shared by all reads of one reader, so calls must not overlap.
 */
#include "platform/desktop/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/audio/AudioClip.h"

namespace Desktop {
namespace {
constexpr int32_t kPcm = 1;
constexpr int32_t kFloat = 3;

// NaN is caught first because clamping would let it through to the rounding. Values beyond ±1 are
// held at the ends: 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives 16384.
int16_t FromFloat(float v) {
    if (!(v == v)) return 0;  // NaN
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// Samples are little-endian, and wider integers keep their top two bytes: 00 80 FF in 24 bits
// gives 0xFF80, which is -128. Eight-bit data is unsigned around 128, so 128 becomes 0 and 255
// becomes 32512.
int16_t Sample(const uint8_t* p, int bytes, bool isFloat) {
    switch (bytes) {
        case 1: return static_cast<int16_t>((int(p[0]) - 128) << 8);
        case 2: return static_cast<int16_t>(p[0] | p[1] << 8);
        case 3: return static_cast<int16_t>(p[1] | p[2] << 8);
        default: {
            if (isFloat) {
                float v = 0.0f;
                const uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
                std::memcpy(&v, &bits, sizeof v);
                return FromFloat(v);
            }
            return static_cast<int16_t>(p[2] | p[3] << 8);
        }
    }
}
}  // namespace

std::unique_ptr<WavReader> WavReader::Open(const std::filesystem::path& file, std::string& error) {
    std::optional<Engine::WavInfo> info;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) return error = "the file cannot be opened", nullptr;
        info = Engine::AudioClip::ReadWavHeader(in, error);
    }
    if (!info) return nullptr;
    const bool isFloat = info->formatTag == kFloat && info->bitsPerSample == 32;
    const bool isPcm = info->formatTag == kPcm && (info->bitsPerSample == 8 || info->bitsPerSample == 16 ||
                                                   info->bitsPerSample == 24 || info->bitsPerSample == 32);
    if (!isFloat && !isPcm) return error = "the sound data is compressed", nullptr;
    std::unique_ptr<WavReader> reader(new WavReader());
    reader->m_channels = info->channels;
    reader->m_frequency = info->frequency;
    reader->m_bytesPerSample = info->bitsPerSample / 8;
    reader->m_float = isFloat;
    reader->m_dataOffset = info->dataOffset;
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames.
    reader->m_frames = static_cast<int64_t>(info->dataBytes / (uint64_t(reader->m_bytesPerSample) * info->channels));
    if (reader->m_frames <= 0) return error = "there is no sound data", nullptr;
    reader->m_file = std::fopen(file.c_str(), "rb");
    if (!reader->m_file) return error = "the file cannot be opened", nullptr;
    return reader;
}

WavReader::~WavReader() {
    if (m_file) std::fclose(m_file);
}

int64_t WavReader::Read(int64_t first, int64_t count, int16_t* out) {
    if (first < 0 || first >= m_frames || count <= 0) return 0;
    count = std::min(count, m_frames - first);
    const std::size_t frameBytes = static_cast<std::size_t>(m_bytesPerSample) * m_channels;
    // An unknown position is -1, which no valid first frame equals, so the first read and any read
    // after a failure seek.
    if (first != m_nextFrame) {
        const uint64_t at = m_dataOffset + static_cast<uint64_t>(first) * frameBytes;
        if (std::fseek(m_file, static_cast<long>(at), SEEK_SET) != 0) return m_nextFrame = -1, 0;
    }
    m_bytes.resize(static_cast<std::size_t>(count) * frameBytes);
    const std::size_t got = std::fread(m_bytes.data(), frameBytes, static_cast<std::size_t>(count), m_file);
    m_nextFrame = got > 0 ? first + static_cast<int64_t>(got) : -1;
    const std::size_t samples = got * static_cast<std::size_t>(m_channels);
    for (std::size_t i = 0; i < samples; ++i) out[i] = Sample(&m_bytes[i * m_bytesPerSample], m_bytesPerSample, m_float);
    return static_cast<int64_t>(got);
}

std::vector<int16_t> WavReader::ReadAll() {
    std::vector<int16_t> samples(static_cast<std::size_t>(m_frames) * m_channels);
    // A short read discards everything, so the caller gets the whole clip or nothing.
    if (Read(0, m_frames, samples.data()) != m_frames) samples.clear();
    return samples;
}

}  // namespace Desktop
