#pragma once
#include "engine/math/Vector2.h"

// Naming rules for every type in engine/math:
// - Data members are the engine's lowercase fields: x, y, z, w; r, g, b, a; center, extents...
// - Every function is PascalCase. What the engine exposes as a property is a const member
//   function of the same name: v.Magnitude(), v.SqrMagnitude(), v.Normalized(),
//   q.EulerAngles(), m.Inverse(), bounds.Size().
// - The engine's static methods are static member functions: Vector3::Dot(a, b),
//   Vector3::Lerp(a, b, t), Quaternion::Euler(x, y, z), Quaternion::Inverse(q).
// - The engine's static constants are static functions too: Vector3::Zero(), Vector3::Up(),
//   Quaternion::Identity(), Color::White(), Matrix4x4::Identity().
// - Mutating operations are member functions: v.Normalize(), bounds.Encapsulate(p).
// - Pure numeric constants keep their engine names: Mathf::PI, Mathf::Deg2Rad, Vector3::kEpsilon.

namespace Engine {

// A 3D vector of floats. The engine's axes: x right, y up, z forward.
struct Vector3 {
    static constexpr float kEpsilon = 0.00001f;
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    constexpr Vector3(float inX, float inY) : x(inX), y(inY), z(0.0f) {}
    // Widening from 2D sets z to 0; narrowing to 2D drops z. Both are implicit, as in the engine.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 PositiveInfinity() { return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}; }
    static constexpr Vector3 NegativeInfinity() {
        return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    }

    // Component 0 is x, 1 is y, 2 is z; any other index throws std::out_of_range.
    float& operator[](int index);
    float operator[](int index) const;

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return Mathf::Sqrt(SqrMagnitude()); }
    // Unit vector in the same direction; the zero vector when the length is at most kEpsilon.
    // Inline: the trails and particles take a few of these per point every frame.
    Vector3 Normalized() const {
        const float mag = Magnitude();
        if (mag > kEpsilon) return *this / mag;
        return Zero();
    }
    void Normalize() { *this = Normalized(); }
    void Set(float newX, float newY, float newZ) { x = newX; y = newY; z = newZ; }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Moves current towards target by at most maxDistanceDelta without overshooting.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // Unsigned angle between the two directions in degrees, 0..180; 0 when either is zero.
    static float Angle(Vector3 from, Vector3 to);
    // Angle from `from` to `to` in degrees, negative when the turn is clockwise seen along axis
    // (left-handed: the sign follows Dot(axis, Cross(from, to))).
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // The vector shortened to maxLength when it is longer.
    static Vector3 ClampMagnitude(Vector3 vector, float maxLength);
    // The part of vector along onNormal (which need not be unit); zero for a zero normal.
    static Vector3 Project(Vector3 vector, Vector3 onNormal);
    // The vector with its part along planeNormal removed; unchanged for a zero normal.
    static Vector3 ProjectOnPlane(Vector3 vector, Vector3 planeNormal);
    // Mirrors inDirection off the surface with the given (unit) normal.
    static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal);
    // Critically damped spring towards target; see Mathf::SmoothDamp. maxSpeed bounds the length
    // of the step, not each component.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    friend inline Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
    friend inline Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
    friend inline Vector3& operator*=(Vector3& a, float d) { return a = a * d; }
    friend inline Vector3& operator/=(Vector3& a, float d) { return a = a / d; }
    // Approximate: true when the squared distance is below kEpsilon squared.
    friend constexpr bool operator==(Vector3 a, Vector3 b) {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        const float dz = a.z - b.z;
        return dx * dx + dy * dy + dz * dz < 9.99999944e-11f;
    }
};

}  // namespace Engine
