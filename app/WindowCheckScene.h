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

// The name of the interface's diagnostic scene (armored-lanes --scene InterfaceCheck), over a
// black sky: a program-made picture kPicture (kPictureSize square, a kPictureBorder-pixel red
// frame around a blue middle) nine-sliced over a large square; a white bar filled to its left
// half; a mask whose green child reaches past its right edge; and a text in white with a
// yellow word and the picture inline.
inline constexpr const char* kInterfaceCheckScene = "InterfaceCheck";

// Places in screen pixels, origin bottom-left; each element is a square or bar of these sizes
// with its bottom-left corner at the point given.
struct InterfaceCheckLayout {
    static constexpr const char* kPicture = "CheckFrame";
    static constexpr int kPictureSize = 16;
    static constexpr int kPictureBorder = 4;
    static constexpr float kSlicedX = 100.0f, kSlicedY = 400.0f, kSlicedSize = 200.0f;
    static constexpr float kBarX = 400.0f, kBarY = 500.0f, kBarWidth = 300.0f, kBarHeight = 40.0f;
    static constexpr float kMaskX = 400.0f, kMaskY = 300.0f, kMaskWidth = 200.0f, kMaskHeight = 100.0f;
    // The mask's child: as high as the mask and this much wider, from its left edge.
    static constexpr float kMaskedWidth = 400.0f;
    // The text: left-aligned at the top of its rect, this size.
    static constexpr float kTextX = 100.0f, kTextY = 100.0f, kTextWidth = 800.0f, kTextHeight = 100.0f;
    static constexpr float kFontSize = 48.0f;
};

void BuildInterfaceCheckScene(Engine::Scene& scene);

// The name of the world's diagnostic scene (armored-lanes --scene WorldCheck): boxes at known
// depths that overlap on the screen, a ribbon passing behind them and a billboard, seen by a
// camera at (0, 0, -kCameraDistance) looking along +z with 60 degrees of view, lit by a
// light shining along the view so that faces toward the camera show their plain colours; a
// box turned to the light at 45 degrees; and the picture kTexture (a PNG the test provides
// under the assets' Resources/Textures) on a world sprite and, tiled, on a flat box.
inline constexpr const char* kWorldCheckScene = "WorldCheck";

struct WorldCheckLayout {
    static constexpr float kCameraDistance = 10.0f;
    // Two-unit boxes: the far one around (kFarX, 0, kFarZ), the near one around (0, 0, kNearZ).
    static constexpr float kFarX = -1.0f;
    static constexpr float kFarZ = 0.0f;
    static constexpr float kNearZ = -3.0f;
    // A horizontal ribbon at height kRibbonY and depth kRibbonZ (behind both boxes), from
    // x = -kRibbonHalfLength to +kRibbonHalfLength.
    static constexpr float kRibbonY = -0.5f;
    static constexpr float kRibbonZ = 2.0f;
    static constexpr float kRibbonHalfLength = 6.0f;
    static constexpr float kRibbonWidth = 0.4f;
    // One particle of size kParticleSize standing at (kParticleX, kParticleY, kParticleZ).
    static constexpr float kParticleX = 3.0f;
    static constexpr float kParticleY = 2.0f;
    static constexpr float kParticleZ = -2.0f;
    static constexpr float kParticleSize = 1.0f;
    // A two-unit box around (kTurnedX, kTurnedY, 0), turned 45 degrees about y.
    static constexpr float kTurnedX = -4.0f;
    static constexpr float kTurnedY = 2.0f;
    static constexpr const char* kTexture = "CheckQuarters";
    // A 2 by 2 sprite of the texture around (kSpriteX, kSpriteY, 0).
    static constexpr float kSpriteX = -4.0f;
    static constexpr float kSpriteY = -2.5f;
    // A flat box kPanelWidth by 1 (0.2 deep) around (kPanelX, kPanelY, 0), its material
    // showing the texture tiled kPanelTiling times across with an offset of kPanelOffset.
    static constexpr float kPanelX = 4.0f;
    static constexpr float kPanelY = -2.5f;
    static constexpr float kPanelWidth = 4.0f;
    static constexpr float kPanelTiling = 2.0f;
    static constexpr float kPanelOffset = 0.5f;
};

void BuildWorldCheckScene(Engine::Scene& scene);

}  // namespace App
