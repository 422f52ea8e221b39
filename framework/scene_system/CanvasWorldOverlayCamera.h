#pragma once
#include "engine/core/Component.h"

namespace VL::SceneSystem {

class CanvasWorldOverlay;

// Fits the camera on its object, once at its start step, to the screen's shape: the view is
// scaled by factor = development aspect / screen aspect. An orthographic size becomes the
// product rounded to the nearest whole number (halves to even), a field of view the plain
// product. Then the component switches itself off.
class CanvasWorldOverlayCamera : public Engine::Component {
public:
    // Development aspect over the screen's aspect.
    static float Factor(int screenWidth, int screenHeight);
    // The orthographic size after fitting: the product, rounded half to even.
    static float FitOrthographicSize(float size, float factor);

    void Start() override;
};

}  // namespace VL::SceneSystem
