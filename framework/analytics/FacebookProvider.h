#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/analytics/AnalyticsLog.h"
#include "framework/analytics/AppEventProvider.h"

namespace VL::Analytics {

// The calls of the social-network service that its provider makes. The service's library is
// not part of the game; SocialNetworkLogService stands in for it.
class ISocialNetworkService {
public:
    virtual ~ISocialNetworkService() = default;
    virtual bool IsInitialized() const = 0;
    // Starts the service; `onInit` runs once it is ready, possibly on another thread.
    virtual void Init(std::function<void()> onInit) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum, const EventData& parameters) = 0;
    virtual void LogPurchase(float amount, const std::string& currency, const EventData& parameters) = 0;
};

// Writes each call as one line, by default appended to "analytics-socialnetwork.log" in the
// data folder; it is ready at once.
class SocialNetworkLogService final : public ISocialNetworkService {
public:
    static constexpr const char* FileName = "analytics-socialnetwork.log";
    explicit SocialNetworkLogService(AnalyticsLineSink sink = DataFolderLog(FileName)) : m_sink(std::move(sink)) {}
    bool IsInitialized() const override { return true; }
    void Init(std::function<void()> onInit) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum, const EventData& parameters) override;
    void LogPurchase(float amount, const std::string& currency, const EventData& parameters) override;

private:
    AnalyticsLineSink m_sink;
};

// Queues the calls to the social-network service until it is ready: the first call made before
// then starts the service, later ones do not start it again, and once it is ready the queued
// calls run in their order. The service's ready signal is handed to the main thread first. The
// queue keeps at most MaxQueuedCalls calls; when full, the oldest is dropped with a warning.
// Main thread.
class FacebookWrapper {
public:
    static constexpr std::size_t MaxQueuedCalls = 256;
    static constexpr const char* QueueFullWarning =
        "The social-network service is not ready and its queue is full: the oldest call is dropped";

    // The service; a SocialNetworkLogService when none was set.
    static void SetService(std::shared_ptr<ISocialNetworkService> service);
    static ISocialNetworkService& Service();

    static void ActivateApp();
    static void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum, const EventData& parameters);
    static void LogPurchase(float logPurchase, const std::string& currency, const EventData& parameters);

    // False when the service is ready; otherwise starts it (once) and gives true.
    static bool NeedDispatch();
    static void Dispatch(std::function<void()> call);
    static void Initialize();
    // Runs the queued calls in order, empties the queue and clears `initializing`.
    static void OnInit();
    static std::size_t QueuedCount() { return m_DispatchQueue.size(); }
    // Forgets the service, the queue and the flag.
    static void ResetForTests();

private:
    static inline std::deque<std::function<void()>> m_DispatchQueue;
    static inline bool initializing = false;
    static inline std::shared_ptr<ISocialNetworkService> service;
};

// The social-network mapping: app events named in lower case with "path_N" parameters, the
// tutorial-completion and level events of the service, purchases.
class FacebookProvider : public AppEventProvider {
public:
    bool Initialize(const AnalyticsSettings& settings) override;
    void OnApplicationPause(bool paused) override;
    void OnUser() override;
    void OnInstall() override;
    void OnInvolved(const std::string& name) override;
    void OnLevelUp(int32_t level, DataPtr data) override;
    void EventBusiness(const std::string& currency, const PurchaseSystem::Decimal& price,
                       const std::string& itemType, const std::string& itemId, const std::string& cartType,
                       const std::optional<std::string>& receipt,
                       const std::optional<std::string>& signature) override;
    void EventProgression(AnalyticsProgression op, const AnalyticsPath& path, std::optional<int32_t> score) override;
    void EventMilestone(AnalyticsMilestone op, const AnalyticsPath& path, DataPtr data) override;
    void EventDesign(const AnalyticsPath& path, DataPtr data) override;
};

}  // namespace VL::Analytics
