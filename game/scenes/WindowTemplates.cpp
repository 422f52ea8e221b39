#include "game/scenes/WindowTemplates.h"

#include <memory>

#include "game/battle_ui/BattleWindowTemplates.h"
#include "game/battle_ui/PauseGameplayWindow.h"
#include "game/meta_ui/CelebrationWindowTemplates.h"
#include "game/meta_ui/ChangeNameWindow.h"
#include "game/meta_ui/ChooseAvatarWindow.h"
#include "game/meta_ui/ItemWindowTemplates.h"
#include "game/meta_ui/MetaViewWindowOpener.h"
#include "game/meta_ui/PlayerInfoWindow.h"
#include "game/meta_ui/SettingsWindow.h"
#include "game/meta_ui/MissingResourcesWindow.h"
#include "game/meta_ui/QuestionWindow.h"
#include "game/meta_ui/WinWindowCards.h"
#include "game/tutorial/TutorialTemplates.h"

namespace {

// The battle's pause window, whose settings button opens the settings window.
VL::WindowSystem::Window* BuildPauseWindow() {
    VL::WindowSystem::Window* window = BattleWindowTemplates::BuildPauseWindow();
    if (auto* pause = dynamic_cast<PauseGameplayWindow*>(window)) pause->settingsWindow = std::make_shared<SettingsWindowOpener>();
    return window;
}

VL::WindowSystem::Window* BuildSettingsWindow() { return SettingsWindow::BuildTemplate(); }
VL::WindowSystem::Window* BuildPlayerInfoWindow() { return PlayerInfoWindow::BuildTemplate(); }
VL::WindowSystem::Window* BuildChangeNameWindow() { return ChangeNameWindow::BuildTemplate(); }
VL::WindowSystem::Window* BuildChooseAvatarWindow() { return ChooseAvatarWindow::BuildTemplate(); }

}  // namespace

const std::vector<WindowTemplates::Builder>& WindowTemplates::Builders() {
    static const std::vector<Builder> builders{
        &WinWindowCards::BuildWinWindow,
        &BattleWindowTemplates::BuildLoseWindow,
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
    for (Builder build : Builders())
        if (VL::WindowSystem::Window* window = build()) templates.push_back(window);
    return templates;
}
