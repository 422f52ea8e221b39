#pragma once
#include "engine/core/Scene.h"

namespace App {

// The name of a small diagnostic scene: a coloured panel, a button and a text at fixed
// places, which the window test photographs (armored-lanes --scene WindowCheck).
inline constexpr const char* kWindowCheckScene = "WindowCheck";

// A coloured panel, a button, a text and a 3D box drawn through the camera. Fixed places of the diagnostic scene in screen pixels (origin bottom-left), for the test.
struct WindowCheckLayout {
    static constexpr float kPanelWidth = 400.0f;
    static constexpr float kPanelHeight = 200.0f;       // centred on the screen
    static constexpr float kButtonX = 60.0f;             // bottom-left corner
    static constexpr float kButtonY = 60.0f;
    static constexpr float kButtonWidth = 200.0f;
    static constexpr float kButtonHeight = 60.0f;
    static constexpr float kTextTop = 40.0f;              // from the top edge
    static constexpr float kTextHeight = 60.0f;
    // A 2-unit box on the right, seen by a camera this far in front of it (60 degrees of view).
    static constexpr float kCameraDistance = 10.0f;
    static constexpr float kBoxX = 5.0f;
};

void BuildWindowCheckScene(Engine::Scene& scene);

}  // namespace App
