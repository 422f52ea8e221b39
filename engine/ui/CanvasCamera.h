#pragma once
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

// What the interface needs of a camera that shows a world-space or camera-space canvas: the
// projection of a world point to screen pixels and the ray through a screen pixel. A camera
// component implements it; without one (overlay canvases) world x and y are screen pixels.
class ICanvasCamera {
public:
    virtual ~ICanvasCamera() = default;
    virtual Vector3 WorldToScreenPoint(Vector3 world) const = 0;
    virtual Ray ScreenPointToRay(Vector2 screen) const = 0;
};

}  // namespace Engine
