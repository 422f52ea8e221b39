#pragma once
#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "game/tutorial/TutorialStep.h"

// Places the battle camera by hand (SET: the rig takes a transform's position and rotation, at
// once or over a transition on real or scaled time) or picks what it follows. The camera
// manager keeps steering the rig along the road towards its follow target whenever it is not
// paused, so a SET step fixes the rig's height, side and rotation for good and its place along
// the road only while the match is completely paused.
class TutorialStepCamera : public TutorialStep {
public:
    enum class TutorialStepCameraMode : int32_t { SET = 0, FOLLOW_ALLIES = 1, FOLLOW_ENEMIES = 2, FOLLOW_EVERYONE = 3, FOLLOW_EVERYONE_TWEEN = 4 };

    static constexpr const char* NoCameraManagerError = "No CameraManager";
    static constexpr const char* NoSetTransformError = "No set transform.";

    TutorialStepCameraMode m_mode = TutorialStepCameraMode::SET;
    Engine::Handle<Engine::Transform> m_setTransform;
    float m_transitionTime = 0.0f;
    bool m_useUnscaledTime = true;
    bool m_setInstant = false;

    bool IsTransitioning() const { return m_isTransitioning; }

protected:
    void OnActivate() override;
    void OnUpdate() override {}
    bool CanFinish() override { return !m_isTransitioning; }
    void OnFinish() override {}
    void OnDestroy() override;

private:
    bool m_isTransitioning = false;
    Engine::Sequence m_transition;
};
