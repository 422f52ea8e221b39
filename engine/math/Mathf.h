#pragma once
#include <cmath>
#include <limits>

namespace Engine {

// Float helpers with the clamping, wrapping and rounding rules the game's scripts were written
// against. Everything is computed in float; the rounding helpers do not depend on the
// floating-point environment, so results are the same on every run.
struct Mathf final {
    Mathf() = delete;

    static constexpr float PI = 3.14159274f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
    static constexpr float Rad2Deg = 1.0f / Deg2Rad;
    // The smallest positive float (a denormal): "exactly zero" for the threshold tests below.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float f) { return std::exp(f); }
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }

    static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
    // The most negative int has no positive counterpart; it saturates to the largest int.
    static constexpr int Abs(int value) {
        return value >= 0 ? value : (value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -value);
    }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }

    // 1 for zero and positive values, -1 for negative ones.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Rounds to the nearest integer; an exact half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
    static float Round(float f);
    // The *ToInt helpers saturate: NaN gives 0, values beyond the int range give its ends.
    static int FloorToInt(float f);
    static int CeilToInt(float f);
    static int RoundToInt(float f);

    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    // a + (b - a) * t with t clamped to [0, 1].
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, clamped to [0, 1]; 0 when a equals b.
    static float InverseLerp(float a, float b, float value);
    // Interpolates angles in degrees along the shorter way round.
    static float LerpAngle(float a, float b, float t);
    // Steps current towards target by at most maxDelta without overshooting.
    static float MoveTowards(float current, float target, float maxDelta);
    // MoveTowards for angles in degrees, along the shorter way round.
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // Hermite interpolation between from and to, t clamped to [0, 1].
    static float SmoothStep(float from, float to, float t);

    // Critically damped spring towards target: reaches it in roughly smoothTime seconds, moves
    // at most maxSpeed units a second and never overshoots. currentVelocity carries the state
    // between calls. A zero deltaTime leaves the value where it is.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime);

    // True when a and b differ by less than a millionth of the larger magnitude (or by a few
    // denormals near zero).
    static bool Approximately(float a, float b);
    // Wraps t into the range 0..length (like a modulo that is never negative).
    static float Repeat(float t, float length);
    // Moves t back and forth between 0 and length.
    static float PingPong(float t, float length);
    // Shortest signed difference from current to target in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target);

    static bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
};

}  // namespace Engine
