/*
 * Turns pointer, selection and setting changes into one tint on the target graphic. The setters
 * and event handlers store their input and call RefreshVisual, which works the state out afresh
 * and passes it to the virtual DoStateTransition, so a subclass sees the state after the change.
 * Enabling registers the widget with the current UiSystem, and disabling undoes that and forgets
 * the press and the selection.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

void Selectable::SetInteractable(bool value) {
    m_interactable = value;
    RefreshVisual();
}

bool Selectable::IsInteractable() const {
    return m_interactable && CanvasGroup::Combined(GetGameObject()).interactable;
}

void Selectable::SetTransition(Transition transition) {
    m_transition = transition;
    RefreshVisual();
}

void Selectable::SetColors(const ColorBlock& colors) {
    m_colors = colors;
    RefreshVisual();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    m_targetGraphic = graphic;
    RefreshVisual();
}

// The order is the priority: a widget both held and selected is Pressed, and a non-interactable
// one is Disabled whatever else holds. The press flag survives being non-interactable, so a widget
// made interactable again while held shows Pressed.
Selectable::SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_isPointerDown) return SelectionState::Pressed;
    if (m_hasSelection) return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::RefreshVisual() {
    // A setter may run before the component has an object; it then only stores its value, and
    // OnEnable applies it.
    if (!GetGameObject()) return;
    DoStateTransition(CurrentSelectionState());
}

void Selectable::DoStateTransition(SelectionState state) {
    if (m_transition != Transition::ColorTint) return;
    Graphic* target = m_targetGraphic.Get();
    if (!target) return;
    Color tint = m_colors.normalColor;
    switch (state) {
    case SelectionState::Normal: tint = m_colors.normalColor; break;
    case SelectionState::Highlighted: tint = m_colors.highlightedColor; break;
    case SelectionState::Pressed: tint = m_colors.pressedColor; break;
    case SelectionState::Selected: tint = m_colors.selectedColor; break;
    case SelectionState::Disabled: tint = m_colors.disabledColor; break;
    }
    target->SetRendererColor(tint * m_colors.colorMultiplier);
}

void Selectable::Awake() {
    if (!m_targetGraphic.WasAssigned()) m_targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    if (auto* ui = UiSystem::Current()) ui->RegisterSelectable(this);
    RefreshVisual();
}

void Selectable::OnDisable() {
    if (auto* ui = UiSystem::Current()) ui->UnregisterSelectable(this);
    m_isPointerDown = false;
    m_hasSelection = false;
    // With no transition this class leaves the renderer colour alone, so there is no tint to take
    // back.
    if (m_transition == Transition::ColorTint)
        if (Graphic* target = m_targetGraphic.Get()) target->SetRendererColor(Color::White());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    m_isPointerDown = true;
    RefreshVisual();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    m_isPointerDown = false;
    RefreshVisual();
}

void Selectable::OnSelect() {
    m_hasSelection = true;
    RefreshVisual();
}

void Selectable::OnDeselect() {
    m_hasSelection = false;
    RefreshVisual();
}

}  // namespace Engine
