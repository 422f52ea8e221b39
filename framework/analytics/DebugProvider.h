#pragma once
#include <string>

#include "framework/analytics/AnalyticsProvider.h"

namespace VL::Analytics {

// Writes every event as one information line in the log; its lines are the canonical text of
// each event ("LevelUp:Level007{...}", "ResourceSink:Gold{Amount(5), ItemType(Car), ItemId(Tank)}").
class DebugProvider : public AnalyticsProvider {
public:
    std::string m_MilestoneStartedEvent = "MilestoneStarted";
    std::string m_MilestoneBeatenEvent = "MilestoneBeaten";

    // Nothing when `data` is absent; otherwise "{" + key(value) entries with a value, joined by
    // ", ", + "}".
    static std::string DataText(DataPtr data);

    bool Initialize(const AnalyticsSettings& settings) override;
    void OnUser() override;
    void OnInstall() override;
    void OnInvolved(const std::string& name) override;
    void OnLevelUp(int32_t level, DataPtr data) override;
    void EventBusiness(const std::string& currency, const PurchaseSystem::Decimal& price,
                       const std::string& itemType, const std::string& itemId, const std::string& cartType,
                       const std::optional<std::string>& receipt,
                       const std::optional<std::string>& signature) override;
    void EventResource(AnalyticsResource op, const std::string& resource, float amount, const std::string& itemType,
                       const std::string& itemId) override;
    void EventProgression(AnalyticsProgression op, const AnalyticsPath& path, std::optional<int32_t> score) override;
    void EventMilestone(AnalyticsMilestone op, const AnalyticsPath& path, DataPtr data) override;
    void EventDesign(const AnalyticsPath& path, DataPtr data) override;

private:
    AnalyticsSettings settings;
};

}  // namespace VL::Analytics
