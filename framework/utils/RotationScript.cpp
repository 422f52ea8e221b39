/*
 * The pose captured on enabling is both the centre of the circle and what disabling writes back,
 * so enabling again elsewhere moves the centre there.
 */
#include "framework/utils/RotationScript.h"

#include <cmath>

#include "engine/core/Time.h"

namespace VL::Utils {

void RotationScript::OnEnable() {
    m_oP = GetTransform()->Position();
    m_oR = GetTransform()->Rotation();
    m_currentRotation = 0.0f;
}

void RotationScript::Update() {
    m_currentRotation += Engine::Time::DeltaTime() * m_rotationSpeed;
    const float a = m_rotationRadius * std::cos(m_currentRotation);
    const float b = m_rotationRadius * std::sin(m_currentRotation);
    Engine::Vector3 offset;
    switch (m_rotationMode) {
        case RotationMode::ROTATE_XY: offset = Engine::Vector3(a, b, 0.0f); break;
        case RotationMode::ROTATE_XZ: offset = Engine::Vector3(a, 0.0f, b); break;
        case RotationMode::ROTATE_YZ: offset = Engine::Vector3(0.0f, a, b); break;
    }
    // Built from the rest position, not the last one, so the circle doesn't drift and outside
    // moves are overwritten.
    GetTransform()->SetPosition(m_oP + offset);
    // Comes after the move because the facing depends on the new position.
    if (Engine::Transform* target = m_lookAtTarget.Get()) GetTransform()->LookAt(target->Position(), Engine::Vector3::Up());
}

void RotationScript::OnDisable() {
    GetTransform()->SetPosition(m_oP);
    GetTransform()->SetRotation(m_oR);
}

}  // namespace VL::Utils
