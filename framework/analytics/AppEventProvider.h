#pragma once
#include <optional>
#include <string>
#include <vector>

#include "framework/analytics/AnalyticsProvider.h"

namespace VL::Analytics {

// What the social-network and the app-analytics providers share: app events named in lower
// case, with the event's path as "path_N" parameters (at most as many as the key lists name).
// The names and key lists are defaults that a build's data may override.
class AppEventProvider : public AnalyticsProvider {
public:
    std::string m_MilestoneStartedEvent = "milestone_started";
    std::string m_MilestoneBeatenEvent = "milestone_beaten";
    std::string m_ProgressionScore = "score";
    std::vector<std::string> m_ProgressionPath{"path_1", "path_2", "path_3", "path_4", "path_5"};
    std::vector<std::string> m_MilestonePath{"path_1", "path_2", "path_3", "path_4", "path_5"};
    std::vector<std::string> m_DesignPath{"path_1", "path_2", "path_3", "path_4"};

protected:
    // The event name of a progression.
    static constexpr const char* ProgressionEvent = "progression";

    // "status" = the status word, then the score when given, then the path elements.
    EventData ProgressionParameters(AnalyticsProgression op, const AnalyticsPath& path,
                                    std::optional<int32_t> score) const;
    // A copy of `data` (none gives an empty one) plus the path elements.
    EventData MilestoneParameters(const AnalyticsPath& path, DataPtr data) const;
    // A copy of `data` plus the second to fifth path elements; the first names the event.
    EventData DesignParameters(const AnalyticsPath& path, DataPtr data) const;

    // The settings received at an accepted start-up; none before.
    std::optional<AnalyticsSettings> settings;
};

}  // namespace VL::Analytics
