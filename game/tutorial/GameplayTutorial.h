#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/battle/IGameplayTutorial.h"

class TutorialStep;
namespace Engine {
class Transform;
}

// The battle tutorial's runner, in the tutorial scene. When it starts it collects the steps of
// the active objects below it in hierarchy order (a parent before its children), waits for the
// meta hub, the window manager and the locale system, and then runs the steps one after the
// other: the loading screen gone, the activation delay, the match director initialised, then each
// step in turn, a step marked to start with its predecessor one frame after the step before it.
// Being in the scene hands the battle to the tutorial (see IGameplayTutorial).
class GameplayTutorial : public Engine::Component, public IGameplayTutorial {
public:
    static constexpr const char* EventName = "TutorialGameplay";

    int32_t m_version = 1;
    bool m_activateOnStart = true;
    // Real seconds before the first step.
    float m_activationDelay = 0.5f;
    bool m_waitForLoadingToHide = true;

    // The steps not yet taken by the runner, in order.
    const std::deque<Engine::Handle<TutorialStep>>& StepQueue() const { return m_stepQueue; }
    TutorialStep* ActiveStep() const;
    // True once the runner routine has ended (every step taken from the queue).
    bool RoutineEnded() const { return m_routineEnded; }

    Engine::Routine TutorialRoutine();
    // Collects the steps below `t` (the runner's own object and a fresh queue when null).
    void GetTutorialSteps(Engine::Transform* t, std::deque<Engine::Handle<TutorialStep>>& queue);
    // Sends the step's design event, once per installation, when the step asks for it.
    void OnStepComplete(TutorialStep* step, float runTime);
    // The event's version and step names: "001", "0007" or the step's custom name.
    std::string VersionKey() const;
    static std::string StepKey(const TutorialStep& step);

    void Start() override;

private:
    Engine::Routine StartBody();

    std::deque<Engine::Handle<TutorialStep>> m_stepQueue;
    Engine::Handle<TutorialStep> m_activeStep;
    bool m_routineEnded = false;
};
