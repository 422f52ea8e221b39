/*
 * Opens the win or loss window by type for the fight record. Both hooks share one helper and
 * differ only in the window type and the context, which is empty for a loss.
 */
#include "game/battle_ui/ResultWindowHooks.h"

#include <typeinfo>

#include "framework/window_system/WindowManager.h"
#include "game/battle_ui/GameplayLoseWindow.h"
#include "game/battle_ui/GameplayWinWindow.h"

namespace {

bool Open(const std::type_info& type, std::any context, IFightHooks::ClosedCallback onClosed) {
    using VL::WindowSystem::WindowManager;
    // Returning here drops onClosed uncalled, so the caller has to act on the false.
    if (!WindowManager::Initialized()) return false;
    VL::WindowSystem::Window::ClosedCallback closed;
    // An empty callback stays unwrapped, since a lambda around it would look set and fail when
    // called.
    if (onClosed)
        closed = [onClosed = std::move(onClosed)](VL::WindowSystem::Window*, const std::any& value) { onClosed(value); };
    return WindowManager::Instance()->OpenWindow(type, std::move(context), std::move(closed), {}, true) != nullptr;
}

}  // namespace

bool ResultWindowHooks::OpenWinWindow(const FightWinContext& context, ClosedCallback onClosed) {
    return Open(typeid(GameplayWinWindow), std::any(context), std::move(onClosed));
}

bool ResultWindowHooks::OpenLoseWindow(ClosedCallback onClosed) {
    return Open(typeid(GameplayLoseWindow), std::any(), std::move(onClosed));
}

ResultWindowHooks& ResultWindowHooks::Shared() {
    static ResultWindowHooks hooks;
    return hooks;
}
