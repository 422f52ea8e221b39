#include "engine/audio/AudioClip.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace Engine {
namespace {
constexpr int MaxChunks = 64;
constexpr int32_t MaxChannels = 32;
constexpr int32_t MaxFrequency = 768000;

bool ReadBytes(std::istream& in, char* out, std::size_t n) {
    in.read(out, static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

uint32_t U32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint16_t U16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

std::string StemOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::shared_ptr<const AudioClip> FromJson(const nlohmann::json& j, const std::string& name, std::string& error) {
    if (!j.is_object()) return error = "the stand-in must be a JSON object", nullptr;
    auto length = j.find("length");
    if (length == j.end() || !length->is_number()) return error = "\"length\" must be a number", nullptr;
    auto whole = [&](const char* key, int32_t fallback, int32_t max, int32_t& out) {
        auto it = j.find(key);
        if (it == j.end()) return out = fallback, true;
        if (!it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > max) {
            error = std::string("\"") + key + "\" must be a whole number from 1 to " + std::to_string(max);
            return false;
        }
        out = static_cast<int32_t>(it->get<int64_t>());
        return true;
    };
    int32_t channels = 0, frequency = 0;
    if (!whole("channels", 1, MaxChannels, channels) || !whole("frequency", 44100, MaxFrequency, frequency)) return nullptr;
    const double seconds = length->get<double>();
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 1e7) return error = "\"length\" is out of range", nullptr;
    return std::make_shared<AudioClip>(name, static_cast<float>(seconds), channels, frequency);
}
}  // namespace

AudioClip::AudioClip(std::string name, float length, int32_t channels, int32_t frequency, std::filesystem::path file)
    : m_name(std::move(name)), m_length(length), m_channels(channels), m_frequency(frequency), m_file(std::move(file)) {
    if (!std::isfinite(length) || length < 0.0f)
        throw std::invalid_argument("audio clip \"" + m_name + "\": the length must be a number of 0 or more");
    if (channels < 1 || frequency < 1)
        throw std::invalid_argument("audio clip \"" + m_name + "\": channels and frequency must be above 0");
}

int64_t AudioClip::Samples() const { return static_cast<int64_t>(std::llround(double(m_length) * m_frequency)); }

std::optional<WavInfo> AudioClip::ReadWavHeader(std::istream& in, std::string& error) {
    char riff[12];
    if (!ReadBytes(in, riff, sizeof riff) || std::string_view(riff, 4) != "RIFF" || std::string_view(riff + 8, 4) != "WAVE")
        return error = "not a RIFF/WAVE file", std::nullopt;
    WavInfo info;
    bool haveFormat = false;
    uint32_t byteRate = 0;
    for (int chunk = 0; chunk < MaxChunks; ++chunk) {
        char header[8];
        if (!ReadBytes(in, header, sizeof header)) break;
        const std::string_view id(header, 4);
        const uint32_t size = U32(header + 4);
        if (id == "fmt ") {
            char fmt[16];
            if (size < sizeof fmt || !ReadBytes(in, fmt, sizeof fmt)) return error = "the \"fmt \" chunk is too short", std::nullopt;
            info.formatTag = U16(fmt);
            info.channels = U16(fmt + 2);
            info.frequency = static_cast<int32_t>(U32(fmt + 4));
            byteRate = U32(fmt + 8);
            info.bitsPerSample = U16(fmt + 14);
            if (info.channels < 1 || info.channels > MaxChannels || info.frequency < 1 || info.frequency > MaxFrequency ||
                byteRate == 0)
                return error = "the \"fmt \" chunk describes no playable sound", std::nullopt;
            haveFormat = true;
            uint32_t rest = size - static_cast<uint32_t>(sizeof fmt);
            // An extensible header names the coding in the first two bytes of its sub-format.
            constexpr uint32_t kExtensible = 0xFFFE, kExtension = 24;
            if (info.formatTag == kExtensible && rest >= kExtension) {
                char extension[kExtension];
                if (!ReadBytes(in, extension, sizeof extension)) return error = "the \"fmt \" chunk is too short", std::nullopt;
                info.formatTag = U16(extension + 8);
                rest -= kExtension;
            }
            in.seekg(static_cast<std::streamoff>(rest + (size & 1u)), std::ios::cur);
        } else if (id == "data") {
            if (!haveFormat) return error = "the \"data\" chunk comes before the \"fmt \" chunk", std::nullopt;
            const std::streampos start = in.tellg();
            info.dataOffset = static_cast<uint64_t>(static_cast<std::streamoff>(start));
            in.seekg(0, std::ios::end);
            const std::streamoff present = in.tellg() - start;
            info.dataBytes = std::min<uint64_t>(size, present > 0 ? static_cast<uint64_t>(present) : 0);
            info.length = static_cast<float>(double(info.dataBytes) / byteRate);
            return info;
        } else {
            in.seekg(static_cast<std::streamoff>(size) + (size & 1u), std::ios::cur);
        }
        if (!in) break;
    }
    error = haveFormat ? "there is no \"data\" chunk" : "there is no \"fmt \" chunk";
    return std::nullopt;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
    if (std::string reason = Resources::CheckPath(path); !reason.empty()) {
        Log::Error("Audio clip \"" + std::string(path) + "\" refused: " + reason);
        return nullptr;
    }
    const std::string name = StemOf(path);
    const std::filesystem::path wav = Resources::Root() / (std::string(path) + ".wav");
    std::error_code ec;
    if (std::filesystem::is_regular_file(wav, ec)) {
        std::ifstream in(wav, std::ios::binary);
        std::string error = "the file cannot be opened";
        std::optional<WavInfo> info;
        if (in) info = ReadWavHeader(in, error);
        if (!info) {
            Log::Error("Audio clip \"" + std::string(path) + ".wav\" is damaged: " + error);
            return nullptr;
        }
        return std::make_shared<AudioClip>(name, info->length, info->channels, info->frequency, wav);
    }
    nlohmann::json j;
    switch (Resources::TryLoadJson(path, j)) {
        case ResourceStatus::Missing: Log::Warning("Audio clip \"" + std::string(path) + "\" was not found."); return nullptr;
        case ResourceStatus::Damaged:
        case ResourceStatus::Refused: return nullptr;
        case ResourceStatus::Loaded: break;
    }
    std::string error;
    auto clip = FromJson(j, name, error);
    if (!clip) Log::Error("Audio clip \"" + std::string(path) + ".json\" is damaged: " + error);
    return clip;
}

}  // namespace Engine
