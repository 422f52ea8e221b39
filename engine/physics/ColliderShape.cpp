/*
 * Does the geometry for world-space boxes and spheres: bounds, nearest point, containment, overlap
 * and ray entry. The factories normalise signs so that sizes are not negative, and the tests rely
 * on that and on box axes being perpendicular and of unit length. Box tests work by projecting
 * offsets onto those axes, which reduces them to interval checks. Sphere-box overlap builds on the
 * nearest point, and ray casts begin with the containment test.
 */
#include "engine/physics/ColliderShape.h"

#include <cmath>

namespace Engine {
namespace {

// The separating-axis test of two oriented boxes (the 15 axes of the classic method).
bool BoxesOverlap(const ColliderShape& a, const ColliderShape& b) {
    constexpr float kParallel = 1e-6f;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // r[i][j] is the cosine between axis i of a and axis j of b, which lets everything
            // below be computed in a's frame.
            r[i][j] = Vector3::Dot(a.axes[static_cast<std::size_t>(i)], b.axes[static_cast<std::size_t>(j)]);
            // For nearly parallel edges the cross-product axis shrinks to almost nothing and
            // rounding could report a false gap. The padding enlarges the projected radii
            // slightly, so borderline cases count as overlapping.
            absR[i][j] = std::fabs(r[i][j]) + kParallel;
        }
    const Vector3 d = b.center - a.center;
    const float t[3] = {Vector3::Dot(d, a.axes[0]), Vector3::Dot(d, a.axes[1]), Vector3::Dot(d, a.axes[2])};
    const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};

    // Face axes of a: the boxes are apart if the centre distance along the axis exceeds both
    // projected radii together. One separating axis is enough to stop.
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        // The centre offset is already expressed in a's frame, so r carries it over to axis j of
        // b.
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ra + eb[j]) return false;
    }
    // The last nine axes are cross products of one edge from each box; they catch edge-to-edge
    // gaps that no face axis shows. They need no normalising, as both sides of the comparison
    // scale with the same length.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (dist > ra + rb) return false;
        }
    }
    return true;
}

float Component(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

}  // namespace

ColliderShape ColliderShape::Box(Vector3 center, Vector3 halfExtents, Quaternion orientation) {
    ColliderShape s;
    s.kind = Kind::Box;
    s.center = center;
    s.axes = {orientation * Vector3::Right(), orientation * Vector3::Up(), orientation * Vector3::Forward()};
    // ClosestPoint clamps to -h..h, which needs h to be at least 0.
    s.halfExtents = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    return s;
}

ColliderShape ColliderShape::Sphere(Vector3 center, float radius) {
    ColliderShape s;
    s.kind = Kind::Sphere;
    s.center = center;
    s.radius = std::fabs(radius);
    return s;
}

Bounds ColliderShape::AxisAlignedBounds() const {
    Bounds b;
    b.center = center;
    if (kind == Kind::Sphere) {
        b.extents = {radius, radius, radius};
        return b;
    }
    // Each world extent sums the reach of all three box axes. Half sizes (2, 1, 1) turned 45
    // degrees about z give an x extent of about 0.707 * 2 + 0.707 * 1 = 2.12.
    Vector3 e;
    for (std::size_t i = 0; i < 3; ++i) {
        const float h = Component(halfExtents, static_cast<int>(i));
        e.x += std::fabs(axes[i].x) * h;
        e.y += std::fabs(axes[i].y) * h;
        e.z += std::fabs(axes[i].z) * h;
    }
    b.extents = e;
    return b;
}

