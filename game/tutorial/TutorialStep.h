#pragma once
#include <cstdint>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class GameplayTutorial;

// One step of the battle tutorial, a component on an object below the GameplayTutorial. The
// runner activates it; the step advances itself once per frame in its late step: while ACTIVE
// it calls OnUpdate, then CanFinish, and finishes when that is true (after the exit delay).
// Finishing reports the step to the runner (its analytics event), marks it FINISHED, renames its
// object "[DONE]<name>" and calls OnFinish. Delays run on real time.
//
// A step whose work fails (OnActivate or one of its routines throws) logs the error and
// finishes in its next late step, so that a broken scene never holds the tutorial for good.
class TutorialStep : public Engine::Component {
public:
    enum class TutorialStepStatus : int32_t { NOT_ACTIVE = 0, ACTIVATING = 1, ACTIVE = 2, FINISHING = 3, FINISHED = 4 };

    static constexpr const char* ActivateFinishedError = "Can not activate finished tutorial step.";
    static constexpr const char* ActivateActiveError = "Can not activate already active tutorial step.";
    static constexpr const char* FinishInactiveError = "Can only finish active tutorial steps.";
    static constexpr const char* DonePrefix = "[DONE]";

    float m_enterDelay = 0.0f;
    float m_exitDelay = 0.0f;
    bool m_canStartWithPrevious = false;
    bool m_sendOnCompleteEvent = false;
    std::string m_customEventName;

    TutorialStepStatus Status() const { return m_status; }
    bool CanBeActivated() const { return m_status == TutorialStepStatus::NOT_ACTIVE; }
    bool IsActive() const { return m_status == TutorialStepStatus::ACTIVATING || m_status == TutorialStepStatus::ACTIVE; }
    bool IsFinished() const { return m_status == TutorialStepStatus::FINISHED; }
    bool CanStartWithPrevious() const { return m_canStartWithPrevious; }
    bool SendOnCompleteEvent() const { return m_sendOnCompleteEvent; }
    const std::string& CustomEventName() const { return m_customEventName; }
    // Scaled game seconds since the step became ACTIVE.
    float RunTime() const;
    int32_t NumberInSequence() const { return m_numberInSequence; }
    void SetNumberInSequence(int32_t number) { m_numberInSequence = number; }
    GameplayTutorial* Runner() const;
    // True once the step's work failed; it then finishes in its next late step.
    bool Failed() const { return m_failed; }

    // Starts the step: at once, or after the enter delay (ACTIVATING). Throws TutorialStepError
    // for an ACTIVE or FINISHED step; does nothing while ACTIVATING.
    void Activate();
    // Finishes an ACTIVE step, after the exit delay when there is one; nothing while FINISHING;
    // TutorialStepError otherwise.
    void Finish();
    // Finishes an ACTIVE or FINISHING step at once; TutorialStepError otherwise.
    void FinishInstant();

    void Awake() override;
    void LateUpdate() override;

protected:
    TutorialStep() = default;
    TutorialStep(const TutorialStep&) = default;

    virtual void OnActivate() = 0;
    virtual void OnUpdate() = 0;
    virtual bool CanFinish() = 0;
    virtual void OnFinish() = 0;

    // Logs the failure of the step's work and lets the step finish in its next late step.
    void Fail(const std::exception& error);

private:
    void BecomeActive();

    TutorialStepStatus m_status = TutorialStepStatus::NOT_ACTIVE;
    Engine::Handle<GameplayTutorial> m_tutorialRunner;
    double m_startTime = 0.0;
    int32_t m_numberInSequence = 0;
    bool m_failed = false;
};
