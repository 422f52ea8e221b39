#pragma once
#include "game/ui_kit/Icons.h"

namespace Engine {
class GameObject;
}

// The arena's interface canvas ("HUDCanvas", which the match director fades out at the end of
// a match) with the battle's own controls on it: the pause button (also the back key), the
// auto-play toggle, the wave counter ("2/5") and the wave message the director shows before
// every wave.
class ArenaInterface {
public:
    static constexpr const char* PauseButtonName = "PauseButton";
    static constexpr const char* AutoPlayButtonName = "AutoPlayButton";
    static constexpr const char* WaveCounterName = "WaveCounter";
    // The wave counter's backdrop at the screen's top.
    static constexpr const char* WaveCounterBackgroundName = "WaveCounterBackground";
    // The backdrop's height and its gap to the top edge, in interface units.
    static constexpr float kWaveCounterHeight = 64.0f;
    static constexpr float kWaveCounterInset = 20.0f;
    static constexpr const char* NextWaveKey = "BattleUi.NextWave";
    static constexpr const char* AutoPlayKey = "BattleUi.AutoPlay";
    // The buttons' icons (sprites of the interface's icon set), on a child of this name.
    static constexpr const char* IconName = "Icon";
    static constexpr const char* PauseSprite = Icons::Pause;
    static constexpr const char* AutoPlayOnSprite = Icons::AutoPlayOn;
    static constexpr const char* AutoPlayOffSprite = Icons::AutoPlayOff;

    // The scene's interface canvas, made when the scene has none yet (also while the scene is
    // being built and the canvas's global name is not registered yet).
    static Engine::GameObject* Canvas();
    // The controls and the wave message on the interface canvas.
    static void BuildControls();
};
