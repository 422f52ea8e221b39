/*
 * Wires the pause window's three buttons once at start and carries out giving up a fight. Click
 * handlers hold a handle instead of a bare pointer, so a click that arrives after the window is
 * gone finds nothing to act on. Quit and the continue button both end in CloseWindow.
 */
#include "game/battle_ui/PauseGameplayWindow.h"

#include "engine/core/Scene.h"
#include "framework/utils/Helpers.h"
#include "game/battle/MatchManager.h"
#include "game/progression/MetaFight.h"
#include "game/shell/SceneLoader.h"

void PauseGameplayWindow::Start() {
    WindowScreen::Start();
    Engine::Handle<PauseGameplayWindow> self(this);
    Utils::Helpers::AddListenerOnClick(continueButton, [self] {
        if (PauseGameplayWindow* window = self.Get()) window->CloseWindow();
    });
    // Without a settings window to open, its button is not shown.
    if (!settingsWindow)
        if (Engine::Button* settings = settingsButton.Get()) settings->GetGameObject()->SetActive(false);
    Utils::Helpers::AddListenerOnClick(settingsButton, [self] {
        if (PauseGameplayWindow* window = self.Get(); window && window->settingsWindow) window->settingsWindow->Open();
    });
    Utils::Helpers::AddListenerOnClick(quitButton, [self] {
        if (PauseGameplayWindow* window = self.Get()) window->Quit();
    });
    if (SceneLoader::Initialized() && SceneLoader::Instance()->inTutorial())
        if (Engine::Button* quit = quitButton.Get()) quit->SetInteractable(false);
}

void PauseGameplayWindow::Quit() {
    if (MetaFight::Initialized()) {
        // Only the unpausing depends on the match being paused; Abort runs either way.
        if (MatchManager::Initialized() && MatchManager::Instance()->IsPaused()) MatchManager::Instance()->Unpause(true);
        MetaFight::Instance()->Abort();
    } else if (Engine::Scene* active = Engine::SceneManager::GetActiveScene()) {
        // The load is only requested here, so the close below still runs on this window.
        Engine::SceneManager::LoadSceneAsync(active->BuildIndex());
    }
    CloseWindow();
}
