/*
 * Registers itself on waking; on destruction clears only its own registration.
 */
#include "game/battle/BattleAudioService.h"

void BattleAudioService::Awake() { BattleServices::SetAudio(this); }

void BattleAudioService::OnDestroy() {
    if (BattleServices::Audio() == this) BattleServices::SetAudio(nullptr);
}
