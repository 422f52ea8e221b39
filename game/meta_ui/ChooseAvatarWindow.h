#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaView.h"
#include "framework/window_system/WindowScreen.h"
#include "game/meta_views/MetaAvatarView.h"

class MetaAvatar;
class MetaPlayer;

// Lists every avatar, the always-available ones in one container and those unlocked by cars in
// the other, locked ones first in each, then by their order. A tap on an unlocked avatar closes
// the window, animated, with that avatar's handle as its value; a tap on a locked one does
// nothing. Closed any other way the value is none.
class ChooseAvatarWindow : public WindowScreen {
public:
    using Window::CloseWindow;

    ChooseAvatarWindow() = default;
    ChooseAvatarWindow(const ChooseAvatarWindow&) = default;

    // The player of the context, or null.
    MetaPlayer* GetContext() const;
    // Fills both containers (the player is not consulted further) and listens to each tile.
    void Setup(MetaPlayer& player);
    void OnAvatarClick(MetaAvatar* avatar);

    // Every loaded avatar, locked ones before unlocked ones, then by order; ties keep the load
    // order.
    static std::vector<MetaAvatar*> SortedAvatars();

    // Builds the window's template (outside every scene) and returns its window.
    static ChooseAvatarWindow* BuildTemplate();

    // Set on the template; each may be unset.
    Engine::Handle<MetaAvatarView> m_ViewTemplate;
    Engine::Handle<VL::MetaSystem::MetaContainer> m_BasicContainer;
    Engine::Handle<VL::MetaSystem::MetaContainer> m_UnitContainer;

protected:
    void OnWindowOpening() override;
    void OnWindowClosed() override;
};
