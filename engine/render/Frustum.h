#pragma once
#include <array>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"

namespace Engine {

// The six planes of a view volume, normals pointing inwards: left, right, bottom, top, near,
// far. Built from a world-to-clip matrix in the OpenGL convention (Matrix4x4::Perspective).
struct Frustum {
    std::array<Plane, 6> planes;

    static Frustum FromMatrix(const Matrix4x4& worldToClip);

    bool Contains(Vector3 point) const;
    // True when some of the box may lie inside: the box is out only when it lies wholly on the
    // outer side of one plane (a box near a corner can pass without being seen, never the
    // other way round).
    bool Intersects(const Bounds& bounds) const;
};

}  // namespace Engine
