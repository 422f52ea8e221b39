#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace VL::Utils {

// Circles around its rest position on scaled time: the angle grows by m_rotationSpeed radians
// a second and the world position is the rest position plus m_rotationRadius x (cos, sin) laid
// into the plane of the mode (at angle 0 it stands the radius away along the plane's first
// axis); with a look-at target it then faces that target with the world's up. Disabling
// returns it to its rest position and rotation.
class RotationScript : public Engine::Component {
public:
    enum class RotationMode { ROTATE_XY = 0, ROTATE_XZ = 1, ROTATE_YZ = 2 };

    RotationMode m_rotationMode = RotationMode::ROTATE_XZ;
    float m_rotationRadius = 1.0f;
    float m_rotationSpeed = 1.0f;
    Engine::Handle<Engine::Transform> m_lookAtTarget;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    float CurrentRotation() const { return m_currentRotation; }

private:
    Engine::Vector3 m_oP;
    Engine::Quaternion m_oR;
    float m_currentRotation = 0.0f;
};

}  // namespace VL::Utils
