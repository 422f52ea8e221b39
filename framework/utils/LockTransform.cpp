/*
 * Holds chosen axes of a transform's position, rotation and scale, each group with its own lock
 * flag, axis mode and captured value. LateUpdate passes each group through Step, which captures on
 * the first locked frame, writes the value back on later ones, and on unlocking restores it once
 * and forgets it. Disabling restores and forgets whatever is still captured. Reads and writes use
 * local or world space according to m_isLocal.
 */
#include "framework/utils/LockTransform.h"

#include "engine/core/Transform.h"

namespace VL::Utils {

using Engine::Quaternion;
using Engine::Vector3;

namespace {

constexpr LockTransformMode kAllAxes = LockTransformMode::X | LockTransformMode::Y | LockTransformMode::Z;

// Axes in the mode come from held and the others stay current: (1, 2, 3) with held (7, 8, 9) and
// mode Y gives (1, 8, 3).
Vector3 Pick(Vector3 current, Vector3 held, LockTransformMode mode) {
    for (int axis = 0; axis < 3; ++axis)
        if (HasAxis(mode, axis)) current[axis] = held[axis];
    return current;
}

// One group (position, rotation or scale) of the late step.
template <class T, class Current, class Write>
void Step(bool locked, std::optional<T>& captured, LockTransformMode mode, Current current, Write write) {
    if (locked) {
        if (!captured)
            captured = current();
        else
            write(*captured, mode);
    } else if (captured) {
        // Unlocking writes all three axes whatever the mode, so axes that were left free also
        // return to their captured values.
        write(*captured, kAllAxes);
        captured.reset();
    }
}

}  // namespace

Vector3 LockTransform::CurrentPosition() const {
    return m_isLocal ? GetTransform()->LocalPosition() : GetTransform()->Position();
}

Quaternion LockTransform::CurrentRotation() const {
    return m_isLocal ? GetTransform()->LocalRotation() : GetTransform()->Rotation();
}

Vector3 LockTransform::CurrentScale() const {
    return m_isLocal ? GetTransform()->LocalScale() : GetTransform()->LossyScale();
}

void LockTransform::WritePosition(Vector3 held, LockTransformMode mode) {
    const Vector3 value = Pick(CurrentPosition(), held, mode);
    if (m_isLocal)
        GetTransform()->SetLocalPosition(value);
    else
        GetTransform()->SetPosition(value);
}

void LockTransform::WriteRotation(Quaternion held, LockTransformMode mode) {
    // The mix is done on Euler angles because a quaternion's components do not stand for separate
    // axes.
    const Vector3 angles = Pick(CurrentRotation().EulerAngles(), held.EulerAngles(), mode);
    const Quaternion value = Quaternion::Euler(angles);
    if (m_isLocal)
        GetTransform()->SetLocalRotation(value);
    else
        GetTransform()->SetRotation(value);
}

void LockTransform::WriteScale(Vector3 held, LockTransformMode mode) {
    Engine::Transform* t = GetTransform();
    if (m_isLocal) {
        t->SetLocalScale(Pick(t->LocalScale(), held, mode));
        return;
    }
    Vector3 scale = t->LocalScale();
    // With the local scale set to 1, the lossy scale shows what the parents contribute, and
    // dividing by it turns the held world scale into a local one: held 6 under a parent scale of 2
    // gives 3. The old local scale is read beforehand because this line overwrites it.
    t->SetLocalScale(Vector3::One());
    const Vector3 parentScale = t->LossyScale();
    // An axis whose parent scale is 0 keeps its former local scale, which avoids dividing by zero.
    for (int axis = 0; axis < 3; ++axis)
        if (HasAxis(mode, axis) && parentScale[axis] != 0.0f) scale[axis] = held[axis] / parentScale[axis];
    t->SetLocalScale(scale);
}

void LockTransform::LateUpdate() {
    Step(m_lockPosition, m_startPosition, m_lockPositionMode, [this] { return CurrentPosition(); },
         [this](Vector3 v, LockTransformMode m) { WritePosition(v, m); });
    Step(m_lockRotation, m_startRotation, m_lockRotationMode, [this] { return CurrentRotation(); },
         [this](Quaternion q, LockTransformMode m) { WriteRotation(q, m); });
    Step(m_lockScale, m_startScale, m_lockScaleMode, [this] { return CurrentScale(); },
         [this](Vector3 v, LockTransformMode m) { WriteScale(v, m); });
}

void LockTransform::RestoreAll() {
    if (m_startPosition) WritePosition(*m_startPosition, kAllAxes);
    if (m_startRotation) WriteRotation(*m_startRotation, kAllAxes);
    if (m_startScale) WriteScale(*m_startScale, kAllAxes);
    m_startPosition.reset();
    m_startRotation.reset();
    m_startScale.reset();
}

void LockTransform::OnDisable() { RestoreAll(); }

}  // namespace VL::Utils
