#pragma once
#include "framework/trails/TrailBase.h"

namespace VL::Trails {

// A trail that records a point whenever its object has travelled MinVertexDistance since the
// last one, keeping at most MaxNumberOfPoints. A strip needs two points (0.2 units of travel
// with the defaults) before it draws.
class SimpleTrail : public TrailBase {
public:
    void Start() override;
    void Update() override;
    // The base defaults, and MinVertexDistance 0.1.
    void Reset() override;

    float MinVertexDistance = 0.1f;
    int MaxNumberOfPoints = 50;

protected:
    void OnStartEmit() override;
    void OnTranslate(Engine::Vector3 offset) override;
    int GetMaxNumberOfPoints() const override { return MaxNumberOfPoints; }

    Engine::Vector3 _lastPosition;
    float _distanceMoved = 0.0f;
};

}  // namespace VL::Trails
