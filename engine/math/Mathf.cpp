/*
 * Implements rounding, wrapping, interpolation and smoothing on plain floats. The int conversions
 * round first and then saturate through one helper. The angle functions reduce the difference to
 * the shorter way round and work linearly from the start angle, so their results are not wrapped
 * back into 0..360. Nothing is stored between calls; the velocity of the damping functions belongs
 * to the caller.
 */
#include "engine/math/Mathf.h"

#include <limits>

namespace Engine {
namespace {

// Converts an integral float to int, saturating instead of the undefined out-of-range cast.
int SaturatingToInt(float integral) {
    if (std::isnan(integral)) return 0;
    // 2^31 is exact as a float but one too large for an int, hence >=. -2^31 is a valid int, so
    // the lower test is strict.
    if (integral >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (integral < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(integral);
}

}  // namespace

float Mathf::Round(float f) {
    const float below = std::floor(f);
    // f - floor(f) is exact for every finite float.
    const float fraction = f - below;
    if (fraction < 0.5f) return below;
    if (fraction > 0.5f) return below + 1.0f;
    // For -2.5, below is -3 and fmod gives -1, so the result is the even -2. Infinities also land
    // here, as their fraction is NaN, and come back unchanged.
    return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

int Mathf::FloorToInt(float f) { return SaturatingToInt(std::floor(f)); }
int Mathf::CeilToInt(float f) { return SaturatingToInt(std::ceil(f)); }
int Mathf::RoundToInt(float f) { return SaturatingToInt(Round(f)); }

float Mathf::InverseLerp(float a, float b, float value) {
    if (a != b) return Clamp01((value - a) / (b - a));
    return 0.0f;
}

float Mathf::LerpAngle(float a, float b, float t) {
    float delta = Repeat(b - a, 360.0f);
    // From 350 to 10 the wrapped difference is 20; halfway the result is 360, not 0.
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Returns target itself, which may differ from current by whole turns: from 350 to 10, a
    // maxDelta of 30 gives 10, while 5 gives 355.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The curve 3t^2 - 2t^3 is flat at both ends; t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives about 0.3683 against 0.3679.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the offset limits the speed: the spring chases a nearer target, and the real one is
    // kept for the overshoot test.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never pass the target: stop on it at rest. (Dividing the zero offset by deltaTime, as
    // the obvious formula does, would turn the velocity into NaN when deltaTime is zero.)
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

bool Mathf::Approximately(float a, float b) {
    // The absolute floor makes 0 and 0 compare equal, since the strict < would fail against a zero
    // tolerance.
    return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

float Mathf::Repeat(float t, float length) {
    // -30 with length 360 gives 330. A tiny negative t can round up to length itself, so the upper
    // end is reachable.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 5 is on the way back: 3 - |5 - 3| = 1.
    return length - Abs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

}  // namespace Engine
