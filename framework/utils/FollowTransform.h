#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace VL::Utils {

// The axes that follow the target.
enum class FollowTransformMode : int { NONE = 0, X_Y_Z = 1, X_Y = 2, X_Z = 3, Y_Z = 4, X = 5, Y = 6, Z = 7 };

// Whether the mode names the axis (0 = x, 1 = y, 2 = z).
bool FollowsAxis(FollowTransformMode mode, int axis);

// Makes the object follow chosen axes of a target's world rotation (Euler angles, then) and
// world position, with offsets, in the update step, and shrinks it with the distance to the
// target: beyond m_minDistanceToScale the local scale is the remembered one times
// clamp(1 - (d - min) x m_scaleChangePerWorldUnit, m_minScaleFactor, m_maxScaleFactor).
// Enabling remembers the local position, local scale and world rotation (with m_onlySaveFirst
// only the first time); disabling writes back the parts that follow.
class FollowTransform : public Engine::Component {
public:
    Engine::Handle<Engine::Transform> m_followTarget;
    bool m_onlySaveFirst = true;
    FollowTransformMode m_position = FollowTransformMode::X_Z;
    // Takes the position offset from the current placement when enabled.
    bool m_setPositionOffsetOnEnable = false;
    Engine::Vector3 m_positionOffset;
    FollowTransformMode m_rotation = FollowTransformMode::Y;
    Engine::Vector3 m_rotationOffset;
    bool m_scaleWithDistance = true;
    float m_scaleChangePerWorldUnit = 0.1f;
    float m_minDistanceToScale = 0.0f;
    float m_minScaleFactor = 0.3f;
    float m_maxScaleFactor = 1.0f;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    Engine::Vector3 OriginalScale() const { return m_originalScale; }

private:
    Engine::Vector3 m_originalScale{1.0f, 1.0f, 1.0f};
    Engine::Vector3 m_originalLocalPosition;
    Engine::Quaternion m_originalRotation;
    bool m_firstSaved = false;
};

}  // namespace VL::Utils
