/*
 * Forwards the views' requests for another screen to CanvasScreenManager. Awake installs the
 * component as the shared switch and OnDestroy withdraws it. SwitchScreen translates targets to
 * roles through RoleOf and calls the manager only after the target and every stack entry have
 * resolved.
 */
#include "game/meta_ui/MetaScreenSwitchOverManager.h"

#include "game/meta_ui/CanvasScreenManager.h"

namespace {

CanvasScreenManager::ScreenRole RoleOf(MetaScreenTarget screen) {
    using Role = CanvasScreenManager::ScreenRole;
    switch (screen) {
        case MetaScreenTarget::Hub: return Role::Hub;
        case MetaScreenTarget::MetaMap: return Role::MetaMap;
        case MetaScreenTarget::Stage: return Role::Stage;
        case MetaScreenTarget::SelectTeam: return Role::SelectTeam;
        case MetaScreenTarget::Rewards: return Role::Rewards;
    }
    return Role::Hub;
}

}  // namespace

void MetaScreenSwitchOverManager::Awake() { Install(this); }

void MetaScreenSwitchOverManager::OnDestroy() {
    // Another instance may have been installed since this one's Awake; clearing without the test
    // would remove that one.
    if (Installed() == this) Install(nullptr);
}

void MetaScreenSwitchOverManager::SwitchScreen(MetaScreenTarget screen, std::any context, bool animate,
                                               std::optional<std::vector<MetaScreenStackEntry>> stack) {
    if (!CanvasScreenManager::Initialized()) return;
    CanvasScreenManager* manager = CanvasScreenManager::Instance();
    const VL::ScreenSystem::Screen* current = manager->Current();
    if (current && current->state() != VL::ScreenSystem::Screen::State::Shown) return;
    if (!manager->RoleType(RoleOf(screen))) return;
    std::optional<CanvasScreenManager::ScreenStackList> list;
    // No stack is passed on as no list, while an empty stack becomes an empty list; the two stay
    // distinct.
    if (stack) {
        list.emplace();
        for (MetaScreenStackEntry& entry : *stack) {
            std::optional<CanvasScreenManager::ScreenStackEntry> role = manager->RoleEntry(RoleOf(entry.screen), std::move(entry.context));
            // One unresolved entry cancels the whole switch.
            if (!role) return;
            list->push_back(std::move(*role));
        }
    }
    manager->SwitchScreen(RoleOf(screen), std::move(context), animate, list);
}
