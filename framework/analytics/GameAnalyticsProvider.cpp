/*
 * Maps the game's analytics calls onto a game-analytics service, and supplies a service that
 * formats each call as one text line. Initialize has to succeed first, because it makes sure there
 * is a service and hands it the keys, build and user id. Level-ups and milestones are rewritten as
 * paths and go through EventDesign, which builds colon-separated names and sends one event per
 * numeric data entry. Purchases, resources and progression go to the service's own calls after
 * their amounts or operations are converted.
 */
#include "framework/analytics/GameAnalyticsProvider.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cmath>

#include <fmt/format.h>


namespace VL::Analytics {

namespace {

const char* FlowName(GAResourceFlow flow) { return flow == GAResourceFlow::Source ? "Source" : "Sink"; }

const char* StatusName(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Start: return "Start";
        case GAProgressionStatus::Complete: return "Complete";
        case GAProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the three enumerators; the line then has an empty status.
    return "";
}

// The number a value's text reads as, when it reads as one whole (finite) number.
std::optional<double> ReadNumber(const AnalyticsValue& value) {
    const std::string text = ValueText(value);
    if (text.empty()) return std::nullopt;
    double number = 0.0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, number);
    // The whole text has to be used up, so "12abc" is refused although it starts with a number.
    // from_chars also takes "inf" and "nan", which the isfinite test rejects, and it reports an
    // error for a number too large for a double.
    if (error != std::errc() || at != end || !std::isfinite(number)) return std::nullopt;
    return number;
}

}  // namespace

std::string GameAnalyticsLogService::DesignLine(const std::string& name, std::optional<double> value) {
    // A value follows after a space, as in "Design User:Install 2.5"; without one the line ends at
    // the name.
    return "Design " + name + (value ? fmt::format(" {}", *value) : std::string());
}

std::string GameAnalyticsLogService::BusinessLine(const std::string& currency, int32_t amount,
                                                  const std::string& itemType, const std::string& itemId,
                                                  const std::string& cartType, bool withReceipt) {
    return fmt::format("Business {} {} {} {} {}{}", currency, amount, itemType, itemId, cartType,
                       withReceipt ? " with receipt" : "");
}

std::string GameAnalyticsLogService::ResourceLine(GAResourceFlow flow, const std::string& resource, float amount,
                                                  const std::string& itemType, const std::string& itemId) {
    return fmt::format("Resource {} {} {} {} {}", FlowName(flow), resource, amount, itemType, itemId);
}

std::string GameAnalyticsLogService::ProgressionLine(GAProgressionStatus status, const std::optional<std::string>& p1,
                                                     const std::optional<std::string>& p2,
                                                     const std::optional<std::string>& p3,
                                                     std::optional<int32_t> score) {
    std::string line = std::string("Progression ") + StatusName(status);
    for (const auto* p : {&p1, &p2, &p3}) line += " " + p->value_or("<none>");
    if (score) line += " score " + std::to_string(*score);
    return line;
}

void GameAnalyticsLogService::Configure(const std::string& platform, const std::string& /*gameKey*/,
                                        const std::string& /*secretKey*/, const std::string& build) {
    m_sink("Configure " + platform + " " + build);
}
void GameAnalyticsLogService::SetCustomUserId(const std::string& userId) { m_sink("UserId " + userId); }
void GameAnalyticsLogService::SetCustomDimension(int index, const std::string& value) {
    // The index is padded to two digits, so index 1 with "Valid" gives "Dimension01 Valid".
    m_sink(fmt::format("Dimension{:02} {}", index, value));
}
void GameAnalyticsLogService::DesignEvent(const std::string& name, std::optional<double> value) {
    m_sink(DesignLine(name, value));
}
void GameAnalyticsLogService::BusinessEvent(const std::string& currency, int32_t amount, const std::string& itemType,
                                            const std::string& itemId, const std::string& cartType,
                                            const std::optional<std::string>& receipt,
                                            const std::optional<std::string>& /*signature*/) {
    // Only the presence of a receipt reaches the line; its text and the signature are left out.
    m_sink(BusinessLine(currency, amount, itemType, itemId, cartType, receipt.has_value()));
}
void GameAnalyticsLogService::ResourceEvent(GAResourceFlow flow, const std::string& resource, float amount,
                                            const std::string& itemType, const std::string& itemId) {
    m_sink(ResourceLine(flow, resource, amount, itemType, itemId));
}
void GameAnalyticsLogService::ProgressionEvent(GAProgressionStatus status, const std::optional<std::string>& p1,
                                               const std::optional<std::string>& p2,
                                               const std::optional<std::string>& p3, std::optional<int32_t> score) {
    m_sink(ProgressionLine(status, p1, p2, p3, score));
}

// Works in whole numbers throughout, so no binary fraction can shift a price by one unit.
int32_t GameAnalyticsProvider::MinorUnits(const PurchaseSystem::Decimal& price) {
    // Prices are at most 12 integer digits and 6 decimals, so every step fits 64 bits.
    int64_t minor = price.units;
    // Prices with fewer than two decimals are scaled up: 2.5 is units 25 at scale 1 and becomes
    // 250. At scale 2 neither loop runs and the units are already the answer.
    for (int32_t scale = price.scale; scale < 2; ++scale) minor *= 10;
    if (price.scale > 2) {
        int64_t divisor = 1;
        for (int32_t scale = price.scale; scale > 2; --scale) divisor *= 10;
        // Adding half the divisor before the division rounds halves up. At scale 3 the divisor is
        // 10, so 0.994 gives (994 + 5) / 10 = 99 and 0.995 gives (995 + 5) / 10 = 100.
        minor = (minor + divisor / 2) / divisor;
    }
    // Clamped while still 64 bits wide, because narrowing first could wrap a large price. Negative
    // amounts become 0.
    return static_cast<int32_t>(std::clamp<int64_t>(minor, 0, std::numeric_limits<int32_t>::max()));
}

