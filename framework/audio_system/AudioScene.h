#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "framework/audio_system/AudioSample.h"

namespace VL::AudioSystem {

// Says which music a scene wants. While enabled it is registered with the AudioManager; of
// all registered scenes the one of highest priority that has music decides what plays. Two
// scenes should not share a priority (the manager reports it).
class AudioScene : public Engine::Component {
public:
    int32_t Priority() const { return m_Priority; }
    // Set before the scene is enabled: the registry is sorted by the priority given on entry.
    void SetPriority(int32_t priority) { m_Priority = priority; }
    const AudioSamplePtr& Music() const { return m_Music; }
    // May be null: the scene then leaves the music to the scenes below it.
    void SetMusic(AudioSamplePtr music) { m_Music = std::move(music); }

    // By priority, ascending: negative, 0 or positive.
    virtual int32_t CompareTo(const AudioScene& other) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    int32_t m_Priority = 0;
    AudioSamplePtr m_Music;
};

}  // namespace VL::AudioSystem
