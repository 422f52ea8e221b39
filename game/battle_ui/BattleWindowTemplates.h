#pragma once
#include "framework/window_system/Window.h"

// The templates of the battle's windows, built in code: each makes one template object (outside
// every scene) and returns its window. Texts are locale keys.
class BattleWindowTemplates {
public:
    static constexpr const char* VictoryKey = "BattleUi.Victory";
    static constexpr const char* ExperienceKey = "BattleUi.Experience";
    static constexpr const char* GoldKey = "BattleUi.Gold";
    static constexpr const char* TapToContinueKey = "BattleUi.TapToContinue";
    static constexpr const char* TapHintName = "TapHint";
    static constexpr const char* DefeatKey = "BattleUi.Defeat";
    static constexpr const char* DefeatInfoKey = "BattleUi.DefeatInfo";
    static constexpr const char* PlayAgainKey = "BattleUi.PlayAgain";
    static constexpr const char* UpgradeUnitsKey = "BattleUi.UpgradeUnits";
    static constexpr const char* PausedKey = "BattleUi.Paused";
    static constexpr const char* ContinueKey = "BattleUi.Continue";
    static constexpr const char* SettingsKey = "BattleUi.Settings";
    static constexpr const char* QuitKey = "BattleUi.Quit";

    // The width of the win window's row of car cards, which holds a full team's cards side by side.
    static constexpr float CardRowWidth = 820.0f;

    // The win window: panel, title, three stars, the experience and gold blocks and a card row.
    static VL::WindowSystem::Window* BuildWinWindow();
    // The loss window: panel, title, info text and the play-again and upgrade buttons.
    static VL::WindowSystem::Window* BuildLoseWindow();
    // The pause window: panel, title and the continue, settings and quit buttons.
    static VL::WindowSystem::Window* BuildPauseWindow();
};
