#pragma once
#include <memory>

#include "framework/trails/TrailBase.h"
#include "framework/utils/CircularBuffer.h"

namespace VL::Trails {

// A trail that records sparse control points (one per MinControlPointDistance of travel, at
// most MaxControlPoints) and lays PointsBetweenControlPoints trail points on a smooth curve
// between each pair of neighbours every frame. The newest control point follows the object, so
// the head of the strip never lags behind it. Fading strips keep their last shape.
class SmoothTrail : public TrailBase {
public:
    struct ControlPoint {
        Engine::Vector3 p;
        Engine::Vector3 forward;
        bool operator==(const ControlPoint&) const = default;
    };

    void Start() override;
    void Update() override;
    // The base defaults, and the three tuning fields back to 0.1, 15 and 4.
    void Reset() override;

    // A rational cubic Bézier from start to end in which the end points weigh (1 - crease) and
    // the handles crease: crease 0.5 is the ordinary cubic Bézier, smaller values pull the curve
    // towards the straight line.
    static Engine::Vector3 GetPointAlongCurve(Engine::Vector3 start, Engine::Vector3 startHandle, Engine::Vector3 end,
                                              Engine::Vector3 endHandle, float s, float crease);

    // The control points, oldest first; null until emission first starts.
    const Utils::CircularBuffer<ControlPoint>* ControlPoints() const { return _controlPoints.get(); }

    float MinControlPointDistance = 0.1f;
    int MaxControlPoints = 15;
    int PointsBetweenControlPoints = 4;

protected:
    void OnStartEmit() override;
    void OnTranslate(Engine::Vector3 offset) override;
    int GetMaxNumberOfPoints() const override { return MaxControlPoints * (PointsBetweenControlPoints + 1); }
    void UpdateTrail(TrailMesh& strip, float deltaTime) override;

    // Adds PointsBetweenControlPoints + 1 trail points at position, then a control point there.
    void AddControlPoint(Engine::Vector3 position);

    Engine::Vector3 _lastPosition;
    float _distanceMoved = 0.0f;
    std::unique_ptr<Utils::CircularBuffer<ControlPoint>> _controlPoints;

public:
    SmoothTrail() = default;
    // A copy takes the settings; its control points start afresh.
    SmoothTrail(const SmoothTrail& other);
};

}  // namespace VL::Trails
