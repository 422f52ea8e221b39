/*
 * Builds planes from a unit normal and an offset, and meets them with rays by solving the plane
 * equation.
 */
#include "engine/math/Plane.h"

namespace Engine {

// distance is computed from the normalised member, so normal must stay declared before it.
Plane::Plane(Vector3 inNormal, Vector3 inPoint)
    : normal(inNormal.Normalized()), distance(-Vector3::Dot(normal, inPoint)) {}

Plane::Plane(Vector3 inNormal, float d) : normal(inNormal.Normalized()), distance(d) {}

Plane::Plane(Vector3 a, Vector3 b, Vector3 c)
    : normal(Vector3::Cross(b - a, c - a).Normalized()), distance(-Vector3::Dot(normal, a)) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float vdot = Vector3::Dot(ray.Direction(), normal);
    const float ndot = -Vector3::Dot(ray.Origin(), normal) - distance;
    if (Mathf::Approximately(vdot, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    // A ray from y = 5 straight down onto the plane y = 0 gives -5 / -1 = 5.
    enter = ndot / vdot;
    return enter > 0.0f;
}

}  // namespace Engine
