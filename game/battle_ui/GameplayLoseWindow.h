#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "framework/audio_system/AudioSample.h"
#include "game/battle_ui/BattleUiWidgets.h"
#include "game/battle_ui/GameplayResultWindow.h"

// The window that closes a lost battle, opened by the fight record without a context. Its two
// buttons close it returning the player's choice: MetaFight::Action::PlayAgain or Upgrade; a
// tap on the backdrop completes the opening animation, the next one closes it returning None;
// the back key closes it with no value.
class GameplayLoseWindow : public GameplayResultWindow {
public:
    static constexpr float BaseElementTime = 0.4f;

    GameplayLoseWindow() = default;
    GameplayLoseWindow(const GameplayLoseWindow&) = default;

    // Closes the window, animated, with the choice.
    void OnPlayAgainButtonClick();
    void OnUpgradeUnitsButtonClick();

    // Wires the two buttons (each when set).
    void Start() override;

    // Set on the template; every reference may be unset.
    VL::AudioSystem::AudioSamplePtr m_OpeningSound;
    Engine::Handle<Engine::GameObject> m_BaseElement;
    Engine::Handle<ISlidePanel> m_InfoPanel;
    Engine::Handle<ISlidePanel> m_ButtonsPanel;
    Engine::Handle<Engine::Button> m_PlayAgainButton;
    Engine::Handle<Engine::Button> m_UpgradeUnitsButton;

protected:
    // Plays the opening sound and hides both panels at once.
    void OnWindowOpening() override;
    Engine::Routine WindowOpeningAnim() override;
    // A window opened without its opening animation shows both panels at once, so that its
    // buttons never stay hidden.
    void OnWindowOpened() override;
};
