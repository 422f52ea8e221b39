/*
 * Turns a transform a little each frame, once a countdown reloaded by each enable has run out.
 */
#include "framework/utils/DelayedRotation.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"

namespace VL::Utils {

void DelayedRotation::Awake() {
    if (!m_target) m_target = GetTransform();
}

void DelayedRotation::OnEnable() { m_delay = m_activationDelay; }

void DelayedRotation::Update() {
    const float dt = Engine::Time::DeltaTime();
    // The frame that uses up the delay still returns: 0.1 s at 0.06 s a frame skips two updates.
    if (m_delay > 0.0f) {
        m_delay -= dt;
        return;
    }
    if (m_rotationSpeedRampUpTime > 0.0f)
        m_currentSpeed = std::min(m_rotationSpeed, m_currentSpeed + m_rotationSpeed * dt / m_rotationSpeedRampUpTime);
    else
        m_currentSpeed = m_rotationSpeed;
    // The speed has already risen here, so the ramp advances even without a target.
    Engine::Transform* target = m_target.Get();
    if (!target) return;
    const Engine::Vector3 axis =
        m_rotationAxisMode == RotationAxisMode::GLOBAL ? m_rotationAxis : target->Rotation() * m_rotationAxis;
    target->SetLocalRotation(target->LocalRotation() * Engine::Quaternion::AngleAxis(m_currentSpeed * dt, axis));
}

}  // namespace VL::Utils
