/*
 * Keeps the playing opening's handle, shared by the waiting routine, the tap that completes it
 * early and the teardown that kills it.
 */
#include "game/meta_ui/CelebrationWindow.h"

Engine::Routine CelebrationWindow::PlayOpening(Engine::Sequence sequence) {
    sequence.SetUpdate(true);
    m_WindowOpeningAnim.sequence = sequence;
    Engine::WaitWhile running([sequence] { return sequence.IsActive() && !sequence.IsComplete(); });
    co_await running;
    // Leaves the handle alone if it no longer holds this sequence.
    if (m_WindowOpeningAnim.sequence == sequence) m_WindowOpeningAnim.sequence = Engine::Sequence();
}

void CelebrationWindow::OnFadeClicked() {
    Engine::Sequence opening = m_WindowOpeningAnim.sequence;
    if (opening.IsActive() && !opening.IsComplete()) {
        // Cleared first, so callbacks run by Complete see no opening in progress.
        m_WindowOpeningAnim.sequence = Engine::Sequence();
        opening.Complete(true);
        return;
    }
    WindowScreen::OnFadeClicked();
}

void CelebrationWindow::OnDestroy() {
    if (m_WindowOpeningAnim.sequence.IsActive()) m_WindowOpeningAnim.sequence.Kill();
    WindowScreen::OnDestroy();
}
