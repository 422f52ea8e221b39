/*
 * Computes easing curves as closed-form functions without state, none of which clamps its input.
 * Within a family, the out curve is the in curve turned about the middle, 1 - in(1 - t). The
 * in-out curve runs the in curve at double speed and half height, then the out curve likewise, so
 * its halves meet at 0.5.
 */
#include "framework/utils/EasingCurves.h"

#include <cmath>

namespace Utils {
namespace {

float Pow(float value, float power) { return std::pow(value, power); }

}  // namespace

float EasingCurves::simple_hermite(float t) { return t * t * (3.0f - 2.0f * t); }

float EasingCurves::simple_smooth_step(float t) { return t * t * (3.0f - 2.0f * t); }

float EasingCurves::simple_sinerp(float t) { return std::sin(t * PI_DIV_TWO); }

float EasingCurves::simple_coserp(float t) { return 1.0f - std::cos(t * PI_DIV_TWO); }

// The fading factor is 0 at t = 1, which leaves (0 + 1) * 1 = 1. Above 1 its base turns negative
// and std::pow gives NaN for the fractional exponent.
float EasingCurves::simple_berp(float t) {
    const float wave = std::sin(t * PI * (0.2f + 2.5f * t * t * t)) * Pow(1.0f - t, 2.2f);
    return (wave + t) * (1.0f + 1.2f * (1.0f - t));
}

// s * s runs from 1 to 4 and the sine is zero at every half step, which makes six humps, flattened
// by 1 - t.
float EasingCurves::simple_bounce6(float t) {
    const float s = t + 1.0f;
    return std::fabs(std::sin(TWO_PI * s * s) * (1.0f - t));
}

// Here the zeros fall only at s * s = 1, 2, 3 and 4, so there are three humps.
float EasingCurves::simple_bounce3(float t) {
    const float s = t + 1.0f;
    return std::fabs(std::sin(PI * s * s) * (1.0f - t));
}

float EasingCurves::simple_quad_in(float t) { return t * t; }

float EasingCurves::simple_quad_out(float t) { return -t * (t - 2.0f); }

float EasingCurves::simple_quad_inout(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return u * u / 2.0f;
    // For t = 0.75, u is 1.5 and the result is -(0.5 * -1.5 - 1) / 2 = 0.875.
    return -((u - 1.0f) * (u - 3.0f) - 1.0f) / 2.0f;
}

float EasingCurves::simple_sin_in(float t) { return 1.0f - std::cos(t * PI_DIV_TWO); }

float EasingCurves::simple_sin_out(float t) { return std::sin(t * PI_DIV_TWO); }

float EasingCurves::simple_sin_inout(float t) { return -(std::cos(PI * t) - 1.0f) / 2.0f; }

float EasingCurves::simple_exp_in(float t) { return std::exp2(10.0f * (t - 1.0f)); }

float EasingCurves::simple_exp_out(float t) { return 1.0f - std::exp2(-10.0f * t); }

float EasingCurves::simple_exp_inout(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return std::exp2(10.0f * (u - 1.0f)) / 2.0f;
    return (2.0f - std::exp2(-10.0f * (u - 1.0f))) / 2.0f;
}

float EasingCurves::simple_circ_in(float t) { return 1.0f - std::sqrt(1.0f - t * t); }

float EasingCurves::simple_circ_out(float t) {
    const float s = t - 1.0f;
    return std::sqrt(1.0f - s * s);
}

float EasingCurves::simple_circ_inout(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return -(std::sqrt(1.0f - u * u) - 1.0f) / 2.0f;
    // Shifting by 2 makes s run from -1 to 0 over the second half, so the root climbs from 0 to 1.
    const float s = u - 2.0f;
    return (std::sqrt(1.0f - s * s) + 1.0f) / 2.0f;
}

float EasingCurves::simple_cube_in(float t) { return t * t * t; }

float EasingCurves::simple_cube_out(float t) {
    const float s = t - 1.0f;
    return s * s * s + 1.0f;
}

float EasingCurves::simple_cube_inout(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return u * u * u / 2.0f;
    const float s = u - 2.0f;
    return (s * s * s + 2.0f) / 2.0f;
}

float EasingCurves::simple_quartic_in(float t) { return t * t * t * t; }

// An even power loses the sign of s, so it is subtracted from 1, where the odd powers are added: t
// = 0.5 gives 1 - 0.0625 = 0.9375.
float EasingCurves::simple_quartic_out(float t) {
    const float s = t - 1.0f;
    return 1.0f - s * s * s * s;
}

float EasingCurves::simple_quartic_inout(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return u * u * u * u / 2.0f;
    const float s = u - 2.0f;
    return -(s * s * s * s - 2.0f) / 2.0f;
}

float EasingCurves::simple_quintic_in(float t) { return t * t * t * t * t; }

float EasingCurves::simple_quintic_out(float t) {
    const float s = t - 1.0f;
    return s * s * s * s * s + 1.0f;
}

float EasingCurves::simple_quintic_inout(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return u * u * u * u * u / 2.0f;
    const float s = u - 2.0f;
    return (s * s * s * s * s + 2.0f) / 2.0f;
}

// With x = 100, d = 100 and c = 0.5 the result is (1 - 1 / 1.5) * 100, about 33.3. Pass the pull
// as a magnitude and a non-zero d: the formula has a pole where x * c / d is -1.
float EasingCurves::rubber_band_response(float x, float d, float c) {
    return (1.0f - 1.0f / (x * c / d + 1.0f)) * d;
}

}  // namespace Utils
