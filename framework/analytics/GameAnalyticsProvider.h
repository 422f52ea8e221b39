#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/analytics/AnalyticsLog.h"
#include "framework/analytics/AnalyticsProvider.h"

namespace VL::Analytics {

enum class GAResourceFlow { Source, Sink };
enum class GAProgressionStatus { Start, Complete, Fail };

// The calls of the game-analytics service that its provider makes. The service's own library
// is not part of the game; GameAnalyticsLogService stands in for it.
class IGameAnalyticsService {
public:
    virtual ~IGameAnalyticsService() = default;
    // Replaces the configured platforms by `platform` with its keys and build text.
    virtual void Configure(const std::string& platform, const std::string& gameKey, const std::string& secretKey,
                           const std::string& build) = 0;
    virtual void SetCustomUserId(const std::string& userId) = 0;
    // Custom dimension 1 or 2.
    virtual void SetCustomDimension(int index, const std::string& value) = 0;
    virtual void DesignEvent(const std::string& name, std::optional<double> value) = 0;
    // `amount` in minor currency units; receipt and signature given together or not at all.
    virtual void BusinessEvent(const std::string& currency, int32_t amount, const std::string& itemType,
                               const std::string& itemId, const std::string& cartType,
                               const std::optional<std::string>& receipt, const std::optional<std::string>& signature) = 0;
    virtual void ResourceEvent(GAResourceFlow flow, const std::string& resource, float amount,
                               const std::string& itemType, const std::string& itemId) = 0;
    // Missing path elements are none.
    virtual void ProgressionEvent(GAProgressionStatus status, const std::optional<std::string>& p1,
                                  const std::optional<std::string>& p2, const std::optional<std::string>& p3,
                                  std::optional<int32_t> score) = 0;
};

// Writes each call it would make to the service as one line, by default appended to a file in
// the data folder ("analytics-gameanalytics.log"), so that a run shows what would be sent. Keys
// are never written.
class GameAnalyticsLogService final : public IGameAnalyticsService {
public:
    static constexpr const char* FileName = "analytics-gameanalytics.log";
    explicit GameAnalyticsLogService(AnalyticsLineSink sink = DataFolderLog(FileName)) : m_sink(std::move(sink)) {}

    // The line of each call, as the log file and the recording fake of the tests write it.
    static std::string DesignLine(const std::string& name, std::optional<double> value);
    static std::string BusinessLine(const std::string& currency, int32_t amount, const std::string& itemType,
                                    const std::string& itemId, const std::string& cartType, bool withReceipt);
    static std::string ResourceLine(GAResourceFlow flow, const std::string& resource, float amount,
                                    const std::string& itemType, const std::string& itemId);
    static std::string ProgressionLine(GAProgressionStatus status, const std::optional<std::string>& p1,
                                       const std::optional<std::string>& p2, const std::optional<std::string>& p3,
                                       std::optional<int32_t> score);

    void Configure(const std::string& platform, const std::string& gameKey, const std::string& secretKey,
                   const std::string& build) override;
    void SetCustomUserId(const std::string& userId) override;
    void SetCustomDimension(int index, const std::string& value) override;
    void DesignEvent(const std::string& name, std::optional<double> value) override;
    void BusinessEvent(const std::string& currency, int32_t amount, const std::string& itemType,
                       const std::string& itemId, const std::string& cartType, const std::optional<std::string>& receipt,
                       const std::optional<std::string>& signature) override;
    void ResourceEvent(GAResourceFlow flow, const std::string& resource, float amount, const std::string& itemType,
                       const std::string& itemId) override;
    void ProgressionEvent(GAProgressionStatus status, const std::optional<std::string>& p1,
                          const std::optional<std::string>& p2, const std::optional<std::string>& p3,
                          std::optional<int32_t> score) override;

private:
    AnalyticsLineSink m_sink;
};

// The game-analytics mapping: dimensions for the user and version, design events split into one
// event per numeric data entry, business events in minor units (price × 100, rounded), resource
// and progression events.
class GameAnalyticsProvider : public AnalyticsProvider {
public:
    // The service's keys for one kind of build; set with the build's data, empty by default.
    struct GATarget {
        std::string GAGameKey;
        std::string GASecretKey;
    };
    GATarget productionKeys;
    GATarget developmentKeys;

    std::string m_MilestoneStartedEvent = "MilestoneStarted";
    std::string m_MilestoneBeatenEvent = "MilestoneBeaten";

    // The service; when none is set at start-up, a GameAnalyticsLogService over the data folder.
    std::shared_ptr<IGameAnalyticsService> service;

    // price × 100, exact, rounded half up when the price has more than two decimals (0.99
    // gives 99, 0.995 gives 100), and at most the largest 32-bit amount.
    static int32_t MinorUnits(const PurchaseSystem::Decimal& price);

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
