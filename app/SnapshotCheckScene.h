#pragma once
#include "engine/core/Scene.h"

namespace App {

// The name of the background snapshot's diagnostic scene (armored-lanes --scene SnapshotCheck):
// a camera carrying the background camera and a box up on its left, under a full-screen
// interface image that shows the snapshot. Once the snapshot is taken (the first frame's late
// step) the camera is off, and from frame kMoveFrame on the box stands on the right; so a
// picture that still shows the box on the left, and nothing on the right, shows the snapshot.
// Above the source image at the bottom, a mask image shows the source's right half fading in
// from its left edge.
inline constexpr const char* kSnapshotCheckScene = "SnapshotCheck";

struct SnapshotCheckLayout {
    static constexpr float kCameraDistance = 10.0f;  // at (0, 0, -distance), 60 degrees of view
    static constexpr float kBoxX = -4.0f;             // a two-unit box around (kBoxX, kBoxY, 0) ...
    static constexpr float kBoxY = 1.5f;
    static constexpr float kMovedBoxX = 4.0f;         // ... that moves to (kMovedBoxX, kBoxY, 0)
    static constexpr int kMoveFrame = 3;
    // A yellow source image (screen pixels, origin bottom-left) and over its right half a mask
    // image that fades in from its left edge, over the snapshot.
    static constexpr float kSourceX = 540.0f;
    static constexpr float kSourceY = 80.0f;
    static constexpr float kSourceWidth = 400.0f;
    static constexpr float kSourceHeight = 100.0f;
    static constexpr float kMaskX = kSourceX + kSourceWidth / 2.0f;
    static constexpr float kMaskY = kSourceY + kSourceHeight + 40.0f;
    // The mask is moved above the source so both show; it reads the source under its own x span.
};

void BuildSnapshotCheckScene(Engine::Scene& scene);

}  // namespace App
