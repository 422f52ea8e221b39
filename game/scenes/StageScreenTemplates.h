#pragma once

#include "engine/core/GameObject.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"
#include "game/meta_ui/MetaScreenObject.h"
#include "game/shell/UiBlocks.h"

class CanvasScreen;

// The templates of the two pages about one stage (objects outside every scene, made from
// Engine::GameObject::CreateTemplate), for the meta scene's screen manager.
namespace StageScreenTemplates {

// The stage's card, its enemies, and the ways to fight it: the team choice and the raid.
CanvasScreen* BuildStageScreen();
// The line-up for the stage: the team slots (one per saved slot of the model, read when the
// template is built), the roster of the unlocked cars below them and the play button.
CanvasScreen* BuildSelectTeamScreen();

// A full-screen page template of class S whose header bar shows the two texts.
template <class S>
S* Page(const char* name, const char* headerKey, const char* descriptionKey) {
    Engine::GameObject* object = UiBlocks::WindowObject(name);
    auto* hud = object->AddComponent<CanvasScreenHUDConfig>();
    hud->m_Header.SetKey(headerKey);
    hud->m_Description.SetKey(descriptionKey);
    MetaScreenTemplateParts::OwnBackground(object);
    return object->AddComponent<S>();
}

}  // namespace StageScreenTemplates
