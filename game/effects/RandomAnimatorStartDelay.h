#pragma once
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

// Starts an animator after a random delay of real time, so that identical scenery animations
// do not move in step. The delay runs out even while the game is paused.
class RandomAnimatorStartDelay : public Engine::Component {
public:
    void Start() override;

    // None means the animator of the same object.
    Engine::Handle<Engine::Animator> m_animatorToDelay;
    float m_minDelay = 0.25f;
    float m_maxDelay = 0.5f;

private:
    Engine::Routine DelayRoutine(Engine::Handle<Engine::Animator> animator);
};
