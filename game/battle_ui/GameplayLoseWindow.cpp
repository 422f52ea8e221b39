/*
 * Takes the lost-battle window from its opening to the player's choice. Opening hides both panels,
 * the animation pops in the base element and then slides in the info panel and the buttons panel,
 * and the opened step shows both without a slide. A button click closes the window with a
 * MetaFight::Action as its result.
 */
#include "game/battle_ui/GameplayLoseWindow.h"

#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/utils/Helpers.h"
#include "game/progression/MetaFight.h"

void GameplayLoseWindow::OnPlayAgainButtonClick() { CloseWindow(std::any(MetaFight::Action::PlayAgain)); }

void GameplayLoseWindow::OnUpgradeUnitsButtonClick() { CloseWindow(std::any(MetaFight::Action::Upgrade)); }

void GameplayLoseWindow::Start() {
    GameplayResultWindow::Start();
    // The listeners hold a handle and look the window up on each click, so a click that finds no
    // window does nothing.
    Engine::Handle<GameplayLoseWindow> self(this);
    Utils::Helpers::AddListenerOnClick(m_PlayAgainButton, [self] {
        if (GameplayLoseWindow* window = self.Get()) window->OnPlayAgainButtonClick();
    });
    Utils::Helpers::AddListenerOnClick(m_UpgradeUnitsButton, [self] {
        if (GameplayLoseWindow* window = self.Get()) window->OnUpgradeUnitsButtonClick();
    });
}

void GameplayLoseWindow::OnWindowOpening() {
    GameplayResultWindow::OnWindowOpening();
    if (m_OpeningSound) VL::AudioSystem::AudioManager::PlayOnce(m_OpeningSound);
    if (ISlidePanel* panel = m_InfoPanel.Get()) panel->SetVisible(false, false);
    if (ISlidePanel* panel = m_ButtonsPanel.Get()) panel->SetVisible(false, false);
}

void GameplayLoseWindow::OnWindowOpened() {
    GameplayResultWindow::OnWindowOpened();
    if (ISlidePanel* panel = m_InfoPanel.Get()) panel->SetVisible(true, false);
    if (ISlidePanel* panel = m_ButtonsPanel.Get()) panel->SetVisible(true, false);
}

Engine::Routine GameplayLoseWindow::WindowOpeningAnim() {
    Engine::Sequence sequence = Engine::Tween::Sequence();
    if (Engine::GameObject* base = m_BaseElement.Get()) {
        // Set while the sequence is still being built, so the element does not appear at full size
        // before its tween starts.
        base->GetTransform()->SetLocalScale(Engine::Vector3::Zero());
        sequence.Append(
            Engine::TransformTweens::Scale(base->GetTransform(), 1.0f, BaseElementTime).SetEase(Engine::Ease::OutElastic));
    }
    AppendSlideIn(sequence, m_InfoPanel);
    // The slides run in turn: if the info panel takes 0.3 s after the 0.4 s pop, the buttons start
    // at 0.7 s.
    AppendSlideIn(sequence, m_ButtonsPanel);
    return PlayOpening(sequence);
}
