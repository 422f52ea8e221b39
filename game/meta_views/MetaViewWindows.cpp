/*
 * Opens a pop-up window by its class, moving the context into the window manager and reporting
 * whether a window came back.
 */
#include "game/meta_views/MetaViewWindows.h"

#include "framework/window_system/WindowManager.h"

bool MetaViewWindows::Open(const std::type_info* window, std::any context) {
    using VL::WindowSystem::WindowManager;
    if (!window || !WindowManager::Initialized()) return false;
    return WindowManager::Instance()->OpenWindow(*window, std::move(context), {}, {}, true) != nullptr;
}
