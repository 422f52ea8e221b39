/*
 * Carries a step through its states, from NOT_ACTIVE to FINISHED. Activate and Finish either go on
 * at once or park the step in ACTIVATING or FINISHING while a delay runs, after which BecomeActive
 * or FinishInstant completes the change. In between, LateUpdate drives the derived class's hooks.
 * An exception from OnActivate becomes the m_failed flag, which the next LateUpdate turns into a
 * finish.
 */
#include "game/tutorial/TutorialStep.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/utils/RoutineHelper.h"
#include "game/tutorial/GameplayTutorial.h"
#include "game/tutorial/TutorialErrors.h"

GameplayTutorial* TutorialStep::Runner() const { return m_tutorialRunner.Get(); }

float TutorialStep::RunTime() const { return static_cast<float>(Engine::Time::ScaledTimeAsDouble() - m_startTime); }

void TutorialStep::Awake() { m_tutorialRunner = GetGameObject()->GetComponentInParent<GameplayTutorial>(true); }

void TutorialStep::Activate() {
    switch (m_status) {
        case TutorialStepStatus::ACTIVATING: return;
        case TutorialStepStatus::FINISHED: throw TutorialStepError(ActivateFinishedError);
        case TutorialStepStatus::ACTIVE: throw TutorialStepError(ActivateActiveError);
        default: break;
    }
    if (m_enterDelay > 0.0f) {
        m_status = TutorialStepStatus::ACTIVATING;
        StartRoutine(VL::Utils::RoutineHelper::DelayedAction([this] { BecomeActive(); }, m_enterDelay, true));
        return;
    }
    BecomeActive();
}

void TutorialStep::BecomeActive() {
    // Status and start time are set before OnActivate, so a derived step may already call Finish
    // or RunTime from there.
    m_status = TutorialStepStatus::ACTIVE;
    m_startTime = Engine::Time::ScaledTimeAsDouble();
    try {
        OnActivate();
    } catch (const std::exception& error) {
        Fail(error);
    }
}

void TutorialStep::Fail(const std::exception& error) {
    Engine::Log::Error(error.what(), GetGameObject());
    m_failed = true;
}

void TutorialStep::LateUpdate() {
    if (m_status != TutorialStepStatus::ACTIVE) return;
    if (m_failed) {
        Finish();
        return;
    }
    OnUpdate();
    // The status is checked again because OnUpdate may itself have finished the step, and a second
    // Finish on a FINISHED step would throw.
    if (m_status == TutorialStepStatus::ACTIVE && (m_failed || CanFinish())) Finish();
}

void TutorialStep::Finish() {
    if (m_status == TutorialStepStatus::FINISHING) return;
    if (m_status != TutorialStepStatus::ACTIVE) throw TutorialStepError(FinishInactiveError);
    if (m_exitDelay > 0.0f) {
        m_status = TutorialStepStatus::FINISHING;
        StartRoutine(VL::Utils::RoutineHelper::DelayedAction([this] { FinishInstant(); }, m_exitDelay, true));
        return;
    }
    FinishInstant();
}

void TutorialStep::FinishInstant() {
    if (m_status != TutorialStepStatus::ACTIVE && m_status != TutorialStepStatus::FINISHING)
        throw TutorialStepError(FinishInactiveError);
    // Reported before the status change and the rename, so the runner still sees the step
    // unfinished and under its plain name.
    if (GameplayTutorial* runner = m_tutorialRunner.Get()) runner->OnStepComplete(this, RunTime());
    m_status = TutorialStepStatus::FINISHED;
    GetGameObject()->SetName(DonePrefix + GetGameObject()->Name());
    try {
        OnFinish();
    } catch (const std::exception& error) {
        // The step is already FINISHED here, so an error in OnFinish is logged and changes nothing
        // else.
        Engine::Log::Error(error.what(), GetGameObject());
    }
}