bool GameAnalyticsProvider::Initialize(const AnalyticsSettings& s) {
    // A refused target leaves the settings and the service untouched.
    if (!TargetFor(s).Allowed) return false;
    // Kept because OnInstall needs the app version later.
    settings = s;
    if (!service) service = std::make_shared<GameAnalyticsLogService>();
    // Chosen by the settings' production flag alone; the two key sets are never mixed.
    const GATarget& keys = s.production() ? productionKeys : developmentKeys;
    service->Configure("Linux", keys.GAGameKey, keys.GASecretKey, s.appVersion());
    service->SetCustomUserId(s.userID());
    return true;
}

void GameAnalyticsProvider::OnUser() { service->SetCustomDimension(1, "Valid"); }

void GameAnalyticsProvider::OnInstall() {
    service->SetCustomDimension(2, settings.appVersion());
    // The version dimension is set just before this, so it is already in place when the install
    // event is sent.
    service->DesignEvent("User:Install", std::nullopt);
}

void GameAnalyticsProvider::OnInvolved(const std::string& name) {
    // The name becomes one more part: "shop" gives "User:Involved:shop", and an empty name leaves
    // no trailing colon.
    service->DesignEvent(name.empty() ? std::string("User:Involved") : "User:Involved:" + name, std::nullopt);
}

void GameAnalyticsProvider::OnLevelUp(int32_t level, DataPtr data) {
    // Goes through EventDesign, so numeric data splits a level-up into several events: an entry
    // "score" is sent under a name starting "LevelUp_score:Level".
    EventDesign({"LevelUp", "Level" + ProviderTexts::LevelText(level)}, data);
}

void GameAnalyticsProvider::EventBusiness(const std::string& currency, const PurchaseSystem::Decimal& price,
                                          const std::string& itemType, const std::string& itemId, const std::string& cartType,
                                          const std::optional<std::string>& receipt,
                                          const std::optional<std::string>& signature) {
    const int32_t amount = MinorUnits(price);
    // A receipt without its signature, or the reverse, is dropped to keep the service's
    // both-or-none rule. The purchase itself is still sent.
    if (receipt && signature)
        service->BusinessEvent(currency, amount, itemType, itemId, cartType, receipt, signature);
    else
        service->BusinessEvent(currency, amount, itemType, itemId, cartType, std::nullopt, std::nullopt);
}

void GameAnalyticsProvider::EventResource(AnalyticsResource op, const std::string& resource, float amount,
                                          const std::string& itemType, const std::string& itemId) {
    // Operations other than these two have no flow to map to and are ignored; without this test
    // the choice below would count them as Sink.
    if (op != AnalyticsResource::Source && op != AnalyticsResource::Sink) return;
    service->ResourceEvent(op == AnalyticsResource::Source ? GAResourceFlow::Source : GAResourceFlow::Sink, resource,
                           amount, itemType, itemId);
}

void GameAnalyticsProvider::EventProgression(AnalyticsProgression op, const AnalyticsPath& path,
                                             std::optional<int32_t> score) {
    GAProgressionStatus status;
    switch (op) {
        case AnalyticsProgression::Start: status = GAProgressionStatus::Start; break;
        case AnalyticsProgression::Complete: status = GAProgressionStatus::Complete; break;
        case AnalyticsProgression::Fail: status = GAProgressionStatus::Fail; break;
        // Leaves before status is read, as it has no value on this path.
        default: return;
    }
    // Positions past the end of the path become nullopt, while an empty text inside it stays a
    // present, empty element. Elements after the third are not sent.
    auto element = [&](std::size_t i) { return i < path.size() ? std::optional<std::string>(path[i]) : std::nullopt; };
    service->ProgressionEvent(status, element(0), element(1), element(2), score);
}

void GameAnalyticsProvider::EventMilestone(AnalyticsMilestone op, const AnalyticsPath& path, DataPtr data) {
    // The event name goes in front of the path, so it becomes the first part in EventDesign and a
    // milestone with an empty path is still sent. Any operation other than Started counts as
    // beaten.
    AnalyticsPath named{op == AnalyticsMilestone::Started ? m_MilestoneStartedEvent : m_MilestoneBeatenEvent};
    named.insert(named.end(), path.begin(), path.end());
    EventDesign(named, data);
}

// Sends one event per data entry that reads as a number, with the key joined to the first path
// element. Path {"MilestoneBeaten", "World1", "3"} with time 12.5 and mode "hard" sends only
// "MilestoneBeaten_time:World1:3" with 12.5; the mode is not sent.
void GameAnalyticsProvider::EventDesign(const AnalyticsPath& path, DataPtr data) {
    if (path.empty()) return;
    std::string suffix;
    // Starts at 1 because the first element is added separately, ahead of the key. Empty elements
    // are skipped so that no double colon appears.
    for (std::size_t i = 1; i < path.size(); ++i)
        if (!path[i].empty()) suffix += ':' + path[i];
    bool sent = false;
    if (data) {
        for (const auto& [key, value] : data->Entries()) {
            // The test is on the value's text, so a string entry "42" counts as a number too.
            if (std::optional<double> number = ReadNumber(value)) {
                service->DesignEvent(path.front() + "_" + key + suffix, number);
                sent = true;
            }
        }
    }
    // With no data, or none that is numeric, the event still goes out once, without a value.
    if (!sent) service->DesignEvent(path.front() + suffix, std::nullopt);
}

}  // namespace VL::Analytics
