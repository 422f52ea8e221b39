#pragma once
#include <cstdint>
#include <string>
#include <vector>

class MetaResource;

// What the level-up window shows: the levels, key limits and key counts before and after the
// rewards, and the texts of the features the levels unlock (empty when none).
struct PlayerLevelUpContext {
    int32_t PrevLevel = 0;
    int32_t CurrLevel = 0;
    int32_t PrevKeyLimit = 0;
    int32_t CurrKeyLimit = 0;
    int32_t PrevKeyCount = 0;
    int32_t CurrKeyCount = 0;
    std::vector<std::string> Unlocked;
};

// The progression's calls into analytics and into the meta game's windows, which are built
// elsewhere. The default does nothing; the analytics layer and the window set install theirs,
// tests a recorder. Main thread only.
class IProgressionHooks {
public:
    virtual ~IProgressionHooks() = default;

    // A resource gained or spent: the resource's analytics id, the amount and what caused it.
    virtual void ResourceSource(const std::string& /*resource*/, float /*amount*/, const std::string& /*itemType*/,
                                const std::string& /*itemId*/) {}
    virtual void ResourceSink(const std::string& /*resource*/, float /*amount*/, const std::string& /*itemType*/,
                              const std::string& /*itemId*/) {}
    // A design event: its parts in order, and the keys of the analytics figures to attach,
    // whose values the analytics layer reads at this moment (AnalyticsNames.h).
    virtual void Design(const std::vector<std::string>& /*parts*/, const std::vector<std::string>& /*figures*/) {}
    // The player reached `level`.
    virtual void LevelUp(int32_t /*level*/) {}
    // Opens the missing-resources window for `resource` with `requiredCount` required.
    virtual void OpenMissingResources(MetaResource& /*resource*/, int32_t /*requiredCount*/) {}
    // Opens the player level-up window.
    virtual void OpenPlayerLevelUp(const PlayerLevelUpContext& /*context*/) {}

    // The installed hooks (a do-nothing set when none is installed).
    static IProgressionHooks& Current();
    // Installs `hooks` (null restores the do-nothing set); the caller keeps it alive.
    static void Install(IProgressionHooks* hooks);
};
