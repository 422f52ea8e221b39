#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"

// A lagging line of fixed length drawn with the line component on the same object: point 0 is
// the object's position and each following point follows its predecessor, offset along one of
// the object's axes, with a critically damped lag of about lagTime (scaled time).
class ManualTrail : public Engine::Component {
public:
    enum class LocalDirections : int32_t { XAxis = 0, YAxis = 1, ZAxis = 2 };

    void Start() override;
    void Update() override;

    // The object's right, up or forward axis by localDirectionToUse; an invalid value logs an
    // error and gives the zero vector.
    Engine::Vector3 GetDirection() const;

    int32_t trailResolution = 10;
    Engine::Handle<Engine::LineRenderer> lineRenderer;
    std::vector<Engine::Vector3> lineSegmentPositions;
    std::vector<Engine::Vector3> lineSegmentVelocities;
    float offset = 10.0f;
    Engine::Vector3 facingDirection;
    LocalDirections localDirectionToUse = LocalDirections::ZAxis;
    float lagTime = 0.15f;
};
