#pragma once
#include "engine/core/Component.h"
#include "game/battle/AudioManagerBattleAudio.h"

// The arena's sounds: while this component lives, the battle plays its sounds through the
// program's audio manager (BattleServices::Audio), and once it is gone the battle finds no
// audio service.
class BattleAudioService : public Engine::Component, public AudioManagerBattleAudio {
protected:
    void Awake() override;
    void OnDestroy() override;
};
