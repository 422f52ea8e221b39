/*
 * Maps analytics events onto the engine's analytics service, as custom events or, for purchases,
 * as transactions. Initialize has to run first: it makes sure that a service exists, which the
 * event methods use without a check, and it stores the settings from which the user events take
 * their version data. Level-ups take a detour through EventDesign. The log service turns each call
 * into one line for its sink.
 */
#include "framework/analytics/EngineAnalyticsProvider.h"

#include "framework/analytics/DebugProvider.h"

namespace VL::Analytics {

using namespace ProviderTexts;

void EngineAnalyticsLogService::SetUserId(const std::string& userId) { m_sink("UserId " + userId); }
void EngineAnalyticsLogService::SetEnabled(bool enabled) {
    m_sink(std::string("Enabled ") + (enabled ? "True" : "False"));
}
void EngineAnalyticsLogService::FlushEvents() { m_sink("Flush"); }
void EngineAnalyticsLogService::CustomEvent(const std::string& name, DataPtr data) {
    m_sink("CustomEvent " + name + DebugProvider::DataText(data));
}
void EngineAnalyticsLogService::Transaction(const std::string& productId, const PurchaseSystem::Decimal& amount,
                                            const std::string& currency, const std::optional<std::string>& receipt,
                                            const std::optional<std::string>& /*signature*/, bool usingIAPService) {
    // Only the presence of a receipt shows in the line, not its content: with a receipt and the
    // store flag set, the line ends in " with receipt from the store".
    m_sink("Transaction " + productId + " " + amount.ToString() + " " + currency + (receipt ? " with receipt" : "") +
           (usingIAPService ? " from the store" : ""));
}

bool EngineAnalyticsProvider::Initialize(const AnalyticsSettings& s) {
    // Created before the target is checked, because the refusal branch needs a service as well.
    // One that was set beforehand is kept.
    if (!service) service = std::make_shared<EngineAnalyticsLogService>();
    if (!TargetFor(s).Allowed) {
        service->SetUserId(InvalidUserID);
        service->SetEnabled(false);
        return false;
    }
    settings = s;
    service->SetUserId(s.userID());
    return true;
}

void EngineAnalyticsProvider::FlushEvents() { service->FlushEvents(); }

void EngineAnalyticsProvider::OnUser() {
    const EventData data = VersionData(settings);
    service->CustomEvent("User", &data);
}

void EngineAnalyticsProvider::OnInstall() {
    const EventData data = VersionData(settings);
    service->CustomEvent("User:Install", &data);
}

void EngineAnalyticsProvider::OnInvolved(const std::string& name) {
    // The null pointer means no data, so the log service writes the name without braces after it.
    service->CustomEvent(name.empty() ? std::string("User:Involved") : "User:Involved:" + name, nullptr);
}

void EngineAnalyticsProvider::OnLevelUp(int32_t level, DataPtr data) {
    // Level 7 becomes the two path elements "LevelUp" and "Level" plus its level text. EventDesign
    // is virtual, so an override in a derived class receives the level-ups too.
    EventDesign({"LevelUp", "Level" + LevelText(level)}, data);
}

void EngineAnalyticsProvider::EventBusiness(const std::string& currency, const PurchaseSystem::Decimal& price,
                                            const std::string& /*itemType*/, const std::string& itemId,
                                            const std::string& /*cartType*/, const std::optional<std::string>& receipt,
                                            const std::optional<std::string>& signature) {
    // The item id serves as the product id, and the final true marks every business event as a
    // purchase from the store service. Item type and cart type do not reach the service.
    service->Transaction(itemId, price, currency, receipt, signature, true);
}

void EngineAnalyticsProvider::EventMilestone(AnalyticsMilestone op, const AnalyticsPath& path, DataPtr data) {
    const std::string& prefix = op == AnalyticsMilestone::Started ? m_MilestoneStartedEvent : m_MilestoneBeatenEvent;
    service->CustomEvent(MilestoneName(prefix, path), data);
}

void EngineAnalyticsProvider::EventDesign(const AnalyticsPath& path, DataPtr data) {
    service->CustomEvent(PathName(path), data);
}

}  // namespace VL::Analytics
