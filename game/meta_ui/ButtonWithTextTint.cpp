/*
 * Looks up the label on the first child once at wake-up, then recolours it whenever the flag is
 * set through this class.
 */
#include "game/meta_ui/ButtonWithTextTint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void ButtonWithTextTint::Awake() {
    Engine::Button::Awake();
    if (Engine::Transform* first = GetTransform()->GetChild(0))
        m_childText = first->GetGameObject()->GetComponent<Engine::RichTextLabel>();
    // Must follow the lookup: without a label the disabled colour would not be applied.
    SetInteractable(false);
}

void ButtonWithTextTint::SetInteractable(bool value) {
    Engine::Button::SetInteractable(value);
    Engine::RichTextLabel* label = m_childText.Get();
    if (!label || GetTransition() != Transition::ColorTint) return;
    label->SetColor(value ? Colors().normalColor : Colors().disabledColor);
}
