/*
 * Passes on whatever the chosen source returns: the fallback stands in for a missing source, not
 * for an unknown parameter number or level.
 */
#include "game/combat/AbilityParams.h"

#include "game/progression/MetaAbility.h"

float AbilityParam(const MetaAbilityData* ability, int32_t paramNumber, int32_t level, float fallback) {
    if (ability && ability->parameters) return MetaAbility::ParamAt(*ability->parameters, paramNumber, level);
    if (!ability || !ability->record) return fallback;
    return ability->record->GetParam(paramNumber, level);
}
