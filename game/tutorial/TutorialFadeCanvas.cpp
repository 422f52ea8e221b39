/*
 * Gathers the parts of a named fade canvas object into one struct of plain pointers, so that a
 * caller gets canvas, group and label together or an exception.
 */
#include "game/tutorial/TutorialFadeCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichTextLabel.h"
#include "game/tutorial/TutorialBattle.h"
#include "game/tutorial/TutorialErrors.h"

TutorialFadeCanvas TutorialFadeCanvas::Find(const std::string& name) {
    Engine::GameObject* object = TutorialBattle::Named(name);
    if (!object) throw TutorialSetupError(NotFoundError + name);
    TutorialFadeCanvas parts;
    parts.canvas = object->GetComponent<Engine::Canvas>();
    parts.group = object->GetComponent<Engine::CanvasGroup>();
    parts.label = object->GetComponentInChildren<Engine::RichTextLabel>(true);
    if (!parts.canvas || !parts.group || !parts.label) throw TutorialSetupError(MissingComponentsError);
    // Read after the check because the button is optional: on an object without one it is null.
    parts.button = object->GetComponent<Engine::Button>();
    return parts;
}
