#pragma once
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace Engine {

// Tween shortcuts for a Transform. Each tween takes the transform as its target: it ends
// quietly when the transform's object is destroyed, and Tween::KillTarget(transform) finds it.
// Start values are read when the tween starts. A null transform gives an empty handle.
class TransformTweens {
public:
    // World position.
    static TweenHandle Move(Transform* transform, Vector3 end, float duration);
    static TweenHandle MoveX(Transform* transform, float end, float duration);
    static TweenHandle MoveY(Transform* transform, float end, float duration);
    static TweenHandle MoveZ(Transform* transform, float end, float duration);
    // Local position, whole or along one local axis.
    static TweenHandle LocalMove(Transform* transform, Vector3 end, float duration);
    static TweenHandle LocalMoveX(Transform* transform, float end, float duration);
    static TweenHandle LocalMoveY(Transform* transform, float end, float duration);
    static TweenHandle LocalMoveZ(Transform* transform, float end, float duration);
    // Adds `by` to the local or world position over the duration, together with any other
    // blendable move of the same transform.
    static TweenHandle BlendableLocalMoveBy(Transform* transform, Vector3 by, float duration);
    static TweenHandle BlendableMoveBy(Transform* transform, Vector3 by, float duration);
    // Local scale, whole, uniform or along one axis.
    static TweenHandle Scale(Transform* transform, Vector3 end, float duration);
    static TweenHandle Scale(Transform* transform, float end, float duration);
    static TweenHandle ScaleX(Transform* transform, float end, float duration);
    static TweenHandle ScaleY(Transform* transform, float end, float duration);
    static TweenHandle ScaleZ(Transform* transform, float end, float duration);
    // World or local rotation to the given Euler angles (degrees), the shortest way round.
    static TweenHandle Rotate(Transform* transform, Vector3 endEulerAngles, float duration);
    static TweenHandle LocalRotate(Transform* transform, Vector3 endEulerAngles, float duration);
    static TweenHandle RotateQuaternion(Transform* transform, Quaternion end, float duration);
    static TweenHandle LocalRotateQuaternion(Transform* transform, Quaternion end, float duration);
    // Punches (see Tween::Punch) of the local position, local scale and local Euler angles.
    static TweenHandle PunchPosition(Transform* transform, Vector3 punch, float duration, int vibrato = 10,
                                     float elasticity = 1.0f);
    static TweenHandle PunchScale(Transform* transform, Vector3 punch, float duration, int vibrato = 10,
                                  float elasticity = 1.0f);
    static TweenHandle PunchRotation(Transform* transform, Vector3 punch, float duration, int vibrato = 10,
                                     float elasticity = 1.0f);
    // Shakes (see Tween::Shake) of the local position in its x-y plane.
    static TweenHandle ShakePosition(Transform* transform, float duration, float strength, int vibrato = 10,
                                     float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
};

}  // namespace Engine
