/*
 * Simulates the points of a trailing line and hands them to a line component once a frame. Start
 * sizes the position and velocity arrays together and lays the points out; Update moves them in
 * index order and then copies them out. The number of points is fixed in Start, so a later change
 * of trailResolution has no effect on the arrays.
 */
#include "game/effects/ManualTrail.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

using Engine::Vector3;

void ManualTrail::Start() {
    lineRenderer = GetComponent<Engine::LineRenderer>();
    // A negative resolution cast straight to size_t would ask for a huge array. It becomes 0
    // points here, and Update then returns early.
    const size_t count = trailResolution > 0 ? static_cast<size_t>(trailResolution) : 0;
    if (Engine::LineRenderer* line = lineRenderer.Get()) line->SetPositionCount(static_cast<int>(count));
    lineSegmentPositions.assign(count, Vector3::Zero());
    lineSegmentVelocities.assign(count, Vector3::Zero());
    facingDirection = GetDirection();
    const Vector3 origin = GetTransform()->Position();
    for (size_t n = 0; n < count; ++n) {
        // With an offset of 10 the points start 0, 10, 20 and so on from the object, which is
        // their rest position, so the line does not unfold on the first frame.
        lineSegmentPositions[n] = origin + facingDirection * offset * static_cast<float>(n);
    }
}

void ManualTrail::Update() {
    facingDirection = GetDirection();
    if (lineSegmentPositions.empty()) return;
    lineSegmentPositions[0] = GetTransform()->Position();
    const float delta = Engine::Time::DeltaTime();
    // Ascending order matters: each point aims at the place its predecessor has already reached
    // this frame. SmoothDamp carries each point's speed from frame to frame in
    // lineSegmentVelocities.
    for (size_t n = 1; n < lineSegmentPositions.size(); ++n) {
        const Vector3 rest = lineSegmentPositions[n - 1] + facingDirection * offset;
        lineSegmentPositions[n] = Vector3::SmoothDamp(lineSegmentPositions[n], rest, lineSegmentVelocities[n], lagTime,
                                                      Engine::Mathf::Infinity, delta);
    }
    Engine::LineRenderer* line = lineRenderer.Get();
    if (!line) return;
    for (size_t n = 0; n < lineSegmentPositions.size(); ++n) line->SetPosition(static_cast<int>(n), lineSegmentPositions[n]);
}

Vector3 ManualTrail::GetDirection() const {
    const Engine::Transform* transform = GetTransform();
    switch (localDirectionToUse) {
        case LocalDirections::XAxis: return transform->Right();
        case LocalDirections::YAxis: return transform->Up();
        case LocalDirections::ZAxis: return transform->Forward();
    }
    Engine::Log::Error("The variable 'localDirectionToUse' on the 'ManualTrail' script, located on object " +
                       GetGameObject()->Name() + ", was somehow invalid. Please investigate!");
    // With a zero direction each point's rest position is its predecessor, so the line shrinks
    // towards the object.
    return Vector3::Zero();
}
