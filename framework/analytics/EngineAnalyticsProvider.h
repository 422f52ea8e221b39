#pragma once
#include <memory>
#include <optional>
#include <string>

#include "framework/analytics/AnalyticsLog.h"
#include "framework/analytics/AnalyticsProvider.h"

namespace VL::Analytics {

// The calls of the engine's analytics service that its provider makes. Our engine has no such
// service; EngineAnalyticsLogService stands in for it.
class IEngineAnalyticsService {
public:
    virtual ~IEngineAnalyticsService() = default;
    virtual void SetUserId(const std::string& userId) = 0;
    // Off: the service sends nothing more.
    virtual void SetEnabled(bool enabled) = 0;
    virtual void FlushEvents() = 0;
    // A custom event with its data (none: without data).
    virtual void CustomEvent(const std::string& name, DataPtr data) = 0;
    // A store purchase: receipt and signature as the store gave them; `usingIAPService` marks it
    // as coming from the store purchasing service.
    virtual void Transaction(const std::string& productId, const PurchaseSystem::Decimal& amount,
                             const std::string& currency, const std::optional<std::string>& receipt,
                             const std::optional<std::string>& signature, bool usingIAPService) = 0;
};

// Writes each call as one line, by default appended to "analytics-engine.log" in the data
// folder. Receipts and signatures are not written.
class EngineAnalyticsLogService final : public IEngineAnalyticsService {
public:
    static constexpr const char* FileName = "analytics-engine.log";
    explicit EngineAnalyticsLogService(AnalyticsLineSink sink = DataFolderLog(FileName)) : m_sink(std::move(sink)) {}

    void SetUserId(const std::string& userId) override;
    void SetEnabled(bool enabled) override;
    void FlushEvents() override;
    void CustomEvent(const std::string& name, DataPtr data) override;
    void Transaction(const std::string& productId, const PurchaseSystem::Decimal& amount, const std::string& currency,
                     const std::optional<std::string>& receipt, const std::optional<std::string>& signature,
                     bool usingIAPService) override;

private:
    AnalyticsLineSink m_sink;
};

// The engine-analytics mapping: custom events named as the debug log names them, with the
// version data for the user events, and store transactions. A refused provider also switches
// the engine's analytics off and clears its user id.
class EngineAnalyticsProvider : public AnalyticsProvider {
public:
    static constexpr const char* InvalidUserID = "00000000000000000000000000000000";

    std::string m_MilestoneStartedEvent = "MilestoneStarted";
    std::string m_MilestoneBeatenEvent = "MilestoneBeaten";

    // The service; when none is set at start-up, an EngineAnalyticsLogService over the data folder.
    std::shared_ptr<IEngineAnalyticsService> service;

    bool Initialize(const AnalyticsSettings& settings) override;
    void FlushEvents() override;
    void OnUser() override;
    void OnInstall() override;
    void OnInvolved(const std::string& name) override;
    void OnLevelUp(int32_t level, DataPtr data) override;
    void EventBusiness(const std::string& currency, const PurchaseSystem::Decimal& price,
                       const std::string& itemType, const std::string& itemId, const std::string& cartType,
                       const std::optional<std::string>& receipt,
                       const std::optional<std::string>& signature) override;
    void EventMilestone(AnalyticsMilestone op, const AnalyticsPath& path, DataPtr data) override;
    void EventDesign(const AnalyticsPath& path, DataPtr data) override;

private:
    AnalyticsSettings settings;
};

}  // namespace VL::Analytics
