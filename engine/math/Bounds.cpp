/*
 * Implements the resizing and the spatial queries of a box stored as centre and half size. Queries
 * work on the corners from Min() and Max(), one axis at a time, and count the surface as part of
 * the box. Encapsulate goes through SetMinMax, which turns corners back into centre and extents.
 * The queries expect extents that are not negative.
 */
#include "engine/math/Bounds.h"

namespace Engine {

// On one axis, min 0 and max 4 give extents 2 and centre 2.
void Bounds::SetMinMax(Vector3 min, Vector3 max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
}

bool Bounds::Contains(Vector3 point) const {
    const Vector3 min = Min();
    const Vector3 max = Max();
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y && point.z >= min.z &&
           point.z <= max.z;
}

// Both corners are computed before SetMinMax overwrites the fields. The old box always stays
// inside, so growing a default box also keeps its starting point.
void Bounds::Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    // Two opposite corners are enough, because the sides of both boxes follow the axes.
    Encapsulate(other.center - other.extents);
    Encapsulate(other.center + other.extents);
}

void Bounds::Expand(float amount) {
    const float half = amount * 0.5f;
    extents += Vector3(half, half, half);
}

void Bounds::Expand(Vector3 amount) { extents += amount * 0.5f; }

bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 min = Min();
    const Vector3 max = Max();
    const Vector3 otherMin = other.Min();
    const Vector3 otherMax = other.Max();
    return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y && max.y >= otherMin.y &&
           min.z <= otherMax.z && max.z >= otherMin.z;
}

Vector3 Bounds::ClosestPoint(Vector3 point) const {
    const Vector3 min = Min();
    const Vector3 max = Max();
    return {Mathf::Clamp(point.x, min.x, max.x), Mathf::Clamp(point.y, min.y, max.y),
            Mathf::Clamp(point.z, min.z, max.z)};
}

float Bounds::SqrDistance(Vector3 point) const { return (ClosestPoint(point) - point).SqrMagnitude(); }

bool Bounds::IntersectRay(const Ray& ray) const {
    float distance = 0.0f;
    return IntersectRay(ray, distance);
}

// Narrows the interval of ray parameters that lies between each pair of faces in turn; what is
// left after three axes is inside the box. For a box from -1 to 1 and direction (1, 0, 0), origin
// (-3, 0, 0) gives 2..4 and distance 2, while the centre gives -1..1 and distance -1.
bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    distance = 0.0f;
    const Vector3 origin = ray.Origin();
    const Vector3 direction = ray.Direction();
    const Vector3 min = Min();
    const Vector3 max = Max();
    float tEnter = Mathf::NegativeInfinity;
    float tExit = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis];
        const float d = direction[axis];
        if (d == 0.0f) {
            // Parallel to this pair of faces: it must already lie between them.
            if (o < min[axis] || o > max[axis]) return false;
            continue;
        }
        float t1 = (min[axis] - o) / d;
        float t2 = (max[axis] - o) / d;
        // A negative direction component meets the max face first, so the pair is put in order.
        if (t1 > t2) {
            const float swap = t1;
            t1 = t2;
            t2 = swap;
        }
        tEnter = Mathf::Max(tEnter, t1);
        tExit = Mathf::Min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // The box lies wholly behind the origin.
    if (tExit < 0.0f) return false;
    // tEnter is still infinite only if all three axes were skipped as parallel.
    distance = tEnter == Mathf::NegativeInfinity ? 0.0f : tEnter;
    return true;
}

}  // namespace Engine
