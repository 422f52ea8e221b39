#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/window_system/WindowScreen.h"
#include "game/progression/MetaCar.h"

// A car's information, opened with the car (a Handle<MetaCar>); without one its views are
// bound to nothing and show nothing.
class CarInfoWindow : public WindowScreen {
public:
    CarInfoWindow() = default;
    CarInfoWindow(const CarInfoWindow&) = default;

    // The context car, or null.
    MetaCar* GetContext() const { return WindowScreen::GetContext<MetaCar>(); }

    // The views of the car; unset entries are skipped.
    std::vector<Engine::Handle<VL::MetaSystem::MetaContext>> m_Contexts;

protected:
    void OnWindowOpening() override;
};
