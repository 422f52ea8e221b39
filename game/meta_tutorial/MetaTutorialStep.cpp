/*
 * Runs a step's life as one coroutine: initialise, run, then complete, with an exception from the
 * first two phases turned into a failure the runner hears about. Any wait may outlast the step, so
 * a handle to it is tested before its members are used again.
 */
#include "game/meta_tutorial/MetaTutorialStep.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/meta_tutorial/MetaTutorial.h"

std::string MetaTutorialStep::Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\v\f");
    // For " ab " first is 1 and last is 2, so 2 characters are kept.
    return text.substr(first, last - first + 1);
}

std::string MetaTutorialStep::CustomEventName() const { return Trim(m_customEventName); }

void MetaTutorialStep::Awake() {
    m_sceneObjectName = GetGameObject()->Name();
    m_tutorialRunner = GetGameObject()->GetComponentInParent<MetaTutorial>(true);
}

void MetaTutorialStep::ActivateSelf() { StartRoutine(Activate()); }

void MetaTutorialStep::Fail(const std::string& reason) {
    // Set before the runner is told, so OnStepFailed already sees a failed step.
    m_status = MetaTutorialStepStatus::FAILED;
    Engine::Log::Error("Meta tutorial step '" + m_sceneObjectName + "' failed: " + reason, GetGameObject());
    if (MetaTutorial* runner = m_tutorialRunner.Get()) runner->OnStepFailed(this);
}

Engine::Routine MetaTutorialStep::Activate() {
    const double startTime = Engine::Time::ScaledTimeAsDouble();
    if (m_status != MetaTutorialStepStatus::READY) {
        Engine::Log::Error(ActivateError, GetGameObject());
        // Only a step that never ran can be stuck here; one already under way goes on.
        co_return;
    }
    const Engine::Handle<MetaTutorialStep> self(this);
    m_status = MetaTutorialStepStatus::INITIALIZING;
    GetGameObject()->SetName(InitializingPrefix + m_sceneObjectName);
    bool failed = false;
    std::string failure;
    try {
        // An empty routine is not awaited, so a phase with nothing to do passes straight on.
        if (Engine::Routine phase = OnInitialize(); phase.Valid()) co_await std::move(phase);
        if (!self) co_return;
        m_status = MetaTutorialStepStatus::RUNNING;
        if (Engine::Routine phase = OnRun(); phase.Valid()) co_await std::move(phase);
    } catch (const std::exception& error) {
        // Only noted here, as Fail uses members and must wait for the handle test below.
        failed = true;
        failure = error.what();
    }
    if (!self) co_return;
    if (failed) {
        Fail(failure);
        co_return;
    }
    m_status = MetaTutorialStepStatus::COMPLETED;
    GetGameObject()->SetName(CompletePrefix + m_sceneObjectName);
    // The time covers initialise and run only, in scaled seconds: started at 10.0 and done at 12.5
    // reports 2.5.
    if (MetaTutorial* runner = m_tutorialRunner.Get()) runner->OnStepComplete(this, static_cast<float>(Engine::Time::ScaledTimeAsDouble() - startTime));
    try {
        if (Engine::Routine phase = OnComplete(); phase.Valid()) co_await std::move(phase);
    } catch (const std::exception& error) {
        // Already reported as completed, so an error here is logged and the status stays
        // COMPLETED.
        if (self) Engine::Log::Error("Meta tutorial step '" + m_sceneObjectName + "' failed: " + error.what(), GetGameObject());
    }
}
