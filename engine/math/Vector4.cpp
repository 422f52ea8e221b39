/*
 * Holds the out-of-line operations on four-component vectors; each division by a length follows a
 * test that turns away a zero or tiny one.
 */
#include "engine/math/Vector4.h"

#include <stdexcept>

namespace Engine {

float& Vector4::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Vector4 index");
    }
}

// The cast only reuses the switch above; the component comes back by value, so a const vector
// stays unchanged.
float Vector4::operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

Vector4 Vector4::Normalized() const {
    const float mag = Magnitude();
    if (mag > kEpsilon) return *this / mag;
    return Zero();
}

float Vector4::Distance(Vector4 a, Vector4 b) { return (a - b).Magnitude(); }

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
    const Vector4 toVector = target - current;
    const float sqDist = toVector.SqrMagnitude();
    // Squaring would hide the sign, so a negative delta is excluded first; it falls through and
    // steps away from target.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    const float dist = Mathf::Sqrt(sqDist);
    return current + toVector / dist * maxDistanceDelta;
}

Vector4 Vector4::Project(Vector4 a, Vector4 b) {
    const float sqrMag = Dot(b, b);
    if (sqrMag < Mathf::Epsilon) return Zero();
    return b * (Dot(a, b) / sqrMag);
}

}  // namespace Engine
