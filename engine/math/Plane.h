#pragma once
#include "engine/math/Ray.h"

namespace Engine {

// An infinite plane: the points p with Dot(normal, p) + distance == 0. The constructors
// normalise the normal; assigning the fields directly is the caller's responsibility.
struct Plane {
    Vector3 normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    // The plane with the given normal through inPoint.
    Plane(Vector3 inNormal, Vector3 inPoint);
    // The plane with the given normal at signed distance d from the origin (along -normal).
    Plane(Vector3 inNormal, float d);
    // The plane through three points, facing the side from which a, b, c run clockwise.
    Plane(Vector3 a, Vector3 b, Vector3 c);

    void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) { *this = Plane(inNormal, inPoint); }
    void Set3Points(Vector3 a, Vector3 b, Vector3 c) { *this = Plane(a, b, c); }
    // Turns the plane to face the other way.
    void Flip() { normal = -normal; distance = -distance; }
    Plane Flipped() const { Plane p = *this; p.Flip(); return p; }

    // Signed distance from the plane to point, positive on the side the normal points to.
    float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }
    // True when point is strictly on the side the normal points to.
    bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
    bool SameSide(Vector3 a, Vector3 b) const { return GetSide(a) == GetSide(b); }
    Vector3 ClosestPointOnPlane(Vector3 point) const { return point - normal * GetDistanceToPoint(point); }

    // Intersects the ray with the plane. enter receives the distance along the ray to the
    // crossing; it is negative when the plane lies behind the origin (then false is returned)
    // and 0 when the ray runs parallel to the plane (also false).
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace Engine
