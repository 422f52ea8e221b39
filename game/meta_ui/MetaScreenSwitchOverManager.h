#pragma once
#include <any>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "game/meta_views/MetaScreenSwitch.h"

// Lets the views switch the meta scene's screens: while it lives on the screen manager's object
// it is the installed IMetaScreenSwitch and passes each switch to CanvasScreenManager, in the
// screen's role, only while the current screen is fully shown (a tap during a switch does
// nothing). A switch to a role without a screen changes nothing.
class MetaScreenSwitchOverManager : public Engine::Component, public IMetaScreenSwitch {
public:
    MetaScreenSwitchOverManager() = default;
    MetaScreenSwitchOverManager(const MetaScreenSwitchOverManager&) = default;

    void SwitchScreen(MetaScreenTarget screen, std::any context, bool animate,
                      std::optional<std::vector<MetaScreenStackEntry>> stack) override;

    void Awake() override;
    void OnDestroy() override;
};
