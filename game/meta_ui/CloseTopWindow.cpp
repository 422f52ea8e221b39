/*
 * Asks the window manager for its top window on each click and closes that one, passing along the
 * window's own cancel context.
 */
#include "game/meta_ui/CloseTopWindow.h"

#include "framework/window_system/WindowManager.h"

using VL::WindowSystem::Window;
using VL::WindowSystem::WindowManager;

void CloseTopWindow::OnPointerClick(Engine::PointerEventData&) {
    if (!WindowManager::Initialized()) return;
    WindowManager* manager = WindowManager::Instance();
    Window* top = manager->GetTopWindow();
    if (!top) return;
    manager->CloseWindow(top, top->GetCancelContext(), true);
}
