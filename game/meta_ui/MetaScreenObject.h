#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"

// The root every meta screen's template is built on, shared by the screens' templates here and
// in the scenes.
namespace MetaScreenTemplateParts {

// Stretches the rect over its parent.
Engine::RectTransform* Stretch(Engine::RectTransform* rect);

// A screen's template object (outside every scene): full screen, its own canvas and raycaster,
// and the header bar's configuration with the default back panel.
Engine::GameObject* ScreenObject(const char* name, CanvasScreenHUDConfig::LeftPanelMode left,
                                 CanvasScreenHUDConfig::RightPanelMode right,
                                 CanvasScreenHUDConfig::ResourcesPanelMode resources);

}  // namespace MetaScreenTemplateParts
