#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class MetaTutorial;

// One step of a meta-tutorial sequence, a component on a node of the sequence's steps template.
// The runner activates it once; its life is then a routine on the step's own component (it ends
// when the step's object is destroyed): initialise, run, complete, each phase a routine of the
// kind. The object's name carries the phase ("[INITIALIZING] x", then "[COMPLETE] x"); the step
// counts as completed, and is reported to the runner, before its completion phase runs, so the
// next step may start while that phase still goes on.
//
// A step that cannot play (a second activation, or a phase that throws) does not hold its
// sequence for good: it logs an error naming the step, takes the status FAILED and is reported
// to the runner, which abandons the sequence for this visit (MetaTutorial::OnStepFailed).
class MetaTutorialStep : public Engine::Component {
public:
    enum class MetaTutorialStepStatus : int32_t { READY = 0, INITIALIZING = 1, RUNNING = 2, COMPLETED = 3, FAILED = 4 };

    static constexpr const char* ActivateError = "Can't activate this step";
    static constexpr const char* InitializingPrefix = "[INITIALIZING] ";
    static constexpr const char* CompletePrefix = "[COMPLETE] ";

    int32_t NumberInSequence = 0;
    int32_t m_UID = 0;
    bool m_canRunWithPrevious = false;
    bool m_sendOnCompleteEvent = false;
    std::string m_customEventName;

    MetaTutorialStepStatus Status() const { return m_status; }
    bool CanRunWithPrevious() const { return m_canRunWithPrevious; }
    bool IsCompleted() const { return m_status == MetaTutorialStepStatus::COMPLETED; }
    bool IsRunning() const { return m_status == MetaTutorialStepStatus::RUNNING; }
    bool IsFailed() const { return m_status == MetaTutorialStepStatus::FAILED; }
    bool SendOnCompleteEvent() const { return m_sendOnCompleteEvent; }
    // `text` without leading and trailing white space.
    static std::string Trim(const std::string& text);
    // The custom event name without leading and trailing white space.
    std::string CustomEventName() const;
    // The object's name when the step was created, without the phase markers.
    const std::string& SceneObjectName() const { return m_sceneObjectName; }
    MetaTutorial* Runner() const { return m_tutorialRunner.Get(); }

    // Starts Activate on the step's own component.
    void ActivateSelf();
    Engine::Routine Activate();

    // Restores the start state of the sequence; only abort steps do something.
    virtual void OnAbort() {}
    // Called on every step of a sequence that has completed.
    virtual void OnSequenceCompleted() {}
    virtual bool IsNonBlocking() const { return false; }
    virtual bool IsAbortStep() const { return false; }

    void Awake() override;

protected:
    MetaTutorialStep() = default;
    MetaTutorialStep(const MetaTutorialStep&) = default;

    // The phases; a kind's phase that has nothing to do returns an empty Routine().
    virtual Engine::Routine OnInitialize() { return {}; }
    virtual Engine::Routine OnRun() { return {}; }
    virtual Engine::Routine OnComplete() { return {}; }

private:
    void Fail(const std::string& reason);

    std::string m_sceneObjectName;
    Engine::Handle<MetaTutorial> m_tutorialRunner;
    MetaTutorialStepStatus m_status = MetaTutorialStepStatus::READY;
};
