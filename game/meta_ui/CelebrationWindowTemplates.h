/*
 * Names the string keys of two celebration windows, one for a player's level and one for a
 * promoted car, and declares a builder for each. Everything is static, so callers need no
 * instance.
 */
#pragma once
#include "framework/window_system/Window.h"

// The templates of the two celebration windows, built from the interface kit.
class CelebrationWindowTemplates {
public:
    // The keys are constexpr static members, hence implicitly inline since C++17: code in several
    // source files can use them without a separate definition.
    static constexpr const char* LevelReachedKey = "LevelUp.Reached";
    static constexpr const char* LevelFormatKey = "LevelUp.LevelFormat";
    static constexpr const char* UnitLevelKey = "LevelUp.PlayerLevel";
    static constexpr const char* KeyLimitKey = "LevelUp.KeyLimit";
    static constexpr const char* KeyCountKey = "LevelUp.Keys";
    static constexpr const char* UnlockedKey = "LevelUp.Unlocked";
    static constexpr const char* TapToContinueKey = "LevelUp.TapToContinue";
    static constexpr const char* PromotedTitleKey = "Promoted.Title";
    static constexpr const char* StatKey = "Promoted.Stat";
    static constexpr const char* GrowthKey = "Promoted.Growth";
    static constexpr const char* IncreaseKey = "Promoted.Increase";
    static constexpr const char* MightKey = "Promoted.Might";

    static VL::WindowSystem::Window* BuildPlayerLevelUpWindow();
    static VL::WindowSystem::Window* BuildCarPromotedWindow();
};
