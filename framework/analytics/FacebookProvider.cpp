/*
 * Maps analytics events onto app events and purchases of a social-network service, and holds calls
 * back while that service is not ready. The provider builds names and parameters; FacebookWrapper
 * packs each call into a closure and gives it to Dispatch, which runs or queues it. A call that
 * finds the service not ready starts it, and the ready signal leads to OnInit, which runs the
 * queue. Queue, flag and service are static and have no lock, so all providers share them on the
 * main thread.
 */
#include "framework/analytics/FacebookProvider.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "framework/analytics/DebugProvider.h"

namespace VL::Analytics {

void SocialNetworkLogService::Init(std::function<void()> onInit) {
    // There is nothing to wait for, so the callback runs before Init returns; an empty one is
    // skipped, as calling it would throw.
    if (onInit) onInit();
}
void SocialNetworkLogService::ActivateApp() { m_sink("ActivateApp"); }
void SocialNetworkLogService::LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                                          const EventData& parameters) {
    // The parameters are a reference and so never absent: an event without any still ends in "{}".
    m_sink("AppEvent " + logEvent + (valueToSum ? fmt::format(" {}", *valueToSum) : std::string()) +
           DebugProvider::DataText(&parameters));
}
void SocialNetworkLogService::LogPurchase(float amount, const std::string& currency, const EventData& parameters) {
    m_sink(fmt::format("Purchase {} {}", amount, currency) + DebugProvider::DataText(&parameters));
}

void FacebookWrapper::SetService(std::shared_ptr<ISocialNetworkService> s) { service = std::move(s); }

ISocialNetworkService& FacebookWrapper::Service() {
    if (!service) service = std::make_shared<SocialNetworkLogService>();
    return *service;
}

void FacebookWrapper::ActivateApp() {
    Dispatch([] { Service().ActivateApp(); });
}

void FacebookWrapper::LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                                  const EventData& parameters) {
    // The closure captures copies, because it may run long after the caller's arguments are gone.
    // Service() is looked up when the closure runs, not when it is queued.
    Dispatch([logEvent, valueToSum, parameters] { Service().LogAppEvent(logEvent, valueToSum, parameters); });
}

void FacebookWrapper::LogPurchase(float logPurchase, const std::string& currency, const EventData& parameters) {
    Dispatch([logPurchase, currency, parameters] { Service().LogPurchase(logPurchase, currency, parameters); });
}

bool FacebookWrapper::NeedDispatch() {
    if (Service().IsInitialized()) return false;
    // The result reflects the state before this call: the call that starts the service is queued
    // even if the service becomes ready during Initialize.
    Initialize();
    return true;
}

void FacebookWrapper::Dispatch(std::function<void()> call) {
    if (!NeedDispatch()) {
        call();
        return;
    }
    // Checking before the push keeps the size within the limit: with 256 calls waiting, the oldest
    // goes, the new one joins at the end and the size is 256 again.
    if (m_DispatchQueue.size() >= MaxQueuedCalls) {
        m_DispatchQueue.pop_front();
        Engine::Log::Warning(QueueFullWarning);
    }
    m_DispatchQueue.push_back(std::move(call));
}

void FacebookWrapper::Initialize() {
    if (Service().IsInitialized() || initializing) return;
    // Covers the time in which the service is starting but IsInitialized is still false; without
    // the flag, each further queued call would run Init again.
    initializing = true;
    // The service may signal from a thread of its own: the queued calls run on the main thread.
    Service().Init([] { Engine::MainThreadQueue::Post([] { OnInit(); }); });
}

void FacebookWrapper::OnInit() {
    // The calls run from a local queue, so one that dispatches again appends to the emptied
    // member. Appending to the deque being looped over would invalidate its iterators.
    std::deque<std::function<void()>> queue;
    queue.swap(m_DispatchQueue);
    for (auto& call : queue) call();
    // Cleared after the loop, so that a call dispatched from inside it cannot start the service a
    // second time.
    initializing = false;
}

