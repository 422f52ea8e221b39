/*
 * Reads sample assets from JSON and makes the random choices for each playback. Load first looks
 * for a living copy in its cache, then reads the resource and hands the parsed JSON to FromJson,
 * which checks each known key and stops at the first bad one. Keys that are absent keep the
 * defaults of the class.
 */
#include "framework/audio_system/AudioSample.h"

#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "framework/utils/Rand.h"

namespace VL::AudioSystem {

float AudioSample::PickPitch() const {
    const float u = Utils::Rand::uniform();
    // With the default range 0.95 to 1.05, a draw of 0.25 gives 0.95 + 0.1 * 0.25 = 0.975.
    return m_MinPitch + (m_MaxPitch - m_MinPitch) * u;
}

AudioClipPtr AudioSample::PickClip() const {
    AudioClipPtr picked;
    float smallest = 0.0f;
    for (const AudioClipPtr& clip : m_Sources) {
        if (!clip) continue;
        const float key = Utils::Rand::uniform();
        // The first present clip is taken whatever its key, as smallest holds no real key yet.
        // Keys 0.7, 0.2 and 0.5 pick the second clip; the strict comparison lets the earlier clip
        // win a tie.
        if (!picked || key < smallest) {
            picked = clip;
            smallest = key;
        }
    }
    return picked;
}

std::shared_ptr<AudioSample> AudioSample::FromJson(const nlohmann::json& json, std::string& error) {
    // The comma operator stores the message and then returns the value on its right; the checks
    // below use the same form.
    if (!json.is_object()) return error = "a sample must be a JSON object", nullptr;
    auto sample = std::make_shared<AudioSample>();
    auto flag = [&](const char* key, bool& out) {
        auto it = json.find(key);
        if (it == json.end()) return true;
        if (!it->is_boolean()) return error = std::string("\"") + key + "\" must be true or false", false;
        out = it->get<bool>();
        return true;
    };
    auto number = [&](const char* key, float max, float& out) {
        auto it = json.find(key);
        if (it == json.end()) return true;
        // A value that is not a number becomes -1, so the range check below rejects it with the
        // same message.
        const double value = it->is_number() ? it->get<double>() : -1.0;
        if (!std::isfinite(value) || value < 0.0 || value > max)
            return error = std::string("\"") + key + "\" must be a number from 0 to " + std::to_string(int(max)), false;
        out = static_cast<float>(value);
        return true;
    };
    constexpr float MaxPitch = 100.0f;
    // The chain stops at the first failure, so error keeps that key's message. The two pitches are
    // not compared with each other: PickPitch also works when the minimum is the larger.
    if (!flag("mute", sample->m_Mute) || !flag("loop", sample->m_Loop) || !number("volume", 1.0f, sample->m_Volume) ||
        !number("minPitch", MaxPitch, sample->m_MinPitch) || !number("maxPitch", MaxPitch, sample->m_MaxPitch))
        return nullptr;
    if (auto it = json.find("sources"); it != json.end()) {
        if (!it->is_array()) return error = "\"sources\" must be a list of clip paths", nullptr;
        for (const nlohmann::json& entry : *it) {
            if (entry.is_null()) {
                sample->m_Sources.push_back(nullptr);
            } else if (entry.is_string()) {
                sample->m_Sources.push_back(Engine::AudioClip::Load(entry.get<std::string>()));
            } else {
                return error = "every entry of \"sources\" must be a clip path or null", nullptr;
            }
        }
    }
    return sample;
}

std::shared_ptr<const AudioSample> AudioSample::Load(std::string_view path) {
    // Main thread only, like every other use of the audio system.
    static std::map<std::string, std::weak_ptr<const AudioSample>, std::less<>> loaded;
    // The cache holds weak pointers and does not keep samples alive. An expired entry falls
    // through to a fresh load, which overwrites it.
    if (auto it = loaded.find(path); it != loaded.end())
        if (auto sample = it->second.lock()) return sample;
    nlohmann::json json;
    switch (Engine::Resources::TryLoadJson(path, json)) {
        case Engine::ResourceStatus::Missing:
            Engine::Log::Warning("Audio sample \"" + std::string(path) + "\" was not found.");
            return nullptr;
        case Engine::ResourceStatus::Damaged:
        case Engine::ResourceStatus::Refused: return nullptr;
        case Engine::ResourceStatus::Loaded: break;
    }
    std::string error;
    std::shared_ptr<const AudioSample> sample = FromJson(json, error);
    if (!sample) {
        Engine::Log::Error("Audio sample \"" + std::string(path) + ".json\" is damaged: " + error);
        return nullptr;
    }
    // Reached only after a successful load, so a missing or damaged asset is read again on the
    // next call.
    loaded[std::string(path)] = sample;
    return sample;
}

}  // namespace VL::AudioSystem
