#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace VL::Utils {

// Spins a target after a delay, speeding up, on scaled time. Each enable waits
// m_activationDelay seconds; then the speed rises linearly by m_rotationSpeed over
// m_rotationSpeedRampUpTime seconds (at once for a ramp time of 0 or less) and never passes
// m_rotationSpeed; it starts at 0 when the component is made and is kept across disabling.
// The target turns by speed x dt degrees about the axis, taken in its own frame; in LOCAL mode
// the axis is first turned by the target's world rotation.
class DelayedRotation : public Engine::Component {
public:
    enum class RotationAxisMode { LOCAL = 0, GLOBAL = 1 };

    // The own transform when none is set.
    Engine::Handle<Engine::Transform> m_target;
    RotationAxisMode m_rotationAxisMode = RotationAxisMode::LOCAL;
    Engine::Vector3 m_rotationAxis{1.0f, 0.0f, 0.0f};
    float m_rotationSpeed = 60.0f;
    float m_rotationSpeedRampUpTime = 1.0f;
    float m_activationDelay = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    float CurrentSpeed() const { return m_currentSpeed; }

private:
    float m_delay = 0.0f;
    float m_currentSpeed = 0.0f;
};

}  // namespace VL::Utils
