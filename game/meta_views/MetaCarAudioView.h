#pragma once
#include <cstdint>

#include "framework/audio_system/AudioSample.h"
#include "game/meta_views/MetaTypedViews.h"

// Plays a sound when the bound car's level rises while it is shown. Binding a car plays
// nothing; a rise of several levels in one change plays the sound once; a level that drops is
// recorded silently.
class MetaCarAudioView : public MetaCarView {
public:
    // The game's level-up sound, also played by the win window's experience cards.
    static constexpr const char* LevelUpSample = "Audio/Samples/NextWave";

    VL::AudioSystem::AudioSamplePtr m_LevelUpSound;

    // The car level last seen; 0 before a car was bound.
    int32_t LastLevel() const { return m_LastLevel; }

protected:
    void OnObjectChanged() override;
    void OnChanged() override;

private:
    int32_t m_LastLevel = 0;
};
