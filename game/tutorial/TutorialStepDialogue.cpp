/*
 * Runs one conversation as a tutorial step. Activation checks that a dialogue is set, then a
 * routine waits out a complete pause, opens the window and raises a flag. CanFinish reads that
 * flag before the window handle, so the step cannot end before the routine has run.
 */
#include "game/tutorial/TutorialStepDialogue.h"

#include "framework/locale_system/LocaleSystem.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle/MatchManager.h"
#include "game/tutorial/DialogueWindow.h"
#include "game/tutorial/TutorialErrors.h"

namespace {

Engine::Routine WaitForManagers() {
    co_await VL::WindowSystem::WindowManager::WaitUntilInitialized();
    co_await VL::LocaleSystem::LocaleSystem::WaitUntilInitialized();
}

}  // namespace

DialogueWindow* TutorialStepDialogue::Window() const { return m_dialogueWindow.Get(); }

void TutorialStepDialogue::Start() { StartRoutine(WaitForManagers()); }

void TutorialStepDialogue::OnActivate() {
    if (!m_dialogueSequence) throw TutorialSetupError(NoDialogueError);
    StartRoutine(OnActivateRoutine());
}

Engine::Routine TutorialStepDialogue::OnActivateRoutine() {
    if (MatchManager::Initialized())
        while (MatchManager::Initialized() && MatchManager::Instance()->IsPausedSeverly()) co_await Engine::NextFrame();
    // Without a window manager nothing opens, yet the flag below is still set, so the step can
    // finish.
    if (VL::WindowSystem::WindowManager::Initialized())
        m_dialogueWindow =
            VL::WindowSystem::WindowManager::Instance()->OpenWindow<DialogueWindow>(*m_dialogueSequence, {}, {}, true);
    m_canFinish = true;
}

bool TutorialStepDialogue::CanFinish() {
    if (!m_canFinish) return false;
    DialogueWindow* window = m_dialogueWindow.Get();
    // An empty handle counts as closed.
    return !window || window->state() == VL::WindowSystem::Window::State::Closed;
}
