/*
 * Turns a screen point into a ray, meets it with the rect's plane, and takes the hit into local
 * space to test it against the rectangle. Each of the three steps builds on the one before and
 * passes on its failure, leaving the output argument unwritten.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/math/Plane.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// The third component is dropped, so the result alone does not tell whether the point lies behind
// the camera.
Vector2 RectTransformUtility::WorldToScreenPoint(const ICanvasCamera* camera, Vector3 world) {
    if (!camera) return Vector2(world.x, world.y);
    Vector3 s = camera->WorldToScreenPoint(world);
    return Vector2(s.x, s.y);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const ICanvasCamera* camera, Vector3& world) {
    Ray ray = camera ? camera->ScreenPointToRay(screen)
                     : Ray(Vector3(screen.x, screen.y, -100000.0f), Vector3(0.0f, 0.0f, 1.0f));
    Plane plane(rect.Rotation() * Vector3(0.0f, 0.0f, -1.0f), rect.Position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter)) {
        // Behind the origin still counts for the overlay's long ray; edge-on does not.
        if (enter == 0.0f) return false;
    }
    // A negative distance is accepted here and gives a point behind the ray's origin.
    world = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const ICanvasCamera* camera, Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
    Vector3 p = rect.InverseTransformPoint(world);
    local = Vector2(p.x, p.y);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                                        const ICanvasCamera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
    // Local space and GetRect both have the pivot as origin, so they compare directly. An
    // unscaled, unrotated 100x40 overlay rect with a centred pivot at (300, 200) turns screen
    // (340, 210) into (40, 10), which is inside.
    return rect.GetRect().Contains(local);
}

}  // namespace Engine
