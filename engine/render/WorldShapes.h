#pragma once
#include "engine/core/TrackedService.h"

namespace Engine {

// Puts the scene's visible renderers into the draw list's world pass as simple shapes: for
// each enabled renderer that the main camera sees, a quad facing the camera through the
// centre of its bounds, as wide and high as the bounds seen from the camera, in the colour
// of its sprite or of its material's "_Color". Far shapes come first so that near ones
// cover them. Corners are world points; a backend projects them through the main camera.
class WorldShapes : public TrackedService<WorldShapes> {
public:
    WorldShapes();
    void Emit();
};

}  // namespace Engine
