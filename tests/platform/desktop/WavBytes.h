#pragma once
// The bytes of small WAV files, written by the sound tests.
#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

inline void PutLittleEndian(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A WAV file of the given coding (1 integer PCM, 3 float) with `data` as its sound;
// its "data" chunk may claim more bytes than it holds.
inline std::string Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                       uint32_t claimed = 0) {
    std::string body = "WAVEfmt ";
    PutLittleEndian(body, 16, 4);
    PutLittleEndian(body, tag, 2);
    PutLittleEndian(body, channels, 2);
    PutLittleEndian(body, rate, 4);
    PutLittleEndian(body, rate * channels * bits / 8, 4);
    PutLittleEndian(body, channels * bits / 8, 2);
    PutLittleEndian(body, bits, 2);
    body += "data";
    PutLittleEndian(body, claimed ? claimed : static_cast<uint32_t>(data.size()), 4);
    body += data;
    std::string out = "RIFF";
    PutLittleEndian(out, static_cast<uint32_t>(body.size()), 4);
    return out + body;
}

// A mono 16-bit WAV file of the given samples.
inline std::string Wav16(uint32_t rate, const std::vector<int16_t>& samples) {
    std::string data;
    for (int16_t s : samples) PutLittleEndian(data, static_cast<uint16_t>(s), 2);
    return Wav(1, 1, rate, 16, data);
}

}  // namespace TestSupport
