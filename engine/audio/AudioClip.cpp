#include "engine/audio/AudioClip.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace Engine {
namespace {
constexpr int32_t MaxChannels = 32;
constexpr int32_t MaxFrequency = 768000;

std::string StemOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::shared_ptr<const AudioClip> FromJson(const nlohmann::json& j, const std::string& name, std::string& error) {
    if (!j.is_object()) return error = "the stand-in must be a JSON object", nullptr;
    auto length = j.find("length");
    if (length == j.end() || !length->is_number()) return error = "\"length\" must be a number", nullptr;
    // An absent key gives the fallback and succeeds; a present one must be stored as an integer,
    // so 2 passes but 2.0 is refused. The range is tested as int64_t, before the cast to int32_t
    // could cut a large value short.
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
    // Tested as a double, before the narrowing to float and before the constructor, which throws
    // on a negative or non-finite length.
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 1e7) return error = "\"length\" is out of range", nullptr;
    return std::make_shared<AudioClip>(name, static_cast<float>(seconds), channels, frequency);
}

std::shared_ptr<const AudioClip> FromFile(const ISoundFile& file, const std::string& name, const std::filesystem::path& path,
                                          std::string& error) {
    // Refusing a frequency below 1 here also protects the division below: 22050 frames at 44100
    // give a length of 0.5 seconds.
    if (file.Channels() < 1 || file.Channels() > MaxChannels || file.Frequency() < 1 || file.Frequency() > MaxFrequency ||
        file.Frames() < 0)
        return error = "it describes no playable sound", nullptr;
    return std::make_shared<AudioClip>(name, static_cast<float>(double(file.Frames()) / file.Frequency()), file.Channels(),
                                       file.Frequency(), path);
}
}  // namespace

AudioClip::AudioClip(std::string name, float length, int32_t channels, int32_t frequency, std::filesystem::path file)
    : m_name(std::move(name)), m_length(length), m_channels(channels), m_frequency(frequency), m_file(std::move(file)) {
    // The message reads m_name because the parameter was already moved from in the initialiser
    // list.
    if (!std::isfinite(length) || length < 0.0f)
        throw std::invalid_argument("audio clip \"" + m_name + "\": the length must be a number of 0 or more");
    if (channels < 1 || frequency < 1)
        throw std::invalid_argument("audio clip \"" + m_name + "\": channels and frequency must be above 0");
}

int64_t AudioClip::Samples() const { return static_cast<int64_t>(std::llround(double(m_length) * m_frequency)); }

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
    if (std::string reason = Resources::CheckPath(path); !reason.empty()) {
        Log::Error("Audio clip \"" + std::string(path) + "\" refused: " + reason);
        return nullptr;
    }
    const std::string name = StemOf(path);
    const std::filesystem::path wav = Resources::Root() / (std::string(path) + ".wav");
    std::error_code ec;
    // An existing .wav decides the result: if it is damaged, Load returns null and does not fall
    // back to the JSON. With the error code, a failed file query counts as no file instead of
    // throwing.
    if (std::filesystem::is_regular_file(wav, ec)) {
        std::string error;
        std::shared_ptr<const AudioClip> clip;
        if (const std::unique_ptr<ISoundFile> file = SoundFiles::Open(wav, error)) clip = FromFile(*file, name, wav, error);
        if (!clip) Log::Error("Audio clip \"" + std::string(path) + ".wav\" is damaged: " + error);
        return clip;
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
