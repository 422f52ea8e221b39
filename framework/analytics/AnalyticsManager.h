#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/analytics/AnalyticsProvider.h"
#include "framework/analytics/AnalyticsTypes.h"
#include "framework/utils/Singleton.h"

namespace VL::Analytics {

// The one facade through which the game reports what the player does. At start-up it collects
// the active providers under its object, keeps those that accept the settings, and from then on
// hands every event to them in hierarchy order, synchronously. Events sent before it is
// initialised are lost. It keeps the install marker in the preferences (first start or not) and
// the file of design events sent only once per installation.
//
// Every static operation may be called at any time from the main thread. A path whose first
// name is empty is an error of the caller: it is logged as an error and the event is dropped,
// so that analytics never breaks the model operation that reports it.
class AnalyticsManager : public Utils::Singleton<AnalyticsManager> {
public:
    using Settings = AnalyticsSettings;

    // The preference key of the install marker; its presence means "installed before".
    static constexpr const char* InstalledPrefKey = "3f9c2a7e5b1d4806a8c4e2f17b9d3a65";
    static constexpr const char* OneTimeEventsFile = "AnalyticsOneTime.dat";
    // The first line of the one-time file; a file that does not start with it is ignored.
    static constexpr const char* OneTimeEventsHeader = "armored-lanes analytics one-time events";
    // A larger one-time file is ignored as damaged.
    static constexpr std::uintmax_t MaxOneTimeFileBytes = 1024 * 1024;

    static constexpr const char* ProgressionNameError = "Progression event first name must be not null or empty";
    static constexpr const char* MilestoneNameError = "Milestone event first name must be not null or empty";
    static constexpr const char* DesignNameError = "Design event first name must be not null or empty";

    static void Progression(AnalyticsProgression status, const std::string& p1);
    static void Progression(AnalyticsProgression status, const std::string& p1, const std::string& p2);
    static void Progression(AnalyticsProgression status, const std::string& p1, const std::string& p2,
                            const std::string& p3);
    static void Progression(AnalyticsProgression status, const std::string& p1, int32_t score);
    static void Progression(AnalyticsProgression status, const std::string& p1, const std::string& p2, int32_t score);
    static void Progression(AnalyticsProgression status, const std::string& p1, const std::string& p2,
                            const std::string& p3, int32_t score);
    // The path form behind the overloads: 1 to 3 names, with or without a score.
    static void Progression(AnalyticsProgression status, const AnalyticsPath& path, std::optional<int32_t> score);

    static void Milestone(AnalyticsMilestone status, const std::string& n1, DataPtr data);
    static void Milestone(AnalyticsMilestone status, const std::string& n1, const std::string& n2, DataPtr data);
    static void Milestone(AnalyticsMilestone status, const std::string& n1, const std::string& n2,
                          const std::string& n3, DataPtr data);
    static void Milestone(AnalyticsMilestone status, const AnalyticsPath& path, DataPtr data);

    // A design event of 1 to 5 names (more are cut to five).
    static void Design(const AnalyticsPath& path, DataPtr data);
    // As Design, at most once per installation: the key is the path's non-empty names joined by
    // ':'. Before the manager is initialised the event is neither sent nor recorded.
    static void DesignOnce(const AnalyticsPath& path, DataPtr data);

    static void ResourceSink(const std::string& resource, float amount, const IAnalyticsItem& item);
    static void ResourceSink(const std::string& resource, float amount, const std::string& itemType,
                             const std::string& itemId);
    static void ResourceSource(const std::string& resource, float amount, const IAnalyticsItem& item);
    static void ResourceSource(const std::string& resource, float amount, const std::string& itemType,
                               const std::string& itemId);

    // Sends the store product's ISO currency code, its exact localised price and the receipt
    // data and signature of its receipt (none when it has none).
    static void Business(const IAnalyticsItem& item, const std::string& cartType,
                         const PurchaseSystem::Product& product);
    static void Business(const std::string& itemType, const std::string& itemId, const std::string& cartType,
                         const PurchaseSystem::Product& product);

    static void LevelUp(int32_t level, DataPtr data);
    static void Involved(const std::string& name);
    static void FlushEvents();

    // The text after the first '_', or "Unknown" (Car_Big_Tank gives Big_Tank).
    static std::string ResolveID(const std::string& name);
    // The text before the first '_', or "Unknown".
    static std::string ResolveType(const std::string& name);
    // The version cut before its second '.', or the whole text (1.4.2 gives 1.4, 2 stays 2).
    static std::string StripVersion(const std::string& version);

    static std::filesystem::path OneTimeEventsFilePath();
    // \" becomes ", then \/ becomes /, then \\ becomes \ (three passes in that order).
    static std::string UnescapeJSON(std::string value);
    // The receipt data and signature of a store receipt ({"Payload": "<escaped JSON with json
    // and signature>"}); false, with both none, when either is missing or empty.
    static bool ParseGooglePlayReceipt(const PurchaseSystem::Product& product, std::optional<std::string>& json,
                                       std::optional<std::string>& signature);

    // The one-time file is ours: the header line, then one key a line (with \\, \n and \r
    // escaped). A file in any other shape is ignored with a warning and read as empty; nothing
    // in it is ever turned into objects. The result is sorted.
    static std::vector<std::string> LoadOneTimeEvents();
    // Writes the list atomically; false on any error (logged as a warning).
    static bool SaveOneTimeEvents(const std::vector<std::string>& list);
    // True when the preferences hold the install marker; otherwise writes it (the user id),
    // saves the preferences and gives false.
    bool CheckIfAlreadyInstalled();
    // True when the path's key was sent before; otherwise records it, rewrites the file and
    // gives false.
    bool CheckIfAlreadySendAndAdd(const AnalyticsPath& path);
    // The key DesignOnce uses: the non-empty names joined by ':'.
    static std::string OneTimeKey(const AnalyticsPath& path);

    const Settings& settings() const { return m_Settings; }
    // The accepted providers, in hierarchy order.
    std::vector<AnalyticsProvider*> Providers() const;
    const std::vector<std::string>& OneTimeEvents() const { return m_OneTimeEvents; }

protected:
    Engine::Routine OnInitialize() override;

private:
    // The initialised manager, or null; never creates one.
    static AnalyticsManager* Ready();
    template <class Call>
    static void ForEach(Call&& call);
    // Logs `message` as an error and gives false when the path's first name is missing.
    static bool CheckFirstName(const AnalyticsPath& path, const char* message);

    Settings m_Settings;
    std::vector<Engine::Handle<AnalyticsProvider>> m_Providers;
    std::vector<std::string> m_OneTimeEvents;
};

}  // namespace VL::Analytics
