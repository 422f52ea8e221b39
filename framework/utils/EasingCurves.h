#pragma once

namespace Utils {

// Normalised easing curves: each maps an animation's progress t (normally 0..1) to an eased
// progress, in single precision throughout. The ramps give exactly 0 at t = 0 and exactly 1 at
// t = 1, except the exponential ones, which stop 2^-10 short of their open end (2^-11 for the
// in-out curve); the bounce curves are envelopes that start and end at 0. The in-out curves
// take their first branch while u = 2t is below 1. The circular curves give NaN for t outside
// 0..1; the polynomial ones extrapolate. Helpers inherits these, so callers write
// Helpers::simple_quad_in(t).
class EasingCurves {
public:
    static constexpr float PI = 3.14159274f;
    static constexpr float PI_DIV_TWO = 1.57079637f;
    static constexpr float TWO_PI = 6.28318548f;

    // t^2 (3 - 2t).
    static float simple_hermite(float t);
    // The same curve as simple_hermite.
    static float simple_smooth_step(float t);
    // sin(t pi/2).
    static float simple_sinerp(float t);
    // 1 - cos(t pi/2).
    static float simple_coserp(float t);
    // Overshoots 1 and settles there with a few damped waves.
    static float simple_berp(float t);
    // abs(sin(2pi (t + 1)^2) (1 - t)) and abs(sin(pi (t + 1)^2) (1 - t)).
    static float simple_bounce6(float t);
    static float simple_bounce3(float t);

    static float simple_quad_in(float t);
    static float simple_quad_out(float t);
    static float simple_quad_inout(float t);
    static float simple_sin_in(float t);
    static float simple_sin_out(float t);
    static float simple_sin_inout(float t);
    static float simple_exp_in(float t);
    static float simple_exp_out(float t);
    static float simple_exp_inout(float t);
    static float simple_circ_in(float t);
    static float simple_circ_out(float t);
    static float simple_circ_inout(float t);
    static float simple_cube_in(float t);
    static float simple_cube_out(float t);
    static float simple_cube_inout(float t);
    static float simple_quartic_in(float t);
    static float simple_quartic_out(float t);
    static float simple_quartic_inout(float t);
    static float simple_quintic_in(float t);
    static float simple_quintic_out(float t);
    static float simple_quintic_inout(float t);

    // The displacement shown for a pull of x beyond an edge, for a dimension d and a stiffness
    // c: (1 - 1 / (x c / d + 1)) d; 0 for x = 0, approaching d for large pulls.
    static float rubber_band_response(float x, float d, float c);
};

}  // namespace Utils
