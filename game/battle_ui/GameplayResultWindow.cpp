/*
 * Keeps the opening animation in one member shared by the routine that waits for it, the tap that
 * completes it and the destruction that kills it. That member decides whether a tap finishes the
 * animation or goes on to the base class.
 */
#include "game/battle_ui/GameplayResultWindow.h"

#include "game/progression/MetaFight.h"

std::any GameplayResultWindow::GetCancelContext() { return std::any(MetaFight::Action::None); }

bool GameplayResultWindow::IsOpeningAnimationRunning() const {
    const Engine::Sequence& sequence = m_WindowOpeningAnim.sequence;
    return sequence.IsActive() && !sequence.IsComplete();
}

void GameplayResultWindow::OnFadeClicked() {
    if (IsOpeningAnimationRunning()) {
        // The member is emptied before Complete fires the pending callbacks, so they already find
        // no running animation; the local copy still refers to the sequence.
        Engine::Sequence sequence = m_WindowOpeningAnim.sequence;
        m_WindowOpeningAnim.sequence = Engine::Sequence();
        sequence.Complete(true);
        return;
    }
    WindowScreen::OnFadeClicked();
}

void GameplayResultWindow::OnDestroy() {
    m_WindowOpeningAnim.sequence.Kill();
    WindowScreen::OnDestroy();
}

Engine::Routine GameplayResultWindow::PlayOpening(Engine::Sequence sequence) {
    sequence.SetUpdate(true);
    m_WindowOpeningAnim.sequence = sequence;
    Engine::WaitWhile running([sequence] { return sequence.IsActive() && !sequence.IsComplete(); });
    co_await running;
    // A tap may have emptied the member already, and a different sequence stored meanwhile must
    // stay.
    if (m_WindowOpeningAnim.sequence == sequence) m_WindowOpeningAnim.sequence = Engine::Sequence();
}

void GameplayResultWindow::AppendSlideIn(Engine::Sequence& sequence, const Engine::Handle<ISlidePanel>& handle) {
    ISlidePanel* panel = handle.Get();
    if (!panel) return;
    panel->SetVisible(false, false);
    sequence.AppendCallback([handle] {
        if (ISlidePanel* p = handle.Get()) p->SetVisible(true, true);
    });
    sequence.AppendInterval(panel->ShowAnimationTime());
}
