/*
 * Directs the battle camera once, when the step activates, either by bringing the camera's
 * container to a given transform or by telling the CameraManager which cars to follow. A timed
 * move is what outlasts activation here: m_isTransitioning marks it as running until the
 * sequence's callback clears it, and m_transition keeps hold of it for OnDestroy.
 */
#include "game/tutorial/TutorialStepCamera.h"

#include <limits>

#include "engine/tween/Tween.h"
#include "engine/tween/TransformTweens.h"
#include "game/battle/CameraManager.h"
#include "game/battle/MatchManager.h"
#include "game/tutorial/TutorialBattle.h"
#include "game/tutorial/TutorialErrors.h"

void TutorialStepCamera::OnActivate() {
    CameraManager* camera = CameraManager::Initialized() ? CameraManager::Instance() : nullptr;
    if (!camera) throw TutorialSetupError(NoCameraManagerError);
    switch (m_mode) {
        case TutorialStepCameraMode::SET: {
            Engine::Transform* target = m_setTransform.Get();
            if (!target) throw TutorialSetupError(NoSetTransformError);
            Engine::Transform* rig = camera->MainCameraContainer();
            // A camera without a container is no failure, unlike a missing target transform: the
            // step just does nothing.
            if (!rig) return;
            if (m_transitionTime > 0.0f) {
                m_isTransitioning = true;
                const Engine::Handle<TutorialStepCamera> self(this);
                m_transition = Engine::Tween::Sequence();
                m_transition.Append(Engine::TransformTweens::Move(rig, target->Position(), m_transitionTime));
                // Joined to the move, so both run side by side and the callback appended next
                // comes after the two of them.
                m_transition.Join(Engine::TransformTweens::RotateQuaternion(rig, target->Rotation(), m_transitionTime));
                m_transition.AppendCallback([self] {
                    if (TutorialStepCamera* step = self.Get()) step->m_isTransitioning = false;
                });
                m_transition.SetUpdate(m_useUnscaledTime);
            } else {
                rig->SetPosition(target->Position());
                rig->SetRotation(target->Rotation());
            }
            // Leaves before the m_setInstant check, which therefore applies to the follow modes
            // only.
            return;
        }
        case TutorialStepCameraMode::FOLLOW_ALLIES: camera->FollowAllies(); break;
        case TutorialStepCameraMode::FOLLOW_ENEMIES: camera->FollowEnemies(); break;
        case TutorialStepCameraMode::FOLLOW_EVERYONE: camera->FollowAllCars(); break;
        case TutorialStepCameraMode::FOLLOW_EVERYONE_TWEEN: {
            // Without a living enemy the blend starts from no distance at all.
            MatchManager* director = TutorialBattle::Director();
            camera->FollowAllCarsSoftTween(
                director ? TutorialBattle::GreatestDistanceToAnchor(director->EnemyCarsAlive()) : 0.0f);
            break;
        }
    }
    // Passes the largest float as the time step, so that the follow movement is completed in this
    // one call.
    if (m_setInstant) camera->UpdatePosition(std::numeric_limits<float>::max());
}

// The sequence moves the camera's container, not this step, so it could go on moving it after the
// step is gone.
void TutorialStepCamera::OnDestroy() { m_transition.Kill(); }
