#pragma once
#include <memory>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "framework/window_system/WindowScreen.h"
#include "game/battle/PauseWindow.h"
#include "game/battle_ui/BattleUiWidgets.h"

// The battle's pause window, opened by the match director's complete pause, which resumes the
// match when the window closes by any path. Continue closes it; settings opens the settings
// window above it; quit gives the fight up: the match is unpaused first (restoring the time
// scale), then the fight record aborts the fight as a loss and asks for the meta scene; a battle
// scene started without a fight record is loaded again instead. Quit is not offered in the
// tutorial scene.
class PauseGameplayWindow : public WindowScreen {
public:
    using Window::CloseWindow;

    PauseGameplayWindow() = default;
    PauseGameplayWindow(const PauseGameplayWindow&) = default;

    // Wires the set buttons; the quit button is made not interactable in the tutorial scene.
    void Start() override;

    // What quit does (see the class comment), then the window closes.
    void Quit();

    // Set on the template; each may be unset.
    Engine::Handle<Engine::Button> continueButton;
    Engine::Handle<Engine::Button> settingsButton;
    Engine::Handle<Engine::Button> quitButton;
    // Opens the settings window; without one the settings button does nothing.
    std::shared_ptr<ISettingsWindow> settingsWindow;
};

// The match director's pause window as the real window of the window manager.
using BattlePauseWindow = WindowManagerPauseWindow<PauseGameplayWindow>;