Vector3 ColliderShape::ClosestPoint(Vector3 point) const {
    if (kind == Kind::Sphere) {
        const Vector3 d = point - center;
        if (d.SqrMagnitude() <= radius * radius) return point;
        return center + d.Normalized() * radius;
    }
    const Vector3 d = point - center;
    Vector3 result = center;
    for (std::size_t i = 0; i < 3; ++i) {
        const float h = Component(halfExtents, static_cast<int>(i));
        // Clamps the offset separately along each box axis: with h = 1, a local coordinate of 3
        // becomes 1 while 0.4 stays, so an inside point comes back as itself up to rounding.
        result += axes[i] * Mathf::Clamp(Vector3::Dot(d, axes[i]), -h, h);
    }
    return result;
}

bool ColliderShape::Contains(Vector3 point) const {
    if (kind == Kind::Sphere) return (point - center).SqrMagnitude() <= radius * radius;
    const Vector3 d = point - center;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::fabs(Vector3::Dot(d, axes[i])) > Component(halfExtents, static_cast<int>(i))) return false;
    return true;
}

bool ColliderShape::Overlap(const ColliderShape& a, const ColliderShape& b) {
    if (a.kind == Kind::Sphere && b.kind == Kind::Sphere) {
        const float r = a.radius + b.radius;
        return (a.center - b.center).SqrMagnitude() <= r * r;
    }
    if (a.kind == Kind::Sphere) return (b.ClosestPoint(a.center) - a.center).SqrMagnitude() <= a.radius * a.radius;
    if (b.kind == Kind::Sphere) return (a.ClosestPoint(b.center) - b.center).SqrMagnitude() <= b.radius * b.radius;
    return BoxesOverlap(a, b);
}

bool ColliderShape::Raycast(const Ray& ray, float maxDistance, Hit& hit) const {
    const Vector3 dir = ray.Direction();
    if (dir.SqrMagnitude() == 0.0f || Contains(ray.Origin())) return false;
    if (kind == Kind::Sphere) {
        const Vector3 m = ray.Origin() - center;
        const float b = Vector3::Dot(m, dir);
        const float c = m.SqrMagnitude() - radius * radius;
        // Solves t * t + 2 * b * t + c = 0, which holds for a unit dir. With radius 1 and the
        // centre 5 ahead, b = -5, c = 24 and disc = 1, so the ray enters at t = 4.
        const float disc = b * b - c;
        // The origin is outside by now, so a positive b means the ray is leaving the sphere.
        if (b > 0.0f || disc < 0.0f) return false;
        const float t = Mathf::Max(0.0f, -b - std::sqrt(disc));
        if (t > maxDistance) return false;
        hit.distance = t;
        hit.point = ray.GetPoint(t);
        hit.normal = (hit.point - center).Normalized();
        return true;
    }
    // Narrows the ray to the stretch that lies between all three pairs of faces; an empty stretch
    // is a miss.
    float tEnter = 0.0f;
    float tExit = Mathf::Infinity;
    Vector3 normal;
    const Vector3 rel = ray.Origin() - center;
    for (std::size_t i = 0; i < 3; ++i) {
        const float h = Component(halfExtents, static_cast<int>(i));
        const float o = Vector3::Dot(rel, axes[i]);
        const float d = Vector3::Dot(dir, axes[i]);
        // A ray parallel to this pair of faces never crosses them, and dividing by d would blow
        // up; it either stays between them or misses.
        if (std::fabs(d) < 1e-8f) {
            if (o < -h || o > h) return false;
            continue;
        }
        float t1 = (-h - o) / d;
        float t2 = (h - o) / d;
        // t1 starts as the crossing of the -h face, whose outward normal is -axis. If the ray runs
        // against the axis, the +h face comes first, so the times swap and the sign flips.
        float sign = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        // The latest entry decides the face that is hit. An origin outside the box has to cross at
        // least one face pair at a positive t1 to hit, so normal is set by then.
        if (t1 > tEnter) {
            tEnter = t1;
            normal = axes[i] * sign;
        }
        tExit = Mathf::Min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    if (tEnter > maxDistance) return false;
    hit.distance = tEnter;
    hit.point = ray.GetPoint(tEnter);
    hit.normal = normal;
    return true;
}

}  // namespace Engine
