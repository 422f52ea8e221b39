/*
 * Computes perpendiculars, containment tests, random points, box distances and centres from plain
 * values. The AABBTest overloads all end in the one taking six floats, and the transform form of
 * CenterPosition gathers positions for the vector form, so each rule is stated once. Only
 * RandomWithinBounds touches shared state, by advancing the program's random source.
 */
#include "framework/utils/HelpersGeometry.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "framework/utils/Rand.h"

namespace Utils {

using Engine::Bounds;
using Engine::Vector2;
using Engine::Vector3;

Vector2 HelpersGeometry::GetPerpendicularRight(Vector2 v) {
    // For example, (1, 0) becomes (0, -1), up to rounding.
    const Vector3 turned = Engine::Quaternion::Euler(0.0f, 0.0f, -90.0f) * Vector3(v.x, v.y, 0.0f);
    return {turned.x, turned.y};
}

Vector2 HelpersGeometry::GetPerpendicularLeft(Vector2 v) {
    const Vector3 turned = Engine::Quaternion::Euler(0.0f, 0.0f, 90.0f) * Vector3(v.x, v.y, 0.0f);
    return {turned.x, turned.y};
}

bool HelpersGeometry::AABBTest(float x, float y, float minX, float maxX, float minY, float maxY) {
    // Limits given in the wrong order contain no point, and a NaN coordinate fails the comparisons
    // and counts as outside.
    return minX <= x && x <= maxX && minY <= y && y <= maxY;
}

bool HelpersGeometry::AABBTest(Vector2 point, float minX, float maxX, float minY, float maxY) {
    return AABBTest(point.x, point.y, minX, maxX, minY, maxY);
}

bool HelpersGeometry::AABBTest(Vector2 point, Engine::Vector4 bounds) {
    // The packed order is not the parameter order: both x limits go first, hence x, z, y, w.
    return AABBTest(point.x, point.y, bounds.x, bounds.z, bounds.y, bounds.w);
}

bool HelpersGeometry::AABBTest(Vector2 point, Vector2 min, Vector2 max) {
    return AABBTest(point.x, point.y, min.x, max.x, min.y, max.y);
}

Vector3 HelpersGeometry::RandomWithinBounds(const Bounds& bounds) {
    const Vector3 e = bounds.extents;
    // Separate statements fix the order of the draws; as arguments of one constructor call in
    // parentheses their order would be unspecified.
    const float x = VL::Utils::Rand::UniformRange(-e.x, e.x);
    const float y = VL::Utils::Rand::UniformRange(-e.y, e.y);
    const float z = VL::Utils::Rand::UniformRange(-e.z, e.z);
    return bounds.center + Vector3(x, y, z);
}

float HelpersGeometry::ShortestDistance(const Bounds& first, const Bounds& second) {
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // Centre distance less both half sizes: centres 0 and 5 with extents 1 and 2 leave a gap
        // of 2.
        const float gap = std::fabs(first.center[axis] - second.center[axis]) -
                          (first.extents[axis] + second.extents[axis]);
        // An overlap gives a negative gap, which squaring would turn into distance. Gaps of 3, 4
        // and -2 thus count as 3, 4 and 0 and give 5.
        const float clamped = gap > 0.0f ? gap : 0.0f;
        sum += clamped * clamped;
    }
    return std::sqrt(sum);
}

Vector3 HelpersGeometry::CenterPosition(const std::vector<Vector3>& positions) {
    if (positions.empty()) return Vector3::Zero();
    // The box starts as a point at the first position, so the origin is not drawn in. The result
    // is the middle of the extremes, not the mean: x values 0, 0 and 10 give 5.
    Bounds box(positions.front(), Vector3::Zero());
    for (size_t i = 1; i < positions.size(); ++i) box.Encapsulate(positions[i]);
    return box.center;
}

Vector3 HelpersGeometry::CenterPosition(const std::vector<Engine::Transform*>& transforms) {
    std::vector<Vector3> positions;
    positions.reserve(transforms.size());
    for (const Engine::Transform* t : transforms)
        if (t) positions.push_back(t->Position());
    // When every transform is null the list is empty and the result is zero.
    return CenterPosition(positions);
}

}  // namespace Utils
