#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"

namespace VL::Utils {

// A model viewer that the player turns by dragging, with an optional idle spin, on scaled time.
// A drag lowers the target angle by the horizontal drag delta in pixels x m_dragMultiplier; while
// not dragging the target angle grows by m_rotationSpeed degrees a second. The shown angle
// follows the target angle with critically damped smoothing (smoothing time m_dragSmoothTime),
// and the target's world rotation is m_defaultRotation followed by a turn of that angle about
// m_rotationAxis.
class RotateAroundAxis : public Engine::Component,
                         public Engine::IBeginDragHandler,
                         public Engine::IDragHandler,
                         public Engine::IEndDragHandler {
public:
    // The own transform when none is set.
    Engine::Handle<Engine::Transform> m_target;
    Engine::Vector3 m_defaultRotation;
    Engine::Vector3 m_rotationAxis{0.0f, 1.0f, 0.0f};
    float m_dragMultiplier = 0.5f;
    float m_dragSmoothTime = 0.02f;
    float m_rotationSpeed = 0.0f;

    // Turns the model back to its default rotation: at once (angle and speed 0, rotation set),
    // or with animate smoothly through the update step.
    void ResetRotation(bool animate);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;

    bool IsDragging() const { return m_IsDragging; }
    float TargetAngle() const { return m_TargetAngle; }
    float CurrentAngle() const { return m_CurrentAngle; }

    // One step of the smoothing of angles: the target is first taken to its nearest equivalent
    // of current; no speed limit; never passes the target.
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime);

private:
    bool m_IsDragging = false;
    float m_TargetAngle = 0.0f;
    float m_CurrentAngle = 0.0f;
    float m_CurrentVelocity = 0.0f;
};

}  // namespace VL::Utils
