#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "framework/analytics/AnalyticsManager.h"
#include "game/progression/MetaAnalytics.h"

// The figures attached to a car's progression events, in this order.
inline const std::vector<std::string>& CarEventFigures() {
    static const std::vector<std::string> figures = {
        MetaAnalytics::GrindsParam,      MetaAnalytics::UnitsUnlockedParam, MetaAnalytics::UnitsAbleParam,
        MetaAnalytics::GemsSpentParam,   MetaAnalytics::GoldSpentParam,     MetaAnalytics::GemsCurrentParam,
        MetaAnalytics::GoldCurrentParam, MetaAnalytics::RealTimeParam,      MetaAnalytics::GameTimeParam};
    return figures;
}
// The short set: the ability level-up and the car level-up.
inline const std::vector<std::string>& ShortEventFigures() {
    static const std::vector<std::string> figures = {MetaAnalytics::GrindsParam, MetaAnalytics::RealTimeParam,
                                                     MetaAnalytics::GameTimeParam};
    return figures;
}
// The last part of a progression step's design event: the word and the reached value in at
// least three digits ("Level" and 3 give "Level003").
inline std::string StepEventPart(std::string_view word, int value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return std::string(word) + (value < 0 ? "-" : "") + digits;
}
