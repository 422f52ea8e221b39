/*
 * Builds the shared texts and version data that providers put into their calls, using only the
 * arguments given and keeping no state.
 */
#include "framework/analytics/AnalyticsProvider.h"

#include <fmt/format.h>

namespace VL::Analytics::ProviderTexts {

// Negative levels skip the padding, because the width would count the minus sign and turn -5 into
// "-05".
std::string LevelText(int32_t level) { return level < 0 ? std::to_string(level) : fmt::format("{:03}", level); }

std::string PathName(const AnalyticsPath& path) {
    if (path.empty()) return {};
    std::string name = path.front();
    // {"A", "", "B"} gives "A:B", with no doubled separator, while {"", "B"} gives ":B".
    for (std::size_t i = 1; i < path.size(); ++i)
        if (!path[i].empty()) name += ':' + path[i];
    return name;
}

std::string MilestoneName(const std::string& prefix, const AnalyticsPath& path) {
    std::string name = prefix;
    for (const std::string& element : path)
        if (!element.empty()) name += ':' + element;
    return name;
}

const char* StatusWord(AnalyticsProgression op) {
    switch (op) {
        case AnalyticsProgression::Start: return "start";
        case AnalyticsProgression::Complete: return "complete";
        case AnalyticsProgression::Fail: return "fail";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

EventData VersionData(const AnalyticsSettings& settings) {
    return EventData{{"Valid", true}, {"Version", settings.appVersion()}, {"VersionXY", settings.appVersionXY()}};
}

}  // namespace VL::Analytics::ProviderTexts
