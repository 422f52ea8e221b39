/*
 * Turns a click or the back key into pausing or resuming the battle. Start launches a routine that
 * waits for three managers in turn and then registers both inputs, which meet in TogglePause. That
 * method tests the managers again on each press.
 */
#include "game/battle_ui/PauseToggleButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/utils/InputManager.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle/MatchManager.h"
#include "game/battle_ui/PauseGameplayWindow.h"
#include "game/shell/SceneLoader.h"

namespace {

// A tutorial that slows or freezes time this far blocks the pause.
constexpr float TutorialPauseTimeScale = 0.4f;

}  // namespace

void PauseToggleButton::Start() { StartRoutine(WaitAndRegister()); }

Engine::Routine PauseToggleButton::WaitAndRegister() {
    if (!m_target) m_target = GetComponent<Engine::Button>();
    Engine::WaitUntil loader([] { return SceneLoader::Initialized(); });
    co_await loader;
    Engine::WaitUntil windows([] { return VL::WindowSystem::WindowManager::Initialized(); });
    co_await windows;
    Engine::WaitUntil director([] { return MatchManager::Initialized(); });
    co_await director;
    // Tested before anything is registered, so m_registered stays false and OnDestroy has no
    // handler to remove.
    if (m_disableInTutorial && SceneLoader::Instance()->inTutorial()) {
        GetGameObject()->SetActive(false);
        co_return;
    }
    VL::Utils::InputManager::AddCancelHandler(this);
    m_registered = true;
    Engine::Handle<PauseToggleButton> self(this);
    if (Engine::Button* button = m_target.Get())
        button->OnClick().Add([self] {
            if (PauseToggleButton* toggle = self.Get()) toggle->TogglePause();
        });
}

void PauseToggleButton::OnDestroy() {
    // The object may be destroyed while the routine is still waiting, when no handler was added
    // yet.
    if (m_registered) VL::Utils::InputManager::RemCancelHandler(this);
    m_registered = false;
}

bool PauseToggleButton::OnCancel() {
    if (!GetGameObject()->ActiveSelf()) return false;
    TogglePause();
    // The key counts as taken even when TogglePause ignored the press, for example under the
    // loading screen.
    return true;
}

void PauseToggleButton::TogglePause() {
    if (SceneLoader::Initialized() && SceneLoader::Instance()->isLoadingScreenVisible()) return;
    if (!MatchManager::Initialized()) return;
    MatchManager* director = MatchManager::Instance();
    if (director->HasMatchEnded()) return;
    using VL::WindowSystem::WindowManager;
    if (WindowManager::Initialized()) {
        // Looked up before the time scale is tested, so an open window can be closed however slow
        // time runs.
        if (auto* window = WindowManager::Instance()->GetOpenWindow<PauseGameplayWindow>()) {
            window->CloseWindow();
            return;
        }
    }
    if (!director->IsTutorialPresent() || Engine::Time::TimeScale() > TutorialPauseTimeScale)
        director->Pause(true, true, true);
}
