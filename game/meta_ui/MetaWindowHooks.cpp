/*
 * Answers two of the progression's hooks by opening a window with a context made from the
 * arguments. A request made before the window manager is initialised is dropped without being
 * queued or logged.
 */
#include "game/meta_ui/MetaWindowHooks.h"

#include <any>

#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/MissingResourcesWindow.h"
#include "game/meta_ui/PlayerLevelUpWindow.h"
#include "game/progression/MetaResource.h"

using VL::WindowSystem::WindowManager;

void MetaWindowHooks::OpenMissingResources(MetaResource& resource, int32_t requiredCount) {
    if (!WindowManager::Initialized()) return;
    MissingResourcesWindow::Context context;
    context.Resource = &resource;
    context.RequiredCount = requiredCount;
    WindowManager::Instance()->OpenWindow<MissingResourcesWindow>(context);
}

void MetaWindowHooks::OpenPlayerLevelUp(const PlayerLevelUpContext& context) {
    if (!WindowManager::Initialized()) return;
    WindowManager::Instance()->OpenWindow<PlayerLevelUpWindow>(std::any(context), {}, {}, true);
}

MetaWindowHooks& MetaWindowHooks::Shared() {
    // Created at the first call and the same object for every caller.
    static MetaWindowHooks hooks;
    return hooks;
}
