#pragma once
#include "engine/math/Ray.h"

namespace Engine {

// An axis-aligned box given by its centre and its extents (half its size along each axis).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // A box of the given full size around center.
    constexpr Bounds(Vector3 inCenter, Vector3 size) : center(inCenter), extents(size * 0.5f) {}

    constexpr Vector3 Size() const { return extents * 2.0f; }
    void SetSize(Vector3 size) { extents = size * 0.5f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    // The setters move one corner and keep the other where it was.
    void SetMin(Vector3 min) { SetMinMax(min, Max()); }
    void SetMax(Vector3 max) { SetMinMax(Min(), max); }
    void SetMinMax(Vector3 min, Vector3 max);

    // True when point is inside or on the surface.
    bool Contains(Vector3 point) const;
    // Grows the box just enough to hold point.
    void Encapsulate(Vector3 point);
    // Grows the box just enough to hold the other box.
    void Encapsulate(const Bounds& other);
    // Grows the size by amount along every axis (the extents by half of it).
    void Expand(float amount);
    void Expand(Vector3 amount);
    // True when the boxes overlap or touch.
    bool Intersects(const Bounds& other) const;
    // The point of the box nearest to point (point itself when it is inside).
    Vector3 ClosestPoint(Vector3 point) const;
    // Squared distance from point to the box; 0 inside.
    float SqrDistance(Vector3 point) const;
    // True when the ray hits the box.
    bool IntersectRay(const Ray& ray) const;
    // True when the ray hits the box; distance receives the distance along the ray to where it
    // enters the box, which is negative when the origin is already inside (0 for a ray with no
    // direction that starts inside). distance is 0 on a miss.
    bool IntersectRay(const Ray& ray, float& distance) const;

    // Approximate, like Vector3: centres and extents compare equal.
    friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
        return a.center == b.center && a.extents == b.extents;
    }
};

}  // namespace Engine
