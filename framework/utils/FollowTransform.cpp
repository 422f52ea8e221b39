/*
 * Copies chosen axes of a target's world rotation and position onto the object at each update and
 * scales it by their distance. OnEnable saves the pose that Update overwrites and OnDisable puts
 * back. The scale factor is applied to the saved scale, not the current one, so the shrinking
 * doesn't compound from frame to frame.
 */
#include "framework/utils/FollowTransform.h"

#include "engine/math/Mathf.h"

namespace VL::Utils {

using Engine::Vector3;

bool FollowsAxis(FollowTransformMode mode, int axis) {
    switch (mode) {
        case FollowTransformMode::X_Y_Z: return true;
        case FollowTransformMode::X_Y: return axis != 2;
        case FollowTransformMode::X_Z: return axis != 1;
        case FollowTransformMode::Y_Z: return axis != 0;
        case FollowTransformMode::X: return axis == 0;
        case FollowTransformMode::Y: return axis == 1;
        case FollowTransformMode::Z: return axis == 2;
        case FollowTransformMode::NONE: break;
    }
    return false;
}

void FollowTransform::OnEnable() {
    // With m_onlySaveFirst a later enable leaves here, so the position offset, too, is taken just
    // the first time.
    if (m_onlySaveFirst && m_firstSaved) return;
    m_firstSaved = true;
    Engine::Transform* t = GetTransform();
    m_originalLocalPosition = t->LocalPosition();
    m_originalScale = t->LocalScale();
    m_originalRotation = t->Rotation();
    if (m_setPositionOffsetOnEnable && m_followTarget)
        m_positionOffset = t->Position() - m_followTarget->Position();
}

void FollowTransform::Update() {
    Engine::Transform* target = m_followTarget.Get();
    if (!target) return;
    Engine::Transform* t = GetTransform();
    if (m_rotation != FollowTransformMode::NONE) {
        Vector3 own = t->EulerAngles();
        const Vector3 followed = target->EulerAngles();
        for (int axis = 0; axis < 3; ++axis)
            if (FollowsAxis(m_rotation, axis)) own[axis] = followed[axis] + m_rotationOffset[axis];
        t->SetRotation(Engine::Quaternion::Euler(own));
    }
    if (m_position != FollowTransformMode::NONE) {
        // Axes that don't follow keep the object's own value: X_Z takes x and z from the target
        // plus offset and leaves y.
        Vector3 own = t->Position();
        const Vector3 followed = target->Position();
        for (int axis = 0; axis < 3; ++axis)
            if (FollowsAxis(m_position, axis)) own[axis] = followed[axis] + m_positionOffset[axis];
        t->SetPosition(own);
    }
    if (m_scaleWithDistance) {
        // Measured after the move above, so the position offset counts. With the default settings
        // a distance of 3 gives 1 - 3 x 0.1 = 0.7, and 8 gives 0.2, raised to the minimum of 0.3.
        const float d = Vector3::Distance(target->Position(), t->Position());
        if (d > m_minDistanceToScale) {
            const float factor = Engine::Mathf::Clamp(1.0f - (d - m_minDistanceToScale) * m_scaleChangePerWorldUnit,
                                                      m_minScaleFactor, m_maxScaleFactor);
            t->SetLocalScale(m_originalScale * factor);
        }
    }
}

void FollowTransform::OnDisable() {
    Engine::Transform* t = GetTransform();
    if (m_position != FollowTransformMode::NONE) t->SetLocalPosition(m_originalLocalPosition);
    if (m_rotation != FollowTransformMode::NONE) t->SetRotation(m_originalRotation);
    if (m_scaleWithDistance) t->SetLocalScale(m_originalScale);
}

}  // namespace VL::Utils
