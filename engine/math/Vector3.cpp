/*
 * Implements indexing, angles, projection, reflection and step-by-step movement for 3D vectors.
 * Lengths are compared squared where possible, so a root is taken only when a vector really has to
 * be rescaled. Functions that divide by a length first handle the degenerate vector and return a
 * defined result for it. SmoothDamp is the one function with state, held in the caller's velocity
 * variable between steps.
 */
#include "engine/math/Vector3.h"

#include <stdexcept>

namespace Engine {

float& Vector3::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw std::out_of_range("Invalid Vector3 index");
    }
}

float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 toVector = target - current;
    const float sqDist = toVector.SqrMagnitude();
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    const float dist = Mathf::Sqrt(sqDist);
    return {current.x + toVector.x / dist * maxDistanceDelta, current.y + toVector.y / dist * maxDistanceDelta,
            current.z + toVector.z / dist * maxDistanceDelta};
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    // One root of the product replaces two separate lengths, so neither input has to be
    // normalised.
    const float denominator = Mathf::Sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // axis decides only the sign; the size is the full angle between the vectors, not one measured
    // around axis. From (0, 0, 1) to (1, 0, 0) the cross product is (0, 1, 0), so an upward axis
    // gives +90.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength) {
    const float sqrMag = vector.SqrMagnitude();
    if (sqrMag > maxLength * maxLength) {
        const float mag = Mathf::Sqrt(sqrMag);
        return Vector3(vector.x / mag, vector.y / mag, vector.z / mag) * maxLength;
    }
    return vector;
}

Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) {
    const float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return Zero();
    const float dot = Dot(vector, onNormal);
    // Dividing by the squared length allows a normal of any length: (3, 4, 0) onto (0, 2, 0) has
    // dot 8 and squared length 4, giving (0, 4, 0).
    return {onNormal.x * dot / sqrMag, onNormal.y * dot / sqrMag, onNormal.z * dot / sqrMag};
}

Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
    const float sqrMag = Dot(planeNormal, planeNormal);
    // Without a usable normal nothing is removed. Project returns zero in the same case, so the
    // two results still add up to vector.
    if (sqrMag < Mathf::Epsilon) return vector;
    const float dot = Dot(vector, planeNormal);
    return {vector.x - planeNormal.x * dot / sqrMag, vector.y - planeNormal.y * dot / sqrMag,
            vector.z - planeNormal.z * dot / sqrMag};
}

Vector3 Vector3::Reflect(Vector3 inDirection, Vector3 inNormal) {
    const float factor = -2.0f * Dot(inNormal, inDirection);
    return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y,
            factor * inNormal.z + inDirection.z};
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqrMag = change.SqrMagnitude();
    // Caps the distance the spring sees, which limits its pull for far targets. An infinite
    // maxSpeed makes the limit infinite, so the branch is skipped.
    if (sqrMag > maxChange * maxChange) {
        const float mag = Mathf::Sqrt(sqrMag);
        change = Vector3(change.x / mag * maxChange, change.y / mag * maxChange, change.z / mag * maxChange);
    }
    target = current - change;
    // temp must be computed from the old velocity before that is overwritten, because the new
    // position uses it too.
    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector3 output = target + (change + temp) * decay;
    // Stop on the target instead of passing it.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = Zero();
    }
    return output;
}

}  // namespace Engine
