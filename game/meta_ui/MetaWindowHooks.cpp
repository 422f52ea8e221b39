#include "game/meta_ui/MetaWindowHooks.h"

#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/MissingResourcesWindow.h"
#include "game/progression/MetaResource.h"

void MetaWindowHooks::OpenMissingResources(MetaResource& resource, int32_t requiredCount) {
    using VL::WindowSystem::WindowManager;
    if (!WindowManager::Initialized()) return;
    MissingResourcesWindow::Context context;
    context.Resource = &resource;
    context.RequiredCount = requiredCount;
    WindowManager::Instance()->OpenWindow<MissingResourcesWindow>(context);
}

MetaWindowHooks& MetaWindowHooks::Shared() {
    static MetaWindowHooks hooks;
    return hooks;
}
