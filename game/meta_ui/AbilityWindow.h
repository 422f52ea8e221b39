#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "framework/window_system/WindowScreen.h"
#include "game/meta_views/MetaTypedViews.h"
#include "game/progression/MetaAbility.h"

// An ability's details, opened with the ability (a Handle<MetaAbility>); without one its views
// are bound to nothing and show nothing.
class AbilityWindow : public WindowScreen {
public:
    AbilityWindow() = default;
    AbilityWindow(const AbilityWindow&) = default;

    // The context ability, or null.
    MetaAbility* GetContext() const { return WindowScreen::GetContext<MetaAbility>(); }

    // The views of the ability; unset entries are skipped.
    std::vector<Engine::Handle<MetaAbilityView>> m_Views;

protected:
    void OnWindowOpening() override;
};
