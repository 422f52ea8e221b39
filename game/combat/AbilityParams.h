#pragma once
#include <cstdint>

#include "game/battle/BattleMetaData.h"

// Parameter `paramNumber` of an ability copy at `level`, read from the copy's own parameters
// when it has them, else from its progression record; `fallback` without a copy or a record.
float AbilityParam(const MetaAbilityData* ability, int32_t paramNumber, int32_t level, float fallback);
