#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/ExpandableWindow.h"
#include "game/progression/MetaCar.h"

// A car's tokens: its progress to the next star and where its tokens drop. Opened with the
// car (a Handle<MetaCar>); without one its views stay unbound.
class CarTokenWindow : public ExpandableWindow {
public:
    CarTokenWindow() = default;
    CarTokenWindow(const CarTokenWindow&) = default;

    // The context car, or null.
    MetaCar* GetContext() const { return WindowScreen::GetContext<MetaCar>(); }

    // The views of the car; unset entries are skipped.
    std::vector<Engine::Handle<VL::MetaSystem::MetaContext>> m_Contexts;

protected:
    void OnWindowOpening() override;
};
