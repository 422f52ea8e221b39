/*
 * Inverts each object's own active flag, so a list mixing active and inactive objects has the two
 * groups trade places.
 */
#include "game/meta_ui/ToggleButtonsOnClick.h"

void ToggleButtonsOnClick::ToggleButtons() {
    for (const Engine::Handle<Engine::GameObject>& entry : m_buttonsToToggle)
        if (Engine::GameObject* object = entry.Get()) object->SetActive(!object->ActiveSelf());
}

void SceneObjectActiveToggleButton::ToggleActive(Engine::GameObject* sceneObject) {
    if (sceneObject) sceneObject->SetActive(!sceneObject->ActiveSelf());
}
