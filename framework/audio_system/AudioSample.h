#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"

namespace VL::AudioSystem {

using AudioClipPtr = std::shared_ptr<const Engine::AudioClip>;

// A sound asset: one or more clips to pick from, a pitch range, a volume and two switches.
// Every pick draws from the program-wide random source Rand, so code that depends on the order
// of Rand draws sees these draws too.
class AudioSample {
public:
    // A muted sample is never played.
    bool m_Mute = false;
    // Whether a sound of this sample played with a handle loops; fire-and-forget sounds and music
    // ignore it.
    bool m_Loop = false;
    // Volume of a sound slot playing the sample.
    float m_Volume = 1.0f;
    float m_MinPitch = 0.95f;
    float m_MaxPitch = 1.05f;
    // The variants, in order; entries may be missing (null).
    std::vector<AudioClipPtr> m_Sources;

    bool IsMuted() const { return m_Mute; }
    bool IsLooped() const { return m_Loop; }
    float Volume() const { return m_Volume; }

    // m_MinPitch + (m_MaxPitch - m_MinPitch) * u with one draw u of Rand::uniform.
    float PickPitch() const;
    // Every present clip, in list order, draws one key from Rand::uniform; the smallest key wins
    // and a tie goes to the earlier clip. Null, without drawing, when no clip is present.
    AudioClipPtr PickClip() const;

    // The sample asset at a Resources path without extension ("Audio/Samples/Click"), JSON:
    //   { "mute": false, "loop": false, "volume": 1, "minPitch": 0.95, "maxPitch": 1.05,
    //     "sources": ["Audio/Click1", null, "Audio/Click2"] }
    // Every key is optional; a source is a clip path (AudioClip::Load) or null. A clip that cannot
    // be loaded is a missing entry. Loading a path again while the first sample is still held gives
    // that same sample, so two users of one asset share it. A missing asset is a logged warning and
    // null; a damaged one (wrong types, volume outside 0..1, a pitch that is not a finite number
    // of 0 or more) a logged error and null.
    static std::shared_ptr<const AudioSample> Load(std::string_view path);

    // The sample described by `json`; null with the reason in `error` when it is damaged. The
    // clip paths are loaded with AudioClip::Load.
    static std::shared_ptr<AudioSample> FromJson(const nlohmann::json& json, std::string& error);
};

using AudioSamplePtr = std::shared_ptr<const AudioSample>;

}  // namespace VL::AudioSystem
