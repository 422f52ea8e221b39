#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"

// The root every meta screen's template is built on, shared by the screens' templates here and
// in the scenes.
namespace MetaScreenTemplateParts {

// Stretches the rect over its parent.
Engine::RectTransform* Stretch(Engine::RectTransform* rect);

// Whether a page shows the 3D world behind it or owns its background.
enum class PageWorld { Hidden, Shown };

// A screen's template object (outside every scene): full screen, its own canvas and raycaster,
// and the header bar's configuration with the default back panel. Unless it shows the world,
// its first child is the backdrop (OwnBackground).
Engine::GameObject* ScreenObject(const char* name, CanvasScreenHUDConfig::LeftPanelMode left,
                                 CanvasScreenHUDConfig::RightPanelMode right,
                                 CanvasScreenHUDConfig::ResourcesPanelMode resources,
                                 PageWorld world = PageWorld::Hidden);

// Gives a page built without content yet its backdrop: the screen's background colour over
// the whole screen, under everything added after it, taking no taps; marks its configuration
// as not showing the world.
void OwnBackground(Engine::GameObject* page);

}  // namespace MetaScreenTemplateParts
