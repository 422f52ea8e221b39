#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/CanvasCamera.h"

namespace Engine {

class RectTransform;

// Conversions between screen pixels and layout rects. A null camera stands for the screen
// overlay, whose world x and y are screen pixels (the ray through a pixel runs along +z).
class RectTransformUtility {
public:
    static Vector2 WorldToScreenPoint(const ICanvasCamera* camera, Vector3 world);
    // The point of the rect's plane under the screen point, in world space; false when the
    // plane is edge-on to the view.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                   const ICanvasCamera* camera, Vector3& world);
    // As above, in the rect's local space (x and y).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                   const ICanvasCamera* camera, Vector2& local);
    // True when the screen point falls inside the rect (lower and left edges included).
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const ICanvasCamera* camera);
};

}  // namespace Engine
