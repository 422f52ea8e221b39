/*
 * Drag handlers and the idle spin only move the target angle, while Update alone eases the shown
 * angle after it and writes the rotation. Each frame rebuilds that rotation from the default one,
 * so no rounding error builds up in the transform. Velocity is carried between frames by the
 * smoothing step.
 */
#include "framework/utils/RotateAroundAxis.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace VL::Utils {

float RotateAroundAxis::SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                        float deltaTime) {
    // Takes the shorter way round: from 350 to 10 the difference is 20, so the target becomes 370.
    target = current + Engine::Mathf::DeltaAngle(current, target);
    // The floor keeps omega finite for a smoothing time of 0.
    const float t = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / t;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    float output = target + (change + temp) * k;
    // True when the step passed the target: from 0 towards 10, an output of 10.2 is cut to 10 and
    // the motion stops.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

void RotateAroundAxis::Awake() {
    if (!m_target) m_target = GetTransform();
}

void RotateAroundAxis::OnEnable() { ResetRotation(false); }

void RotateAroundAxis::ResetRotation(bool animate) {
    m_TargetAngle = 0.0f;
    // Angle and velocity stay, so Update eases back from where the model stands.
    if (animate) return;
    m_CurrentAngle = 0.0f;
    m_CurrentVelocity = 0.0f;
    if (Engine::Transform* target = m_target.Get()) target->SetRotation(Engine::Quaternion::Euler(m_defaultRotation));
}

void RotateAroundAxis::Update() {
    const float dt = Engine::Time::DeltaTime();
    if (!m_IsDragging) m_TargetAngle += m_rotationSpeed * dt;
    Engine::Transform* target = m_target.Get();
    if (!target) return;
    m_CurrentAngle = SmoothDampAngle(m_CurrentAngle, m_TargetAngle, m_CurrentVelocity, m_dragSmoothTime, dt);
    target->SetRotation(Engine::Quaternion::Euler(m_defaultRotation) *
                        Engine::Quaternion::AngleAxis(m_CurrentAngle, m_rotationAxis));
}

void RotateAroundAxis::OnBeginDrag(Engine::PointerEventData& /*eventData*/) { m_IsDragging = true; }

void RotateAroundAxis::OnDrag(Engine::PointerEventData& eventData) {
    m_TargetAngle -= eventData.delta.x * m_dragMultiplier;
}

void RotateAroundAxis::OnEndDrag(Engine::PointerEventData& /*eventData*/) { m_IsDragging = false; }

}  // namespace VL::Utils
