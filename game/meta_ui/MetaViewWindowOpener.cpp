/*
 * Turns the views' requests into windows of the matching type. The opening methods get the window
 * manager from Manager, wrap their arguments in the context the window expects and do nothing more
 * when there is no manager. InstallShared makes one instance available to the views.
 */
#include "game/meta_ui/MetaViewWindowOpener.h"

#include "engine/core/Log.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/AbilityWindow.h"
#include "game/meta_ui/CarInfoWindow.h"
#include "game/meta_ui/CarPromotedWindow.h"
#include "game/meta_ui/CarTokenWindow.h"
#include "game/meta_ui/PartItemWindow.h"

using VL::WindowSystem::Window;
using VL::WindowSystem::WindowManager;

namespace {
// Returns null after logging the error, so callers only need to test the pointer.
WindowManager* Manager() {
    if (WindowManager::Initialized()) return WindowManager::Instance();
    Engine::Log::Error("MetaViewWindowOpener: the window manager is not initialized");
    return nullptr;
}
}  // namespace

void MetaViewWindowOpener::OpenPartItemWindow(const PartItemWindowContext& context, ClosedCallback onClosed) {
    WindowManager* manager = Manager();
    // On this path onClosed is not called, so a caller must not count on it to continue.
    if (!manager) return;
    manager->OpenWindow<PartItemWindow>(
        PartItemWindow::Context(context),
        [onClosed = std::move(onClosed)](Window*, const std::any& result) {
            // The caller gets just the result, without the window. The callback may be empty, and
            // calling an empty std::function would throw.
            if (onClosed) onClosed(result);
        });
}

void MetaViewWindowOpener::OpenCarTokenWindow(MetaCar& car) {
    if (WindowManager* manager = Manager()) manager->OpenWindow<CarTokenWindow>(Engine::Handle<MetaCar>(&car));
}

void MetaViewWindowOpener::OpenCarPromotedWindow(const CarPromotedWindowContext& context) {
    WindowManager* manager = Manager();
    if (!manager) return;
    CarPromotedWindow::Context promoted;
    promoted.Car = context.Car.Get();
    promoted.PrevGrowth = context.PrevGrowth;
    promoted.CurrGrowth = context.CurrGrowth;
    promoted.Increase = context.Increase;
    manager->OpenWindow<CarPromotedWindow>(std::any(promoted));
}

void MetaViewWindowOpener::OpenAbilityWindow(MetaAbility& ability) {
    if (WindowManager* manager = Manager()) manager->OpenWindow<AbilityWindow>(Engine::Handle<MetaAbility>(&ability));
}

void MetaViewWindowOpener::OpenCarInfoWindow(MetaCar& car) {
    if (WindowManager* manager = Manager()) manager->OpenWindow<CarInfoWindow>(Engine::Handle<MetaCar>(&car));
}

void MetaViewWindowOpener::CloseAllWindows() {
    // Bypasses Manager, so a missing window manager is not logged as an error here.
    if (WindowManager::Initialized()) WindowManager::Instance()->CloseAllWindows(true);
}

void MetaViewWindowOpener::InstallShared() {
    // Lives until the program exits, so the installed pointer stays valid; later calls install the
    // same object.
    static MetaViewWindowOpener shared;
    IMetaViewWindows::Install(&shared);
}
