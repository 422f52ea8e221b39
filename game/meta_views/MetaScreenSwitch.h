#pragma once
#include <any>
#include <cstdint>
#include <optional>
#include <vector>

// The meta screens that views open by their part in the game. The views sit below the screens
// and their manager, so they switch through this interface, which the meta scene installs over
// its screen manager.
enum class MetaScreenTarget : int32_t { Hub, MetaMap, Stage, SelectTeam, Rewards };

// One entry of a back stack, bottom first.
struct MetaScreenStackEntry {
    MetaScreenTarget screen = MetaScreenTarget::Hub;
    std::any context;
};

class IMetaScreenSwitch {
public:
    virtual ~IMetaScreenSwitch() = default;

    // An animated or immediate switch to the screen with the context (a meta object as its
    // Engine::Handle, or none). Without a stack the
    // navigation history stays; with one it replaces the history. A switch the manager cannot
    // make (no such screen, or the current one is not fully shown) changes nothing.
    virtual void SwitchScreen(MetaScreenTarget screen, std::any context, bool animate,
                              std::optional<std::vector<MetaScreenStackEntry>> stack) = 0;

    // The installed switch, or null: the views then switch nothing.
    static IMetaScreenSwitch* Installed() { return s_installed; }
    // Installs `screens` (null removes it); the installer removes it before it goes.
    static void Install(IMetaScreenSwitch* screens) { s_installed = screens; }

private:
    static inline IMetaScreenSwitch* s_installed = nullptr;
};
