#pragma once
#include <array>

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"

namespace Engine {

// A collider's volume in world space: an oriented box (centre, three unit axes, half sizes
// along them) or a sphere (centre, radius). The overlap, closest-point and ray tests of the
// physics queries and the trigger pass are written once, here.
struct ColliderShape {
    enum class Kind { Box, Sphere };

    Kind kind = Kind::Box;
    Vector3 center;
    std::array<Vector3, 3> axes{Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    Vector3 halfExtents;
    float radius = 0.0f;

    static ColliderShape Box(Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::Identity());
    static ColliderShape Sphere(Vector3 center, float radius);

    // The axis-aligned box around the shape.
    Bounds AxisAlignedBounds() const;
    // The point of the shape nearest to point; point itself when it lies inside.
    Vector3 ClosestPoint(Vector3 point) const;
    bool Contains(Vector3 point) const;
    // True when the two shapes overlap or touch.
    static bool Overlap(const ColliderShape& a, const ColliderShape& b);

    // Where the ray enters the shape within maxDistance: distance along the ray, the point and
    // the outward surface normal there. A ray that starts inside the shape does not hit it.
    struct Hit {
        float distance = 0.0f;
        Vector3 point;
        Vector3 normal;
    };
    bool Raycast(const Ray& ray, float maxDistance, Hit& hit) const;
};

}  // namespace Engine