void FacebookWrapper::ResetForTests() {
    m_DispatchQueue.clear();
    initializing = false;
    service.reset();
}

bool FacebookProvider::Initialize(const AnalyticsSettings& s) {
    if (!TargetFor(s).Allowed) return false;
    settings = s;
    // Goes through Dispatch, so this call also starts a service that is not ready yet.
    FacebookWrapper::ActivateApp();
    return true;
}

void FacebookProvider::OnApplicationPause(bool paused) {
    // A resume counts as a new activation, but only after an accepted Initialize, since settings
    // is empty until then.
    if (!paused && settings) FacebookWrapper::ActivateApp();
}

void FacebookProvider::OnUser() {
    // Dereferences settings, so an accepted Initialize must come first; the same holds for
    // OnInstall.
    FacebookWrapper::LogAppEvent("user", std::nullopt, ProviderTexts::VersionData(*settings));
}

void FacebookProvider::OnInstall() {
    FacebookWrapper::LogAppEvent("user_install", std::nullopt, ProviderTexts::VersionData(*settings));
}

void FacebookProvider::OnInvolved(const std::string& name) {
    if (name.empty()) {
        FacebookWrapper::LogAppEvent("user_involved", std::nullopt, {});
        FacebookWrapper::LogAppEvent("fb_mobile_tutorial_completion", std::nullopt, {});
    } else {
        // One call sends two events: "intro" gives "user_involved_intro" and the tutorial event
        // with "intro" as its content id.
        FacebookWrapper::LogAppEvent("user_involved_" + name, std::nullopt, {});
        FacebookWrapper::LogAppEvent("fb_mobile_tutorial_completion", std::nullopt, EventData{{"fb_content_id", name}});
    }
}

void FacebookProvider::OnLevelUp(int32_t level, DataPtr data) {
    EventData parameters = data ? *data : EventData{};
    // Set on the copy after the caller's entries, so the level replaces an "fb_level" already
    // among them.
    parameters.Set("fb_level", ProviderTexts::LevelText(level));
    FacebookWrapper::LogAppEvent("fb_mobile_level_achieved", std::nullopt, parameters);
}

void FacebookProvider::EventBusiness(const std::string& currency, const PurchaseSystem::Decimal& price,
                                     const std::string& itemType, const std::string& itemId, const std::string& cartType,
                                     const std::optional<std::string>& /*receipt*/,
                                     const std::optional<std::string>& /*signature*/) {
    // The service takes a float, so the decimal price is narrowed to about seven significant
    // digits.
    FacebookWrapper::LogPurchase(static_cast<float>(price.ToDouble()), currency,
                                 EventData{{"fb_content_id", itemId}, {"fb_content_type", itemType}, {"cart_type", cartType}});
}

void FacebookProvider::EventProgression(AnalyticsProgression op, const AnalyticsPath& path,
                                        std::optional<int32_t> score) {
    FacebookWrapper::LogAppEvent(ProgressionEvent, std::nullopt, ProgressionParameters(op, path, score));
}

void FacebookProvider::EventMilestone(AnalyticsMilestone op, const AnalyticsPath& path, DataPtr data) {
    const std::string* name = op == AnalyticsMilestone::Started  ? &m_MilestoneStartedEvent
                              : op == AnalyticsMilestone::Beaten ? &m_MilestoneBeatenEvent
                                                                 : nullptr;
    // A value outside the enumeration has no event name and sends nothing.
    if (!name) return;
    FacebookWrapper::LogAppEvent(*name, std::nullopt, MilestoneParameters(path, data));
}

void FacebookProvider::EventDesign(const AnalyticsPath& path, DataPtr data) {
    // front() needs at least one element. With the default keys, the path "shop", "open" sends the
    // event "shop" with path_1 set to "open".
    if (path.empty()) return;
    FacebookWrapper::LogAppEvent(path.front(), std::nullopt, DesignParameters(path, data));
}

}  // namespace VL::Analytics
