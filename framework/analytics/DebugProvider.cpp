/*
 * Formats analytics events as single lines of text and writes them to the engine log. The event
 * methods put together a name, append the event's data through DataText and log the result. OnUser
 * and OnInstall take their version data from the settings that Initialize stores, so an accepted
 * Initialize has to come first for them; the other events do not read the settings.
 */
#include "framework/analytics/DebugProvider.h"

#include "engine/core/Log.h"

namespace VL::Analytics {

using namespace ProviderTexts;

std::string DebugProvider::DataText(DataPtr data) {
    // Absent data adds no braces at all, while present data without a printable entry still gives
    // "{}".
    if (!data) return {};
    std::string text = "{";
    // A flag rather than the entry's index decides on the separator, because entries without a
    // value are skipped: if the first entry were one of them, an index test would put ", " right
    // after the brace.
    bool first = true;
    for (const auto& [key, value] : data->Entries()) {
        if (std::holds_alternative<std::monostate>(value)) continue;
        if (!first) text += ", ";
        first = false;
        text += key + "(" + ValueText(value) + ")";
    }
    return text + "}";
}

bool DebugProvider::Initialize(const AnalyticsSettings& s) {
    if (!TargetFor(s).Allowed) return false;
    settings = s;
    return true;
}

void DebugProvider::OnUser() {
    const EventData data = VersionData(settings);
    Engine::Log::Info("User" + DataText(&data));
}

void DebugProvider::OnInstall() {
    const EventData data = VersionData(settings);
    Engine::Log::Info("User:Install" + DataText(&data));
}

void DebugProvider::OnInvolved(const std::string& name) {
    // An empty name drops the second colon too; the name "intro" gives "User:Involved:intro".
    Engine::Log::Info(name.empty() ? std::string("User:Involved") : "User:Involved:" + name);
}

void DebugProvider::OnLevelUp(int32_t level, DataPtr data) {
    Engine::Log::Info("LevelUp:Level" + LevelText(level) + DataText(data));
}

void DebugProvider::EventBusiness(const std::string& currency, const PurchaseSystem::Decimal& price,
                                  const std::string& itemType, const std::string& itemId, const std::string& cartType,
                                  const std::optional<std::string>& /*receipt*/,
                                  const std::optional<std::string>& /*signature*/) {
    // The price goes in as text because AnalyticsValue has no Decimal alternative. The data is a
    // named local since DataText takes a pointer to it.
    const EventData data{
        {"Currency", currency}, {"Price", price.ToString()}, {"ItemType", itemType}, {"ItemId", itemId}, {"CartType", cartType}};
    Engine::Log::Info("Business" + DataText(&data));
}

void DebugProvider::EventResource(AnalyticsResource op, const std::string& resource, float amount,
                                  const std::string& itemType, const std::string& itemId) {
    const EventData data{{"Amount", amount}, {"ItemType", itemType}, {"ItemId", itemId}};
    Engine::Log::Info(std::string("Resource") + ResourceName(op) + ":" + resource + DataText(&data));
}

void DebugProvider::EventProgression(AnalyticsProgression op, const AnalyticsPath& path,
                                     std::optional<int32_t> score) {
    std::string line = std::string("Progression") + ProgressionName(op) + ":" + PathName(path);
    // A score of 0 gives "{Score(0)}"; without a score the line ends after the path, with no
    // braces.
    if (score) {
        const EventData data{{"Score", *score}};
        line += DataText(&data);
    }
    Engine::Log::Info(line);
}

void DebugProvider::EventMilestone(AnalyticsMilestone op, const AnalyticsPath& path, DataPtr data) {
    const std::string& prefix = op == AnalyticsMilestone::Started ? m_MilestoneStartedEvent : m_MilestoneBeatenEvent;
    Engine::Log::Info(MilestoneName(prefix, path) + DataText(data));
}

void DebugProvider::EventDesign(const AnalyticsPath& path, DataPtr data) {
    Engine::Log::Info(PathName(path) + DataText(data));
}

}  // namespace VL::Analytics
