#pragma once
#include "engine/math/Mathf.h"

namespace Engine {

// A 2D vector of floats. The naming rules shared by all math types are set out in Vector3.h.
struct Vector2 {
    // Componentwise tolerance of the engine: normalising and equality use it.
    static constexpr float kEpsilon = 0.00001f;
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float inX, float inY) : x(inX), y(inY) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }
    static constexpr Vector2 PositiveInfinity() { return {Mathf::Infinity, Mathf::Infinity}; }
    static constexpr Vector2 NegativeInfinity() { return {Mathf::NegativeInfinity, Mathf::NegativeInfinity}; }

    // Component 0 is x, 1 is y; any other index throws std::out_of_range.
    float& operator[](int index);
    float operator[](int index) const;

    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return Mathf::Sqrt(SqrMagnitude()); }
    // Unit vector in the same direction; the zero vector when the length is at most kEpsilon.
    Vector2 Normalized() const;
    void Normalize() { *this = Normalized(); }
    void Set(float newX, float newY) { x = newX; y = newY; }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    // The vector turned a quarter turn counter-clockwise: (-y, x).
    static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Moves current towards target by at most maxDistanceDelta without overshooting.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    // Unsigned angle between the two directions in degrees, 0..180; 0 when either is zero.
    static float Angle(Vector2 from, Vector2 to);
    // Angle from `from` to `to` in degrees, positive counter-clockwise.
    static float SignedAngle(Vector2 from, Vector2 to);
    // The vector shortened to maxLength when it is longer.
    static Vector2 ClampMagnitude(Vector2 vector, float maxLength);
    // Mirrors inDirection off the surface with the given (unit) normal.
    static Vector2 Reflect(Vector2 inDirection, Vector2 inNormal);
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    // Componentwise product and quotient, as the engine defines them for 2D vectors only.
    friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
    friend inline Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
    friend inline Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
    friend inline Vector2& operator*=(Vector2& a, float d) { return a = a * d; }
    friend inline Vector2& operator/=(Vector2& a, float d) { return a = a / d; }
    // Approximate: true when the squared distance is below kEpsilon squared.
    friend constexpr bool operator==(Vector2 a, Vector2 b) {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        return dx * dx + dy * dy < 9.99999944e-11f;
    }
};

}  // namespace Engine
