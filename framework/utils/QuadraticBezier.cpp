/*
 * Evaluates quadratic curves and derives their control points. Arc chains RaisedMid, FromPositions
 * and ControlThrough, whereas ArcPosition builds no curve object and weights the raised point
 * itself. LineApproximation samples through PositionAt, so it follows whatever P0, P1 and P2 hold
 * at the time of the call.
 */
#include "framework/utils/QuadraticBezier.h"

#include "engine/math/Mathf.h"

namespace VL::Utils {

using Engine::Vector3;

Vector3 QuadraticBezier::PositionAt(float t) const {
    const float u = 1.0f - t;
    return u * u * P0 + 2.0f * u * t * P1 + t * t * P2;
}

Vector3 QuadraticBezier::ControlThrough(Vector3 start, Vector3 mid, Vector3 end) {
    // Solves start / 4 + P1 / 2 + end / 4 = mid, the curve at t = 0.5, for P1. Heights 0, 3, 0
    // give a control height of 6.
    return 2.0f * mid - end / 2.0f - start / 2.0f;
}

Vector3 QuadraticBezier::RaisedMid(Vector3 start, Vector3 end, float height) {
    // Normalized() gives the zero vector for vectors shorter than 0.00001, so start == end
    // raises start by the height alone.
    const Vector3 line = end - start;
    return start + Vector3(0.0f, height, 0.0f) + line.Normalized() * (line.Magnitude() / 2.0f);
}

QuadraticBezier QuadraticBezier::FromPositions(Vector3 start, Vector3 mid, Vector3 end) {
    return QuadraticBezier(start, ControlThrough(start, mid, end), end);
}

QuadraticBezier& QuadraticBezier::Set(std::optional<Vector3> start, std::optional<Vector3> mid,
                                      std::optional<Vector3> end) {
    if (start) P0 = *start;
    if (end) P2 = *end;
    // Without mid, P1 stays as it is, so moving an end point alone also shifts the curve's middle.
    if (mid) P1 = ControlThrough(P0, *mid, P2);
    return *this;
}

QuadraticBezier QuadraticBezier::Arc(Vector3 start, Vector3 end, float height) {
    return FromPositions(start, RaisedMid(start, end, height), end);
}

Vector3 QuadraticBezier::ArcPosition(Vector3 start, Vector3 end, float height, float t) {
    Vector3 tangent;
    return ArcPosition(start, end, height, t, tangent);
}

Vector3 QuadraticBezier::ArcPosition(Vector3 start, Vector3 end, float height, float t, Vector3& tangent) {
    t = Engine::Mathf::Clamp01(t);
    const Vector3 m = RaisedMid(start, end, height);
    const float u = 1.0f - t;
    // Half the curve's derivative; the factor is lost in normalizing. At t = 0 it points from
    // start to m, at t = 1 from m to end.
    tangent = (2.0f * ((t - 1.0f) * start + (1.0f - 2.0f * t) * m + t * end)).Normalized();
    return u * u * start + 2.0f * t * u * m + t * t * end;
}

std::optional<std::vector<Vector3>> QuadraticBezier::LineApproximation(int numberOfLines) const {
    if (numberOfLines < 0) return std::nullopt;
    std::vector<Vector3> points;
    // Returning here keeps the loop from dividing 0 by 0.
    if (numberOfLines == 0) return points;
    points.reserve(static_cast<size_t>(numberOfLines) + 1);
    for (int i = 0; i <= numberOfLines; ++i)
        points.push_back(PositionAt(static_cast<float>(i) / static_cast<float>(numberOfLines)));
    return points;
}

}  // namespace VL::Utils
