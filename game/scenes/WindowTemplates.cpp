#include "game/scenes/WindowTemplates.h"

#include "game/battle_ui/BattleWindowTemplates.h"
#include "game/meta_ui/CelebrationWindowTemplates.h"
#include "game/tutorial/TutorialTemplates.h"

const std::vector<WindowTemplates::Builder>& WindowTemplates::Builders() {
    static const std::vector<Builder> builders{
        &BattleWindowTemplates::BuildWinWindow,
        &BattleWindowTemplates::BuildLoseWindow,
        &BattleWindowTemplates::BuildPauseWindow,
        &TutorialTemplates::BuildDialogueWindow,
        &TutorialTemplates::BuildTapSkillWindow,
        &CelebrationWindowTemplates::BuildPlayerLevelUpWindow,
        &CelebrationWindowTemplates::BuildCarPromotedWindow,
    };
    return builders;
}

std::vector<VL::WindowSystem::Window*> WindowTemplates::Build() {
    std::vector<VL::WindowSystem::Window*> templates;
    for (Builder build : Builders())
        if (VL::WindowSystem::Window* window = build()) templates.push_back(window);
    return templates;
}
