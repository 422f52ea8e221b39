#pragma once
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Engine {
class Transform;
}

namespace Utils {

// Geometric helpers on 2D vectors and axis-aligned boxes (given by centre and extents), in
// single precision. Helpers inherits them.
class HelpersGeometry {
public:
    // v turned a quarter turn clockwise, (v.y, -v.x), by rotating it about the depth axis;
    // exact zeros may come out as residues of about 1e-7 of the vector's length.
    static Engine::Vector2 GetPerpendicularRight(Engine::Vector2 v);
    // v turned a quarter turn counter-clockwise, (-v.y, v.x), computed the same way.
    static Engine::Vector2 GetPerpendicularLeft(Engine::Vector2 v);

    // True when minX <= x <= maxX and minY <= y <= maxY: the boundary counts as inside.
    static bool AABBTest(float x, float y, float minX, float maxX, float minY, float maxY);
    static bool AABBTest(Engine::Vector2 point, float minX, float maxX, float minY, float maxY);
    // Bounds packed as (minX, minY, maxX, maxY).
    static bool AABBTest(Engine::Vector2 point, Engine::Vector4 bounds);
    static bool AABBTest(Engine::Vector2 point, Engine::Vector2 min, Engine::Vector2 max);

    // The centre plus an offset drawn per axis, x then y then z, with
    // Rand::UniformRange(-extent, extent): always three draws of the program's random source.
    static Engine::Vector3 RandomWithinBounds(const Engine::Bounds& bounds);

    // The Euclidean gap between two boxes; 0 when they touch or overlap.
    static float ShortestDistance(const Engine::Bounds& first, const Engine::Bounds& second);

    // The centre of the smallest axis-aligned box holding every position; zero for none.
    static Engine::Vector3 CenterPosition(const std::vector<Engine::Vector3>& positions);
    // The same over the transforms' world positions; missing (null) transforms are skipped.
    static Engine::Vector3 CenterPosition(const std::vector<Engine::Transform*>& transforms);
};

}  // namespace Utils
