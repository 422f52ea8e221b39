#pragma once
#include "framework/window_system/Window.h"
#include "game/meta_views/MetaCarAudioView.h"

class MetaCarAnimatedExpView;

// The battle's win window with its row of experience cards: the battle's own template given the
// meta game's card and the slide panel the row comes in on.
class WinWindowCards {
public:
    static constexpr const char* LevelUpKey = "WinCard.LevelUp";
    static constexpr const char* ExpGainKey = "WinCard.ExpGain";
    static constexpr const char* ExpMaxKey = "WinCard.ExpMax";
    static constexpr const char* LevelUpSample = MetaCarAudioView::LevelUpSample;

    // One card: the car's portrait, its level, its experience bar, the gain and the badge.
    static MetaCarAnimatedExpView* BuildCardTemplate();
    static VL::WindowSystem::Window* BuildWinWindow();
};
