#pragma once
#include "game/battle/GameSettingsManager.h"

// The running battle's settings, or null while the settings manager is not initialised or has
// no settings (a load failure, already reported).
inline GameSettingsData* BattleSettings() {
    if (!GameSettingsManager::Initialized()) return nullptr;
    return GameSettingsManager::Instance()->Data();
}
