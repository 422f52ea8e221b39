/*
 * Implements indexing, normalising, angles, reflection and step-by-step movement for 2D vectors.
 * The functions are independent of each other apart from SignedAngle, which adds a sign to Angle.
 * SmoothDamp alone carries state between calls, in the velocity the caller passes by reference and
 * must keep for the next step.
 */
#include "engine/math/Vector2.h"

#include <stdexcept>

namespace Engine {

float& Vector2::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Invalid Vector2 index");
    }
}

float Vector2::operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

Vector2 Vector2::Normalized() const {
    const float mag = Magnitude();
    if (mag > kEpsilon) return *this / mag;
    return Zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 toVector = target - current;
    const float sqDist = toVector.SqrMagnitude();
    // Squaring would hide the sign of a negative delta, so it is tested first; such a delta moves
    // away from target. From (0, 0) to (3, 4) with delta 2, the distance is 5 and the result (1.2,
    // 1.6).
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    const float dist = Mathf::Sqrt(sqDist);
    return {current.x + toVector.x / dist * maxDistanceDelta, current.y + toVector.y / dist * maxDistanceDelta};
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    const float denominator = Mathf::Sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Rounding can push the quotient just past 1, where Acos has no result.
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    // The 2D cross product is positive when to lies counter-clockwise of from: (1, 0) to (0, 1)
    // gives 1 and so +90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::ClampMagnitude(Vector2 vector, float maxLength) {
    const float sqrMag = vector.SqrMagnitude();
    if (sqrMag > maxLength * maxLength) {
        const float mag = Mathf::Sqrt(sqrMag);
        return Vector2(vector.x / mag, vector.y / mag) * maxLength;
    }
    return vector;
}

Vector2 Vector2::Reflect(Vector2 inDirection, Vector2 inNormal) {
    // Subtracts the part along the normal twice: (1, -1) on normal (0, 1) gives factor 2 and
    // result (1, 1).
    const float factor = -2.0f * Dot(inNormal, inDirection);
    return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y};
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) for a critically damped spring. With smoothTime 0.5 and deltaTime 0.1,
    // x is 0.4 and decay about 0.670.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector2 change = current - target;
    const Vector2 originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqrMag = change.SqrMagnitude();
    if (sqrMag > maxChange * maxChange) {
        const float mag = Mathf::Sqrt(sqrMag);
        change = Vector2(change.x / mag * maxChange, change.y / mag * maxChange);
    }
    // Keeps the spring consistent with the shortened change; originalTarget still holds the real
    // goal for the overshoot test.
    target = current - change;
    const Vector2 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector2 output = target + (change + temp) * decay;
    // Stop on the target instead of passing it.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = Zero();
    }
    return output;
}

}  // namespace Engine
