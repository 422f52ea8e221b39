#pragma once
#include "engine/math/Vector3.h"

namespace Engine {

// A half-line from an origin along a direction. The direction is always stored normalised
// (a zero direction stays zero), so GetPoint(d) lies d units from the origin.
class Ray {
public:
    constexpr Ray() = default;
    Ray(Vector3 origin, Vector3 direction) : m_origin(origin), m_direction(direction.Normalized()) {}

    Vector3 Origin() const { return m_origin; }
    Vector3 Direction() const { return m_direction; }
    void SetOrigin(Vector3 origin) { m_origin = origin; }
    void SetDirection(Vector3 direction) { m_direction = direction.Normalized(); }

    Vector3 GetPoint(float distance) const { return m_origin + m_direction * distance; }

private:
    Vector3 m_origin;
    Vector3 m_direction;
};

}  // namespace Engine
