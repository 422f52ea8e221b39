#pragma once
#include <string>

#include "game/battle/BattleServices.h"

// The battle's sounds through the program's audio manager: a SoundSample holds a
// VL::AudioSystem::AudioSample, and every handle wraps the manager's AudioHandle. The arena
// registers one with BattleServices::SetAudio.
class AudioManagerBattleAudio : public IBattleAudio {
public:
    bool IsInitialized() const override;
    SoundHandlePtr Play(const SoundSample& sample) override;
    // The sample asset at the path (AudioSample::Load); null when it is missing or damaged.
    SoundSample LoadSample(const std::string& path) override;
};
