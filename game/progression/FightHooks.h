#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/analytics/AnalyticsTypes.h"
#include "framework/meta_system/MetaLink.h"

namespace VL::PurchaseSystem {
struct Product;
}

// What the win window shows: the stars of the fight and the rewards it is about to grant.
struct FightWinContext {
    int32_t Stars = 0;
    std::vector<VL::MetaSystem::MetaLink> Rewards;
};

// The calls of the campaign, the fight record and the shop into analytics and into the battle's
// result windows, which are built elsewhere. The default set sends nothing and opens no window
// (each Open answers false); the analytics layer and the window set install theirs, tests a
// recorder. Resource gains and spends go through IProgressionHooks. Main thread only.
class IFightHooks {
public:
    // Runs once the window has closed, with its return value (empty for none).
    using ClosedCallback = std::function<void(std::any returnValue)>;

    virtual ~IFightHooks() = default;

    // A progression event: `levels` are the difficulty name, the chapter's analytics id and the
    // stage's asset name; a score only when one is given.
    virtual void Progression(VL::Analytics::AnalyticsProgression /*status*/, const std::vector<std::string>& /*levels*/,
                             std::optional<int32_t> /*score*/) {}
    // A milestone event with the same three names; `figures` are the keys of the analytics
    // figures to attach (read by the analytics layer at this moment), followed by "UnitsUsed"
    // with `unitsUsed` when that is given.
    virtual void Milestone(VL::Analytics::AnalyticsMilestone /*status*/, const std::vector<std::string>& /*names*/,
                           const std::vector<std::string>& /*figures*/, std::optional<int32_t> /*unitsUsed*/) {}
    // A purchase for real money, with the store's product (price, currency, receipt).
    virtual void Business(const std::string& /*itemType*/, const std::string& /*itemId*/, const std::string& /*cartType*/,
                          const VL::PurchaseSystem::Product& /*product*/) {}
    // Opens the win window (GameplayWinWindow) animated with `context`; false when it cannot
    // be opened, and `onClosed` is then never called.
    virtual bool OpenWinWindow(const FightWinContext& /*context*/, ClosedCallback /*onClosed*/) { return false; }
    // Opens the loss window (GameplayLoseWindow) animated, without a context; false as above.
    virtual bool OpenLoseWindow(ClosedCallback /*onClosed*/) { return false; }

    // The installed hooks (a do-nothing set when none is installed).
    static IFightHooks& Current();
    // Installs `hooks` (null restores the do-nothing set); the caller keeps it alive.
    static void Install(IFightHooks* hooks);
};
