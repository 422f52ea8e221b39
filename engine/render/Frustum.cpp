/*
 * Turns a clip matrix into six inward-facing planes and tests points and boxes against them,
 * rejecting at the first plane that puts the shape outside.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace Engine {
namespace {

Plane Normalised(Vector4 row) {
    Plane p;
    const Vector3 n{row.x, row.y, row.z};
    const float length = n.Magnitude();
    // A zero normal can't be normalised, so the plane stays default-built.
    if (length <= 0.0f) return p;
    p.normal = n / length;
    p.distance = row.w / length;
    return p;
}

}  // namespace

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    const Vector4 r0 = m.GetRow(0);
    const Vector4 r1 = m.GetRow(1);
    const Vector4 r2 = m.GetRow(2);
    const Vector4 r3 = m.GetRow(3);
    Frustum f;
    // Inside means -w <= x <= w, so r3 + r0 gives w + x >= 0, the left plane.
    f.planes = {Normalised(r3 + r0), Normalised(r3 - r0), Normalised(r3 + r1),
                Normalised(r3 - r1), Normalised(r3 + r2), Normalised(r3 - r2)};
    return f;
}

bool Frustum::Contains(Vector3 point) const {
    for (const Plane& p : planes)
        if (p.GetDistanceToPoint(point) < 0.0f) return false;
    return true;
}

bool Frustum::Intersects(const Bounds& bounds) const {
    for (const Plane& p : planes) {
        // How far the box reaches along the normal: extents (2, 1, 1) and normal (1, 0, 0) give 2,
        // so a centre at -1.5 still passes.
        const float reach = std::fabs(p.normal.x) * bounds.extents.x + std::fabs(p.normal.y) * bounds.extents.y +
                            std::fabs(p.normal.z) * bounds.extents.z;
        if (p.GetDistanceToPoint(bounds.center) < -reach) return false;
    }
    return true;
}

}  // namespace Engine
