#pragma once
#include <optional>
#include <vector>

#include "engine/math/Vector3.h"

namespace VL::Utils {

// A three-point curve in 3D: start P0, control point P1, end P2. It serves the arcs of the
// battle: the targeting arc drawn while an ability is aimed (built with Arc or FromPositions,
// which pass through a raised mid point) and the flight of arc projectiles (ArcPosition, which
// uses that raised point as the control point itself, so the flight peaks at half the height;
// the game's feel is tuned to that).
class QuadraticBezier {
public:
    Engine::Vector3 P0;
    Engine::Vector3 P1;
    Engine::Vector3 P2;

    QuadraticBezier() = default;
    QuadraticBezier(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2) : P0(p0), P1(p1), P2(p2) {}

    // Start, Mid and End read and write P0, P1 and P2 directly (Mid is the control point).
    Engine::Vector3 Start() const { return P0; }
    void SetStart(Engine::Vector3 value) { P0 = value; }
    Engine::Vector3 Mid() const { return P1; }
    void SetMid(Engine::Vector3 value) { P1 = value; }
    Engine::Vector3 End() const { return P2; }
    void SetEnd(Engine::Vector3 value) { P2 = value; }

    // (1 - t)^2 P0 + 2 (1 - t) t P1 + t^2 P2; t is not clamped.
    Engine::Vector3 PositionAt(float t) const;

    // A curve from start to end that passes through mid at t = 0.5.
    static QuadraticBezier FromPositions(Engine::Vector3 start, Engine::Vector3 mid, Engine::Vector3 end);
    // Sets the end points that are given; then, when mid is given, the control point that makes
    // the curve pass through mid (from the updated end points). Returns this curve.
    QuadraticBezier& Set(std::optional<Engine::Vector3> start, std::optional<Engine::Vector3> mid,
                         std::optional<Engine::Vector3> end);

    // The curve through the point `height` above the middle of the straight line.
    static QuadraticBezier Arc(Engine::Vector3 start, Engine::Vector3 end, float height);
    // The projectile path at t (clamped to 0..1): the raised point of Arc is its control point,
    // so it peaks at half of `height`. tangent receives the unit direction of travel.
    static Engine::Vector3 ArcPosition(Engine::Vector3 start, Engine::Vector3 end, float height, float t);
    static Engine::Vector3 ArcPosition(Engine::Vector3 start, Engine::Vector3 end, float height, float t,
                                       Engine::Vector3& tangent);

    // numberOfLines + 1 points PositionAt(i / numberOfLines), P0 first and P2 last; empty for 0;
    // nothing for a negative count.
    std::optional<std::vector<Engine::Vector3>> LineApproximation(int numberOfLines) const;

private:
    static Engine::Vector3 ControlThrough(Engine::Vector3 start, Engine::Vector3 mid, Engine::Vector3 end);
    static Engine::Vector3 RaisedMid(Engine::Vector3 start, Engine::Vector3 end, float height);
};

}  // namespace VL::Utils
