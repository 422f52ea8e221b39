#pragma once
#include <any>
#include <cstdint>
#include <functional>

#include "engine/core/Handle.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaCarStatsValue.h"
#include "game/progression/MetaItem.h"

// What the part item window is opened with: the part a car's slot needs, the car's level and
// whether the slot can still take the part (false once it holds it).
struct PartItemWindowContext {
    Engine::Handle<MetaPartItem> Item;
    int32_t UnitLevel = 0;
    bool AllowInstall = false;
};

// What the promotion window is opened with: the promoted car, its stat growth per level at the
// star level before and after, and what the promotion added to its full stats.
struct CarPromotedWindowContext {
    Engine::Handle<MetaCar> Car;
    MetaCarStatsValue PrevGrowth;
    MetaCarStatsValue CurrGrowth;
    MetaCarStatsValue Increase;
};

// The one route by which views and screens open the car and item windows, each with its typed
// context (and, for the part window, its answer). The windows are built above the views, so the
// views reach them through this interface, which the window set installs; the default set opens
// nothing, tests install a recorder. Main thread only.
class IMetaViewWindows {
public:
    // Called once with the value the window closed with (none when dismissed).
    using ClosedCallback = std::function<void(const std::any& result)>;

    virtual ~IMetaViewWindows() = default;

    virtual void OpenPartItemWindow(const PartItemWindowContext& /*context*/, ClosedCallback /*onClosed*/) {}
    virtual void OpenCarTokenWindow(MetaCar& /*car*/) {}
    virtual void OpenCarPromotedWindow(const CarPromotedWindowContext& /*context*/) {}
    // One ability's details; opened by a car's ability slots.
    virtual void OpenAbilityWindow(MetaAbility& /*ability*/) {}
    // One car's details; opened by the vehicle screen.
    virtual void OpenCarInfoWindow(MetaCar& /*car*/) {}
    // Closes every open window, animated.
    virtual void CloseAllWindows() {}

    // The installed set (a do-nothing set when none is installed).
    static IMetaViewWindows& Current();
    // Installs `windows` (null restores the do-nothing set); the caller keeps it alive.
    static void Install(IMetaViewWindows* windows);
};
