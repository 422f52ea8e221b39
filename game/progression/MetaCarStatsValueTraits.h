#pragma once
#include <string>
#include <vector>

#include "framework/meta_system/MetaTraits.h"
#include "game/progression/MetaCarStatsValue.h"

namespace VL::MetaSystem {

// A stat vector in assets: an array of exactly fourteen numbers in CarStat order (Health
// first). A shorter or a longer one is refused, so that a column lost or shifted by mistake
// does not go unnoticed; a vector left out of an asset altogether stays all zero.
template <>
struct MetaTraits<MetaCarStatsValue> {
    static const MetaType& Type() { return MetaTraits<std::vector<float>>::Type(); }
    static MetaValue ToValue(const MetaCarStatsValue& value) {
        std::vector<float> fields(MetaCarStatsValue::StatsCount);
        for (int32_t i = 0; i < MetaCarStatsValue::StatsCount; ++i) fields[static_cast<std::size_t>(i)] = value[i];
        return MetaTraits<std::vector<float>>::ToValue(fields);
    }
    static MetaCarStatsValue FromValue(const MetaValue& value) {
        const std::vector<float> fields = MetaTraits<std::vector<float>>::FromValue(value);
        if (fields.size() != static_cast<std::size_t>(MetaCarStatsValue::StatsCount))
            throw MetaError("a stat vector holds " + std::to_string(MetaCarStatsValue::StatsCount) + " values, not " +
                            std::to_string(fields.size()));
        MetaCarStatsValue result;
        for (std::size_t i = 0; i < fields.size(); ++i) result.Set(static_cast<int32_t>(i), fields[i]);
        return result;
    }
    static bool Same(const MetaCarStatsValue& a, const MetaCarStatsValue& b) { return a == b; }
};

}  // namespace VL::MetaSystem
