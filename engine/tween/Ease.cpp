/*
 * Computes easing curves and finds them by Ease value. The curves are stateless functions of one
 * float, kept in a table whose rows follow the enumeration, so an Ease value is also a row index.
 * Function, Evaluate and Name share one Lookup, which answers an unknown value with the first row,
 * so there is a function to call in every case. Keeping t in [0, 1] is left to the caller, as the
 * polynomial curves do not clamp it.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>

namespace Engine {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

float Linear(float t) { return t; }

float InSine(float t) { return 1.0f - std::cos(t * kHalfPi); }
float OutSine(float t) { return std::sin(t * kHalfPi); }
float InOutSine(float t) { return -0.5f * (std::cos(kPi * t) - 1.0f); }

float InQuad(float t) { return t * t; }
float OutQuad(float t) { return -t * (t - 2.0f); }
// Joins two half-size parabolas at t = 0.5, the second one mirrored. For t = 0.75, t becomes 1.5,
// then 0.5, and the result is -0.5 * (0.5 * -1.5 - 1) = 0.875.
float InOutQuad(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t;
    t -= 1.0f;
    return -0.5f * (t * (t - 2.0f) - 1.0f);
}

float InCubic(float t) { return t * t * t; }
float OutCubic(float t) {
    t -= 1.0f;
    return t * t * t + 1.0f;
}
float InOutCubic(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t;
    t -= 2.0f;
    return 0.5f * (t * t * t + 2.0f);
}

float InQuart(float t) { return t * t * t * t; }
float OutQuart(float t) {
    t -= 1.0f;
    return -(t * t * t * t - 1.0f);
}
float InOutQuart(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t * t;
    t -= 2.0f;
    return -0.5f * (t * t * t * t - 2.0f);
}

float InQuint(float t) { return t * t * t * t * t; }
float OutQuint(float t) {
    t -= 1.0f;
    return t * t * t * t * t + 1.0f;
}
float InOutQuint(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t * t * t;
    t -= 2.0f;
    return 0.5f * (t * t * t * t * t + 2.0f);
}

// 2^-10 is about 0.001, not 0, so the start needs its own case to be exact.
float InExpo(float t) { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }
float OutExpo(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }
float InOutExpo(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
}

float InCirc(float t) { return -(std::sqrt(1.0f - t * t) - 1.0f); }
float OutCirc(float t) {
    t -= 1.0f;
    return std::sqrt(1.0f - t * t);
}
float InOutCirc(float t) {
    t *= 2.0f;
    if (t < 1.0f) return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
    t -= 2.0f;
    return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
}

float InBack(float t) {
    const float s = Eases::kBackOvershoot;
    return t * t * ((s + 1.0f) * t - s);
}
float OutBack(float t) {
    const float s = Eases::kBackOvershoot;
    t -= 1.0f;
    return t * t * ((s + 1.0f) * t + s) + 1.0f;
}
float InOutBack(float t) {
    // Each half is scaled by 0.5, which would halve the overshoot too; the larger factor keeps it
    // at about 0.1, as in InBack.
    const float s = Eases::kBackOvershoot * 1.525f;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
    t -= 2.0f;
    return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
}

float InElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float p = Eases::kElasticPeriod;
    // A quarter period of phase shift puts the sine at -1 when t - 1 is 0, so the curve arrives at
    // 1.
    const float s = p / 4.0f;
    t -= 1.0f;
    return -(std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / p));
}
float OutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float p = Eases::kElasticPeriod;
    const float s = p / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
}
float InOutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float p = Eases::kElasticPeriod * 1.5f;
    const float s = p / 4.0f;
    // Maps t to [-1, 1] so that growth and decay meet at 0, where both branches give 0.5.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * (std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / p));
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1.0f;
}

// Four parabolas of the same steepness, 7.5625 being 2.75 squared. The added constants are the low
// points of the bounces, set so that neighbouring pieces meet at 1: at t = 2 / 2.75 the second
// piece gives 0.25 + 0.75 and the third 0.0625 + 0.9375.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }
float InOutBounce(float t) {
    if (t < 0.5f) return InBounce(t * 2.0f) * 0.5f;
    return OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}

struct Entry {
    EaseFunction function;
    std::string_view name;
};

// Rows must keep the order of Ease. A missing row would still compile and leave a null function at
// the end. The Custom row holds Linear so that looking it up yields something callable.
constexpr std::array<Entry, Eases::kCount + 1> kTable{{
    {Linear, "Linear"},
    {InSine, "InSine"}, {OutSine, "OutSine"}, {InOutSine, "InOutSine"},
    {InQuad, "InQuad"}, {OutQuad, "OutQuad"}, {InOutQuad, "InOutQuad"},
    {InCubic, "InCubic"}, {OutCubic, "OutCubic"}, {InOutCubic, "InOutCubic"},
    {InQuart, "InQuart"}, {OutQuart, "OutQuart"}, {InOutQuart, "InOutQuart"},
    {InQuint, "InQuint"}, {OutQuint, "OutQuint"}, {InOutQuint, "InOutQuint"},
    {InExpo, "InExpo"}, {OutExpo, "OutExpo"}, {InOutExpo, "InOutExpo"},
    {InCirc, "InCirc"}, {OutCirc, "OutCirc"}, {InOutCirc, "InOutCirc"},
    {InBack, "InBack"}, {OutBack, "OutBack"}, {InOutBack, "InOutBack"},
    {InElastic, "InElastic"}, {OutElastic, "OutElastic"}, {InOutElastic, "InOutElastic"},
    {InBounce, "InBounce"}, {OutBounce, "OutBounce"}, {InOutBounce, "InOutBounce"},
    {Linear, "Custom"},
}};

const Entry& Lookup(Ease ease) {
    // A negative value turns into a huge unsigned index, so one comparison covers both ends.
    auto index = static_cast<std::size_t>(ease);
    return index < kTable.size() ? kTable[index] : kTable[0];
}

}  // namespace

EaseFunction Eases::Function(Ease ease) { return Lookup(ease).function; }

float Eases::Evaluate(Ease ease, float t) { return Lookup(ease).function(t); }

std::string_view Eases::Name(Ease ease) { return Lookup(ease).name; }

}  // namespace Engine
