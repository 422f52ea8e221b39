#pragma once
#include "engine/math/Vector3.h"

namespace Engine {

// A rotation as a unit quaternion (x, y, z imaginary, w real). Angles are in degrees.
// Euler angles follow the engine's convention: a rotation by (x, y, z) turns about Z first,
// then about X, then about Y (all about the fixed world axes), so Euler(90, 0, 0) tips
// forward (0, 0, 1) down to (0, -1, 0) and Euler(0, 90, 0) turns it to the right (1, 0, 0).
struct Quaternion {
    // Two rotations compare equal when their dot product exceeds 1 - kEpsilon.
    static constexpr float kEpsilon = 0.000001f;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Components 0..3 are x, y, z, w; any other index throws std::out_of_range.
    float& operator[](int index);
    float operator[](int index) const;

    // The rotation as Euler angles in degrees, each in [0, 360), chosen with x in
    // [0, 90] or [270, 360) (that is, -90..90). Looking straight up or down puts all the turn
    // about the vertical into y and leaves z at 0.
    Vector3 EulerAngles() const;
    // Same rotation scaled to unit length; identity when the length is (almost) zero.
    Quaternion Normalized() const;
    void Normalize() { *this = Normalized(); }
    // The angle in degrees and the unit axis of this rotation; the x axis for the identity.
    void ToAngleAxis(float& angle, Vector3& axis) const;

    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Rotation by z degrees about Z, then x about X, then y about Y.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Rotation of angle degrees about axis (normalised here); identity for a zero axis.
    static Quaternion AngleAxis(float angle, Vector3 axis);
    // Rotation whose forward (z) axis points along forward and whose up (y) axis lies in the
    // plane of forward and up. Identity for a zero forward; when forward is parallel to up the
    // result is the shortest turn from (0, 0, 1) to forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // Shortest rotation that turns direction from onto direction to; identity if either is zero.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // The opposite rotation (the conjugate; rotations are unit quaternions).
    static constexpr Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    // Angle in degrees between the two rotations, 0..180.
    static float Angle(Quaternion a, Quaternion b);
    // Spherical interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from towards to by at most maxDegreesDelta (a negative delta turns away).
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    // Composition: (a * b) rotates by b first, then by a.
    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Quaternion& operator*=(Quaternion& a, Quaternion b) { return a = a * b; }
    // Rotates the point (or direction) by the rotation.
    friend constexpr Vector3 operator*(Quaternion rotation, Vector3 point) {
        const float x2 = rotation.x * 2.0f;
        const float y2 = rotation.y * 2.0f;
        const float z2 = rotation.z * 2.0f;
        const float xx = rotation.x * x2;
        const float yy = rotation.y * y2;
        const float zz = rotation.z * z2;
        const float xy = rotation.x * y2;
        const float xz = rotation.x * z2;
        const float yz = rotation.y * z2;
        const float wx = rotation.w * x2;
        const float wy = rotation.w * y2;
        const float wz = rotation.w * z2;
        return {(1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
                (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z,
                (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z};
    }
    // Approximate: the same rotation up to float noise. q and -q are the same rotation but do
    // not compare equal, as in the engine.
    friend constexpr bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - kEpsilon; }
};

}  // namespace Engine
