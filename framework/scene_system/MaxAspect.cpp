/*
 * Recomputes the panel's width every frame, so it follows changes of screen shape or panel height.
 */
#include "framework/scene_system/MaxAspect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Screen.h"

namespace VL::SceneSystem {

float MaxAspect::AspectFor(float limit, int screenWidth, int screenHeight) {
    // With limit 0.72, a 1080 x 1920 screen gives 0.5625 and a 1920 x 1080 screen gives 0.72.
    return std::min(limit, static_cast<float>(screenWidth) / static_cast<float>(screenHeight));
}

void MaxAspect::Start() { rect = Engine::RectTransform::Of(GetGameObject()); }

void MaxAspect::Update() {
    Engine::RectTransform* r = rect.Get();
    if (!r) return;
    const float aspect = AspectFor(maxAspect, Engine::Screen::Width(), Engine::Screen::Height());
    r->SetSizeDelta({aspect * r->GetRect().height, 0.0f});
}

}  // namespace VL::SceneSystem
