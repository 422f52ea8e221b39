/*
 * Turns the tree of step objects into a queue and runs it as a coroutine, with m_stepQueue and
 * m_activeStep as the shared state. StartBody fills the queue before its first wait;
 * TutorialRoutine then takes steps from the front, polling once a frame until the active one has
 * finished or is gone. OnStepComplete stands apart from that loop and reports a step under the
 * number it got during collection.
 */
#include "game/tutorial/GameplayTutorial.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/locale_system/LocaleSystem.h"
#include "framework/meta_system/Meta.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle/MatchManager.h"
#include "game/shell/SceneLoader.h"
#include "game/tutorial/TutorialStep.h"

TutorialStep* GameplayTutorial::ActiveStep() const { return m_activeStep.Get(); }

void GameplayTutorial::Start() { StartRoutine(StartBody()); }

Engine::Routine GameplayTutorial::StartBody() {
    GetTutorialSteps(nullptr, m_stepQueue);
    co_await VL::MetaSystem::Meta::WaitUntilInitialized();
    co_await VL::WindowSystem::WindowManager::WaitUntilInitialized();
    co_await VL::LocaleSystem::LocaleSystem::WaitUntilInitialized();
    if (m_activateOnStart) StartRoutine(TutorialRoutine());
}

// Only the outermost call, the one given null, clears the queue and numbers the steps; the
// recursive calls just append. Numbering from 0 waits until the whole tree is walked, because it
// follows the final order. An inactive object hides everything below it.
void GameplayTutorial::GetTutorialSteps(Engine::Transform* t, std::deque<Engine::Handle<TutorialStep>>& queue) {
    const bool top = t == nullptr;
    if (top) {
        t = GetTransform();
        queue.clear();
    }
    if (t->GetGameObject()->ActiveSelf()) {
        if (TutorialStep* step = t->GetGameObject()->GetComponent<TutorialStep>()) queue.emplace_back(step);
        for (std::size_t i = 0; i < t->ChildCount(); ++i) {
            Engine::Transform* child = t->GetChild(i);
            if (child->GetGameObject()->ActiveSelf()) GetTutorialSteps(child, queue);
        }
    }
    if (!top) return;
    int32_t number = 0;
    for (const auto& step : queue)
        if (TutorialStep* s = step.Get()) s->SetNumberInSequence(number++);
}

Engine::Routine GameplayTutorial::TutorialRoutine() {
    if (m_waitForLoadingToHide && SceneLoader::Initialized())
        while (SceneLoader::Initialized() && SceneLoader::Instance()->isLoadingScreenVisible()) co_await Engine::NextFrame();
    if (m_activationDelay > 0.0f) co_await Engine::WaitForSecondsRealtime(m_activationDelay);
    co_await MatchManager::WaitUntilInitialized();
    for (;;) {
        while (m_activeStep && !m_activeStep->IsFinished()) co_await Engine::NextFrame();
        m_activeStep = nullptr;
        while (!m_stepQueue.empty() && !m_activeStep) {
            TutorialStep* next = m_stepQueue.front().Get();
            m_stepQueue.pop_front();
            // A step destroyed before its turn is left out.
            if (!next || next->IsFinished()) continue;
            // The step becomes the active one even when it cannot be activated now, so a step
            // already started alongside its predecessor is waited for and not started twice.
            m_activeStep = next;
            if (next->CanBeActivated()) next->Activate();
        }
        // Taking the last step empties the queue, so the routine ends while that step may still be
        // running.
        if (m_stepQueue.empty()) break;
        // Steps started early stay queued and are met again at the front. The first one that does
        // not qualify ends the run, so no later step overtakes it.
        for (const auto& queued : m_stepQueue) {
            TutorialStep* step = queued.Get();
            if (!step || !step->CanStartWithPrevious() || !step->CanBeActivated()) break;
            co_await Engine::NextFrame();
            // The step may have gone, or been started otherwise, during the frame.
            if (TutorialStep* live = queued.Get(); live && live->CanBeActivated()) live->Activate();
        }
    }
    m_routineEnded = true;
}

std::string GameplayTutorial::VersionKey() const { return fmt::format("{:03d}", m_version); }

// A custom name keeps the key stable when steps are added or moved, while the number shifts with
// the order.
std::string GameplayTutorial::StepKey(const TutorialStep& step) {
    if (!step.CustomEventName().empty()) return step.CustomEventName();
    return fmt::format("{:04d}", step.NumberInSequence());
}

void GameplayTutorial::OnStepComplete(TutorialStep* step, float runTime) {
    if (!step || !step->SendOnCompleteEvent()) return;
    const VL::Analytics::EventData data{{"StepName", step->GetGameObject()->Name()}, {"RunTime", runTime}};
    VL::Analytics::AnalyticsManager::DesignOnce({EventName, VersionKey(), StepKey(*step)}, &data);
}
