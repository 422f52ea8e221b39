/*
 * Builds the parameter lists of progression, milestone and design events from the event's own
 * entries and the elements of its path. The path is set last, so on an equal key its element
 * replaces the entry already there.
 */
#include "framework/analytics/AppEventProvider.h"

namespace VL::Analytics {

namespace {

// Sets keys[i - skip] = path[i] for each path element from `skip` on that has a key.
void AddPath(EventData& parameters, const AnalyticsPath& path, const std::vector<std::string>& keys,
             std::size_t skip) {
    // With skip 1 and four keys, path[1] to path[4] take keys[0] to keys[3]; a path no longer than
    // skip adds nothing.
    for (std::size_t i = skip; i < path.size() && i - skip < keys.size(); ++i) parameters.Set(keys[i - skip], path[i]);
}

}  // namespace

EventData AppEventProvider::ProgressionParameters(AnalyticsProgression op, const AnalyticsPath& path,
                                                  std::optional<int32_t> score) const {
    EventData parameters{{"status", std::string(ProviderTexts::StatusWord(op))}};
    // Tests whether a score is present, not its value, so a score of 0 is still added.
    if (score) parameters.Set(m_ProgressionScore, *score);
    AddPath(parameters, path, m_ProgressionPath, 0);
    return parameters;
}

EventData AppEventProvider::MilestoneParameters(const AnalyticsPath& path, DataPtr data) const {
    EventData parameters = data ? *data : EventData{};
    AddPath(parameters, path, m_MilestonePath, 0);
    return parameters;
}

EventData AppEventProvider::DesignParameters(const AnalyticsPath& path, DataPtr data) const {
    EventData parameters = data ? *data : EventData{};
    AddPath(parameters, path, m_DesignPath, 1);
    return parameters;
}

}  // namespace VL::Analytics
