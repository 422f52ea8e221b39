/*
 * Rescales a camera once so that an orthographic view keeps, up to rounding, the width it would
 * have at the development aspect. Start takes the factor from the current screen and the shared
 * development size, then applies it to whichever projection the camera uses.
 */
#include "framework/scene_system/CanvasWorldOverlayCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "framework/scene_system/CanvasWorldOverlay.h"

namespace VL::SceneSystem {

float CanvasWorldOverlayCamera::Factor(int screenWidth, int screenHeight) {
    // The casts keep the fraction; in integers 1024 / 768 would be 1.
    const float screenAspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    const float developmentAspect = static_cast<float>(CanvasWorldOverlay::DevelopmentWidth()) /
                                    static_cast<float>(CanvasWorldOverlay::DevelopmentHeight());
    // Development 1024 x 768 on a 768 x 1024 screen gives 1.333 / 0.75 = 1.778, so size 5 becomes
    // 8.89 and is rounded to 9.
    return developmentAspect / screenAspect;
}

float CanvasWorldOverlayCamera::FitOrthographicSize(float size, float factor) {
    // The default rounding mode rounds halves to the even neighbour.
    return std::nearbyint(factor * size);
}

void CanvasWorldOverlayCamera::Start() {
    if (auto* camera = GetGameObject()->GetComponent<Engine::Camera>()) {
        const float factor = Factor(Engine::Screen::Width(), Engine::Screen::Height());
        if (camera->Orthographic())
            camera->SetOrthographicSize(FitOrthographicSize(camera->OrthographicSize(), factor));
        else
            camera->SetFieldOfView(factor * camera->FieldOfView());
    }
    SetEnabled(false);
}

}  // namespace VL::SceneSystem
