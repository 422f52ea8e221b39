/*
 * Switches a window between a shrunk and an expanded state held in m_Expanded. The buttons and the
 * back key all go through SetExpanded, which flips the state, swaps the buttons and starts both
 * panels moving. Opening only refreshes the buttons and moves nothing.
 */
#include "game/meta_ui/ExpandableWindow.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "framework/utils/Helpers.h"

using Utils::Helpers;

void ExpandableWindow::Start() {
    WindowScreen::Start();
    Helpers::AddListenerOnClick(m_ExpandButton, [this] { OnExpandClick(); });
    Helpers::AddListenerOnClick(m_ShrinkButton, [this] { OnShrinkClick(); });
}

bool ExpandableWindow::OnCancel() {
    if (!m_Expanded) return WindowScreen::OnCancel();
    SetExpanded(false);
    return true;
}

void ExpandableWindow::OnWindowOpening() {
    WindowScreen::OnWindowOpening();
    RefreshExpandedUI();
}

void ExpandableWindow::RefreshExpandedUI() {
    Helpers::SetActiveSceneObject(m_ExpandButton, !m_Expanded);
    Helpers::SetActiveSceneObject(m_ShrinkButton, m_Expanded);
}

void ExpandableWindow::SetExpanded(bool value) {
    if (value == m_Expanded) return;
    // Stored before the calls below, because both RefreshExpandedUI and SlidePanel read the new
    // state from it.
    m_Expanded = value;
    RefreshExpandedUI();
    SlidePanel(m_MainPanel.Get(), m_MainPanelOffset, false);
    SlidePanel(m_EpandablePanel.Get(), m_ExpandablePanelOffset, true);
}

void ExpandableWindow::SlidePanel(Engine::RectTransform* panel, float offset, bool sidePanel) {
    if (!panel) return;
    // Stopped where it is, so that the new move starts from the panel's current place.
    Engine::Tween::KillTarget(panel);
    // With the default offsets, expanding takes the main panel to x 100 and the side panel to -100
    // in 0.25 seconds; shrinking takes both to 0.
    Engine::TweenHandle move = Engine::TransformTweens::LocalMoveX(panel, m_Expanded ? offset : 0.0f, m_ExpandTime)
                                   .SetEase(Engine::Ease::InOutCubic)
                                   .SetUpdate(true);
    if (!sidePanel) return;
    // The callbacks run later, so they hold a handle to the panel's object rather than a raw
    // pointer.
    Engine::Handle<Engine::GameObject> object(panel->GetGameObject());
    if (m_Expanded)
        move.OnStart([object] { Helpers::SetActive(object, true); });
    else
        move.OnComplete([object] { Helpers::SetActive(object, false); });
}
