/*
 * Gathers the functions that build the game's pop-up window templates and runs them to make one
 * list of windows. Builders() holds the table and its order, and Build() walks it and collects
 * what each entry returns. The local wrappers stand between that table and the window classes:
 * those for the pause and loss windows add parts to a finished template, the others only pass on a
 * BuildTemplate() result as the base window type.
 */
#include "game/scenes/WindowTemplates.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/battle_ui/BattleWindowTemplates.h"
#include "game/battle_ui/GameplayLoseWindow.h"
#include "game/battle_ui/PauseGameplayWindow.h"
#include "game/meta_ui/CelebrationWindowTemplates.h"
#include "game/meta_ui/ChangeNameWindow.h"
#include "game/meta_ui/ChooseAvatarWindow.h"
#include "game/meta_ui/ItemWindowTemplates.h"
#include "game/meta_ui/MetaViewWindowOpener.h"
#include "game/meta_ui/PlayerInfoWindow.h"
#include "game/meta_ui/SettingsWindow.h"
#include "game/meta_ui/SlidePanel.h"
#include "game/meta_ui/MissingResourcesWindow.h"
#include "game/meta_ui/QuestionWindow.h"
#include "game/meta_ui/WinWindowCards.h"
#include "game/tutorial/TutorialTemplates.h"

namespace {

// The battle's pause window, whose settings button opens the settings window.
VL::WindowSystem::Window* BuildPauseWindow() {
    VL::WindowSystem::Window* window = BattleWindowTemplates::BuildPauseWindow();
    // The cast gives null for a missing window as well as for one of another class; either way the
    // pointer is returned as it came, with no opener set.
    if (auto* pause = dynamic_cast<PauseGameplayWindow*>(window)) pause->settingsWindow = std::make_shared<SettingsWindowOpener>();
    return window;
}

// The battle's loss window, whose message slides in from the left and buttons from below once
// the panel has popped in.
VL::WindowSystem::Window* BuildLoseWindow() {
    VL::WindowSystem::Window* window = BattleWindowTemplates::BuildLoseWindow();
    auto* lose = dynamic_cast<GameplayLoseWindow*>(window);
    if (!lose) return window;
    // Adds a SlidePanel to the part at the given path below the window. A path that is not found
    // gives null, which is then what the loss window's field holds.
    const auto slide = [lose](const char* path, Engine::Vector2 hidden) -> SlidePanel* {
        Engine::Transform* part = lose->GetTransform()->Find(path);
        if (!part) return nullptr;
        auto* panel = part->GetGameObject()->AddComponent<SlidePanel>();
        panel->m_HidePosition = hidden;
        return panel;
    };
    lose->m_InfoPanel = slide("Base/Info", {-1400.0f, 35.0f});
    lose->m_ButtonsPanel = slide("Base/Buttons", {0.0f, -700.0f});
    return window;
}

// A function pointer must match Builder's return type exactly, so a BuildTemplate() that returns
// its own window class cannot stand in the table. The return statement here converts the pointer.
VL::WindowSystem::Window* BuildSettingsWindow() { return SettingsWindow::BuildTemplate(); }
VL::WindowSystem::Window* BuildPlayerInfoWindow() { return PlayerInfoWindow::BuildTemplate(); }
VL::WindowSystem::Window* BuildChangeNameWindow() { return ChangeNameWindow::BuildTemplate(); }
VL::WindowSystem::Window* BuildChooseAvatarWindow() { return ChooseAvatarWindow::BuildTemplate(); }

}  // namespace

const std::vector<WindowTemplates::Builder>& WindowTemplates::Builders() {
    // Built on the first call and shared by all later ones. The two lambdas capture nothing, which
    // is what lets them convert to plain Builder pointers.
    static const std::vector<Builder> builders{
        &WinWindowCards::BuildWinWindow,
        &BuildLoseWindow,
        &BuildPauseWindow,
        &TutorialTemplates::BuildDialogueWindow,
        &TutorialTemplates::BuildTapSkillWindow,
        &CelebrationWindowTemplates::BuildPlayerLevelUpWindow,
        &CelebrationWindowTemplates::BuildCarPromotedWindow,
        &BuildSettingsWindow,
        &BuildPlayerInfoWindow,
        &BuildChangeNameWindow,
        &BuildChooseAvatarWindow,
        [] { return static_cast<VL::WindowSystem::Window*>(QuestionWindow::BuildTemplate()); },
        [] { return static_cast<VL::WindowSystem::Window*>(MissingResourcesWindow::BuildTemplate()); },
        &ItemWindowTemplates::BuildPartItemWindow,
        &ItemWindowTemplates::BuildCarTokenWindow,
        &ItemWindowTemplates::BuildCarInfoWindow,
        &ItemWindowTemplates::BuildRewardCollectWindow,
        &ItemWindowTemplates::BuildAbilityWindow,
    };
    return builders;
}

std::vector<VL::WindowSystem::Window*> WindowTemplates::Build() {
    // The car and item views open their windows through the window set.
    MetaViewWindowOpener::InstallShared();
    std::vector<VL::WindowSystem::Window*> templates;
    // Skipped builders leave no gap, so positions here may differ from those in Builders(): if the
    // second gives null, the third one's window lands at index 1.
    for (Builder build : Builders())
        if (VL::WindowSystem::Window* window = build()) templates.push_back(window);
    return templates;
}
