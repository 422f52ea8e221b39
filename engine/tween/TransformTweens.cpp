/*
 * Builds tweens that read and write a Transform through its getters and setters. The public
 * functions pick a property and pass it to a helper: Whole for a vector, Axis for one component,
 * Turn for a rotation, PunchOf for a punch; the blendable moves and the shake build theirs
 * directly. The closures that outlive the call capture a Handle, not the raw pointer, so they can
 * test whether the object still exists. A tween made from such closures needs SetTarget afterwards
 * to tie it to the transform.
 */
#include "engine/tween/TransformTweens.h"

namespace Engine {
namespace {

using Getter = Vector3 (Transform::*)() const;
using Setter = void (Transform::*)(Vector3);

// Taking the property as a pair of member pointers lets position, local position and scale share
// one body. Both must belong to the same property, or the tween would read one and write another.
TweenHandle Whole(Transform* transform, Getter get, Setter set, Vector3 end, float duration) {
    if (!transform) return TweenHandle();
    return Tween::To(
        Handle<Transform>(transform), [get](Transform& t) { return (t.*get)(); },
        [set](Transform& t, Vector3 v) { (t.*set)(v); }, end, duration);
}

TweenHandle Axis(Transform* transform, Getter get, Setter set, int axis, float end, float duration) {
    if (!transform) return TweenHandle();
    return Tween::To(
        Handle<Transform>(transform), [get, axis](Transform& t) { return (t.*get)()[axis]; },
        [get, set, axis](Transform& t, float v) {
            // The whole vector is read again at every write, so the other two components keep what
            // a tween on another axis has set: from (1, 2, 3), axis 1 and v = 5 write (1, 5, 3).
            Vector3 value = (t.*get)();
            value[axis] = v;
            (t.*set)(value);
        },
        end, duration);
}

// One flag picks the space for reading and writing alike, so start and end are rotations in the
// same space.
TweenHandle Turn(Transform* transform, bool local, Quaternion end, float duration) {
    if (!transform) return TweenHandle();
    return Tween::To(
        Handle<Transform>(transform),
        [local](Transform& t) { return local ? t.LocalRotation() : t.Rotation(); },
        [local](Transform& t, Quaternion q) {
            if (local)
                t.SetLocalRotation(q);
            else
                t.SetRotation(q);
        },
        end, duration);
}

}  // namespace

TweenHandle TransformTweens::Move(Transform* t, Vector3 end, float d) {
    return Whole(t, &Transform::Position, &Transform::SetPosition, end, d);
}
TweenHandle TransformTweens::MoveX(Transform* t, float end, float d) {
    return Axis(t, &Transform::Position, &Transform::SetPosition, 0, end, d);
}
TweenHandle TransformTweens::MoveY(Transform* t, float end, float d) {
    return Axis(t, &Transform::Position, &Transform::SetPosition, 1, end, d);
}
TweenHandle TransformTweens::MoveZ(Transform* t, float end, float d) {
    return Axis(t, &Transform::Position, &Transform::SetPosition, 2, end, d);
}
TweenHandle TransformTweens::LocalMove(Transform* t, Vector3 end, float d) {
    return Whole(t, &Transform::LocalPosition, &Transform::SetLocalPosition, end, d);
}
TweenHandle TransformTweens::LocalMoveX(Transform* t, float end, float d) {
    return Axis(t, &Transform::LocalPosition, &Transform::SetLocalPosition, 0, end, d);
}
TweenHandle TransformTweens::LocalMoveY(Transform* t, float end, float d) {
    return Axis(t, &Transform::LocalPosition, &Transform::SetLocalPosition, 1, end, d);
}
TweenHandle TransformTweens::LocalMoveZ(Transform* t, float end, float d) {
    return Axis(t, &Transform::LocalPosition, &Transform::SetLocalPosition, 2, end, d);
}
TweenHandle TransformTweens::BlendableLocalMoveBy(Transform* t, Vector3 by, float d) {
    if (!t) return TweenHandle();
    Handle<Transform> h(t);
    // The closures test the handle before use: once the transform is gone, reading yields zero and
    // writing does nothing. The vector is a distance, not an end point: overlapping moves by (1,
    // 0, 0) and (0, 2, 0) add up to (1, 2, 0).
    TweenHandle tween = Tween::ToBlendable([h] { return h ? h->LocalPosition() : Vector3::Zero(); },
                                           [h](Vector3 v) { if (h) h->SetLocalPosition(v); }, by, d);
    // ToBlendable is given no transform, so the target is set here; Tween::KillTarget relies on it
    // to find the tween.
    return tween.SetTarget(h);
}
TweenHandle TransformTweens::BlendableMoveBy(Transform* t, Vector3 by, float d) {
    if (!t) return TweenHandle();
    Handle<Transform> h(t);
    TweenHandle tween = Tween::ToBlendable([h] { return h ? h->Position() : Vector3::Zero(); },
                                           [h](Vector3 v) { if (h) h->SetPosition(v); }, by, d);
    return tween.SetTarget(h);
}
TweenHandle TransformTweens::Scale(Transform* t, Vector3 end, float d) {
    return Whole(t, &Transform::LocalScale, &Transform::SetLocalScale, end, d);
}
TweenHandle TransformTweens::Scale(Transform* t, float end, float d) {
    // The end value is absolute: 2 leads to (2, 2, 2), whatever the scale was before.
    return Whole(t, &Transform::LocalScale, &Transform::SetLocalScale, Vector3(end, end, end), d);
}
TweenHandle TransformTweens::ScaleX(Transform* t, float end, float d) {
    return Axis(t, &Transform::LocalScale, &Transform::SetLocalScale, 0, end, d);
}
TweenHandle TransformTweens::ScaleY(Transform* t, float end, float d) {
    return Axis(t, &Transform::LocalScale, &Transform::SetLocalScale, 1, end, d);
}
TweenHandle TransformTweens::ScaleZ(Transform* t, float end, float d) {
    return Axis(t, &Transform::LocalScale, &Transform::SetLocalScale, 2, end, d);
}
// The angles become a quaternion at the call, which drops whole turns: an end of 370 degrees about
// one axis is the same rotation as 10.
TweenHandle TransformTweens::Rotate(Transform* t, Vector3 end, float d) { return Turn(t, false, Quaternion::Euler(end), d); }
TweenHandle TransformTweens::LocalRotate(Transform* t, Vector3 end, float d) {
    return Turn(t, true, Quaternion::Euler(end), d);
}
TweenHandle TransformTweens::RotateQuaternion(Transform* t, Quaternion end, float d) { return Turn(t, false, end, d); }
TweenHandle TransformTweens::LocalRotateQuaternion(Transform* t, Quaternion end, float d) {
    return Turn(t, true, end, d);
}

namespace {
TweenHandle PunchOf(Transform* transform, Getter get, Setter set, Vector3 punch, float duration, int vibrato,
                    float elasticity) {
    if (!transform) return TweenHandle();
    Handle<Transform> h(transform);
    // The member pointer is applied to a plain pointer, so Get() unwraps the handle after the
    // test.
    TweenHandle tween = Tween::Punch([h, get] { return h ? (h.Get()->*get)() : Vector3::Zero(); },
                                     [h, set](Vector3 v) { if (h) (h.Get()->*set)(v); }, punch, duration, vibrato,
                                     elasticity);
    return tween.SetTarget(h);
}
}  // namespace

TweenHandle TransformTweens::PunchPosition(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return PunchOf(t, &Transform::LocalPosition, &Transform::SetLocalPosition, punch, d, vibrato, elasticity);
}
TweenHandle TransformTweens::PunchScale(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return PunchOf(t, &Transform::LocalScale, &Transform::SetLocalScale, punch, d, vibrato, elasticity);
}
// Runs on Euler angles rather than a quaternion, so the punch is an amount per axis and fits the
// same vector helper.
TweenHandle TransformTweens::PunchRotation(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return PunchOf(t, &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles, punch, d, vibrato, elasticity);
}
// Works on the local position, so the shake stays relative to the parent. The null test, the
// handle and the closing SetTarget serve the same ends as in PunchOf.
TweenHandle TransformTweens::ShakePosition(Transform* t, float d, float strength, int vibrato, float randomness,
                                           bool snapping, bool fadeOut) {
    if (!t) return TweenHandle();
    Handle<Transform> h(t);
    TweenHandle tween = Tween::Shake([h] { return h ? h->LocalPosition() : Vector3::Zero(); },
                                     [h](Vector3 v) { if (h) h->SetLocalPosition(v); }, d, strength, vibrato,
                                     randomness, snapping, fadeOut);
    return tween.SetTarget(h);
}

}  // namespace Engine
