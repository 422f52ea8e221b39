/*
 * Plays tutorial sequences one after another in two nested coroutines. OnInitialize waits for the
 * dialogue, the input manager and the scene loader; OnAfterInitialize then starts TutorialRoutine,
 * which picks a sequence and awaits SequenceRoutine to build its steps and poll them once a frame.
 * The scene loader's questions and the event paths are answered from m_activeTutorialSequence. A
 * failure and an early leave both end in Stop, which raises m_abandoned; the coroutines see that
 * flag in their loops and end by themselves.
 */
#include "game/meta_tutorial/MetaTutorial.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/utils/InputManager.h"
#include "game/meta_tutorial/MetaTutorialSequence.h"
#include "game/meta_tutorial/MetaTutorialStep.h"
#include "game/shell/SceneLoader.h"

bool MetaTutorial::IsUnloading() {
    MetaTutorialSequence* sequence = m_activeTutorialSequence.Get();
    return sequence && !sequence->completed();
}

void MetaTutorial::OnSceneUnloading() {
    MetaTutorialSequence* sequence = m_activeTutorialSequence.Get();
    // With the input blocked nothing is ended here: IsUnloading stays true until the sequence is
    // completed or the runner stops.
    if (!sequence || sequence->completed() || IsInputBlocked()) return;
    // The player leaves the scene while the sequence waits on them: their switch goes first.
    const auto aborts = m_abortSteps;
    // The loop runs over a copy, because a step that fails inside OnAbort can lead to Stop, which
    // clears m_abortSteps. An exception is logged and the remaining abort steps still run.
    for (const auto& handle : aborts) {
        MetaTutorialStep* step = handle.Get();
        if (!step) continue;
        try {
            step->OnAbort();
        } catch (const std::exception& error) {
            Engine::Log::Error("Meta tutorial: the abort step '" + step->SceneObjectName() + "' failed: " + error.what(),
                               GetGameObject());
        }
    }
    Engine::Log::Info("Meta tutorial: the sequence '" + sequence->metaID() +
                          "' is left with the scene; it plays again from its start on a later visit",
                      GetGameObject());
    // This drops the active sequence, so IsUnloading answers false from here on and no longer
    // holds the switch.
    Stop();
}

MetaTutorialSequence* MetaTutorial::CurrentSequence() const { return m_activeTutorialSequence.Get(); }

Engine::Transform* MetaTutorial::StepsContainer() {
    if (!m_stepsContainer) {
        Engine::GameObject* container = Engine::GameObject::Create(StepsContainerName, GetTransform());
        container->GetTransform()->SetLocalPosition(Engine::Vector3(0.0f, 0.0f, 0.0f));
        m_stepsContainer = container->GetTransform();
    }
    return m_stepsContainer.Get();
}

void MetaTutorial::SetCancelCapture(bool capture) {
    // Adding and removing stay paired however often callers repeat a request, so the runner is
    // registered at most once.
    if (capture == m_isCapturingCancel) return;
    if (capture)
        VL::Utils::InputManager::AddCancelHandler(this);
    else
        VL::Utils::InputManager::RemCancelHandler(this);
    m_isCapturingCancel = capture;
}

Engine::Routine MetaTutorial::OnInitialize() {
    if (Engine::Image* arrow = m_highlightArrow.Get()) m_highlightArrowButton = arrow->GetGameObject()->GetComponent<Engine::Button>();
    // The back key is held during initialisation too; TutorialRoutine gives it up as its first
    // act.
    SetCancelCapture(true);
    const Engine::Handle<MetaTutorial> self(this);
    co_await MetaTutorialDialogue::WaitUntilInitialized();
    // The runner may have been destroyed during the wait, so the handle is checked before any
    // member is touched. The fade's click handler below captures the same handle for that reason.
    if (!self) co_return;
    if (!m_tutorialCanvas) m_tutorialCanvas = GetGameObject()->GetComponentInChildren<Engine::Canvas>(true);
    if (!m_dialogueManager) m_dialogueManager = GetGameObject()->GetComponentInChildren<MetaTutorialDialogue>(true);
    if (Engine::Image* fade = m_blockingFade.Get())
        if (auto* button = fade->GetGameObject()->GetComponent<Engine::Button>())
            button->OnClick().Add([self] {
                if (MetaTutorial* runner = self.Get()) runner->OnFadeClicked.Invoke();
            });
    co_await VL::Utils::InputManager::WaitUntilInitialized();
    co_await SceneLoader::WaitUntilInitialized();
}

void MetaTutorial::OnAfterInitialize() { StartRoutine(TutorialRoutine()); }

void MetaTutorial::OnDestroy() { SetCancelCapture(false); }

Engine::Routine MetaTutorial::TutorialRoutine() {
    SetCancelCapture(false);
    // The load is released before any prerequisite is waited for, so a sequence that cannot start
    // yet does not keep the scene from opening.
    m_isLoading = false;
    bool first = true;
    std::vector<Engine::Handle<MetaTutorialSequence>> present;
    for (const auto& sequence : m_sequences)
        if (sequence && (!m_canPlay || m_canPlay(*sequence))) present.push_back(sequence);
    m_sequences = std::move(present);
    while (!m_abandoned) {
        MetaTutorialSequence* next = nullptr;
        // The search starts from the front each round, so list order decides and sequences
        // completed earlier are passed over.
        for (const auto& sequence : m_sequences)
            if (sequence && !sequence->completed()) {
                next = sequence.Get();
                break;
            }
        if (!next) break;
        // Waiting for prerequisites leaves the back key to the screens and windows.
        SetCancelCapture(false);
        if (m_startCondition) {
            Engine::WaitUntil ready(m_startCondition);
            co_await ready;
        }
        co_await next->WaitUntilCanStart();
        // Set only after the prerequisites are met: during the wait IsUnloading must not hold back
        // a scene switch.
        m_activeTutorialSequence = next;
        SetCancelCapture(true);
        co_await SequenceRoutine(first);
        first = false;
        co_await Engine::NextFrame();
    }
    SetCancelCapture(false);
    // Reached after Stop as well, so this says that the runner has ended, not that every sequence
    // was completed.
    m_finished = true;
}

void MetaTutorial::ClearSteps() {
    // Going from the last child down keeps the remaining indexes valid whether or not a destroyed
    // child leaves the container at once.
    if (Engine::Transform* container = m_stepsContainer.Get())
        for (std::size_t i = container->ChildCount(); i-- > 0;) Engine::Object::Destroy(container->GetChild(i)->GetGameObject());
    m_allSteps.clear();
    m_abortSteps.clear();
    m_stepQueue.clear();
    m_runningSteps.clear();
}

Engine::Routine MetaTutorial::SequenceRoutine(bool isFirstSequence) {
    ClearSteps();
    MetaTutorialSequence* sequence = m_activeTutorialSequence.Get();
    const MetaTutorialSequence::StepsTemplate* build = sequence ? sequence->StepsTemplateBuilder() : nullptr;
    if (!build) {
        Abandon(NoStepsError);
        co_return;
    }
    Engine::GameObject* root = Engine::GameObject::Create(sequence->m_steps, StepsContainer());
    try {
        (*build)(root->GetTransform());
    } catch (const std::exception& error) {
        Abandon(std::string("its steps template failed: ") + error.what());
        co_return;
    }
    // Numbers are given before a first run takes the abort steps out, so a step keeps its number
    // in every run: behind one abort step at 0, the first ordinary step is 1 either way.
    GatherSteps(root->GetTransform(), m_allSteps);
    for (const auto& step : m_allSteps)
        if (step && step->IsAbortStep()) m_abortSteps.push_back(step);
    if (isFirstSequence) {
        // A copy is walked because the loop erases from m_allSteps. Only steps whose OnAbort
        // succeeded are erased; an exception abandons the sequence, since its start state was not
        // restored.
        const auto snapshot = m_allSteps;
        for (const auto& handle : snapshot) {
            MetaTutorialStep* step = handle.Get();
            if (!step || !step->IsAbortStep()) continue;
            try {
                step->OnAbort();
            } catch (const std::exception& error) {
                Abandon("the abort step '" + step->SceneObjectName() + "' failed: " + error.what());
                co_return;
            }
            std::erase(m_allSteps, handle);
        }
    }
    for (const auto& step : m_allSteps) m_stepQueue.push_back(step);
    for (;;) {
        // Stop can run between two frames or inside an ActivateSelf below. It does not cancel this
        // coroutine, which ends at this check.
        if (m_abandoned) co_return;
        // A destroyed step counts as completed; otherwise it would hold up the sequence for good.
        std::erase_if(m_runningSteps, [](const Engine::Handle<MetaTutorialStep>& step) { return !step || step->IsCompleted(); });
        if (m_runningSteps.empty()) {
            MetaTutorialStep* next = nullptr;
            while (!next && !m_stepQueue.empty()) {
                next = m_stepQueue.front().Get();
                m_stepQueue.pop_front();
            }
            if (!next) {
                // What the sequence gave is the player's for good now.
                if (MetaTutorialSequence* active = m_activeTutorialSequence.Get()) {
                    active->ForgetGrants();
                    active->SetCompleted(true);
                }
                // Abort steps taken out on a first run are no longer in m_allSteps and get no call
                // here.
                for (const auto& step : m_allSteps)
                    if (step) step->OnSequenceCompleted();
                co_return;
            }
            m_runningSteps.push_back(next);
            next->ActivateSelf();
            // Steps join only from the front of the queue. With A, B, C, D where B and C can run
            // with the previous step, A, B and C start in the same frame and D waits until all
            // three are completed. The flag is tested again each time because an activation may
            // fail and stop the runner.
            while (!m_abandoned && !m_stepQueue.empty() && m_stepQueue.front() && m_stepQueue.front()->CanRunWithPrevious()) {
                MetaTutorialStep* joined = m_stepQueue.front().Get();
                m_stepQueue.pop_front();
                m_runningSteps.push_back(joined);
                joined->ActivateSelf();
            }
        }
        co_await Engine::NextFrame();
    }
}

void MetaTutorial::GatherSteps(Engine::Transform* root, std::vector<Engine::Handle<MetaTutorialStep>>& list) {
    if (!root) {
        root = GetTransform();
        list.clear();
    }
    struct Walk {
        static void Gather(Engine::Transform* node, std::vector<Engine::Handle<MetaTutorialStep>>& into) {
            // The node's own flag is read, so an inactive parent above the root makes no
            // difference.
            if (!node->GetGameObject()->ActiveSelf()) return;
            if (auto* step = node->GetGameObject()->GetComponent<MetaTutorialStep>()) into.emplace_back(step);
            for (std::size_t i = 0; i < node->ChildCount(); ++i) Gather(node->GetChild(i), into);
        }
    };
    // With a root given, steps are appended and the whole list is renumbered from 0;
    // SequenceRoutine relies on ClearSteps having emptied it.
    Walk::Gather(root, list);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (MetaTutorialStep* step = list[i].Get()) step->NumberInSequence = static_cast<int32_t>(i);
}

void MetaTutorial::Abandon(const std::string& reason) {
    if (m_abandoned) return;
    const MetaTutorialSequence* sequence = m_activeTutorialSequence.Get();
    // Logged before Stop, which clears the handle that the sequence's name is read through.
    Engine::Log::Error("Meta tutorial: the sequence '" + (sequence ? sequence->metaID() : std::string("?")) +
                           "' cannot go on and is left for this visit: " + reason,
                       GetGameObject());
    Stop();
}

void MetaTutorial::Stop() {
    if (m_abandoned) return;
    // Raised before the clean-up, so that a call coming back here from it returns at once.
    m_abandoned = true;
    // The player gets the screens back as they are; the sequence stays uncompleted and plays
    // again, from its start state, on the next load.
    m_activeTutorialSequence = nullptr;
    ClearSteps();
    UnblockInput();
    DisableFade();
    HideArrow();
    HideDialogue(true);
    ReleaseOverlayedTransform();
    SetCancelCapture(false);
}

void MetaTutorial::OnStepFailed(MetaTutorialStep* step) {
    Abandon("its step '" + (step ? step->SceneObjectName() : std::string("?")) + "' failed");
}

int32_t MetaTutorial::ActiveSequenceIndex() const {
    for (std::size_t i = 0; i < m_sequences.size(); ++i)
        if (m_sequences[i] == m_activeTutorialSequence) return static_cast<int32_t>(i);
    return -1;
}

std::vector<std::string> MetaTutorial::EventPath(const MetaTutorialStep& step) const {
    const std::string custom = step.CustomEventName();
    // Version 1, the third sequence and step 7 give TutorialMeta, 001, 002, 0007; a custom event
    // name replaces only the last part.
    return {EventName, fmt::format("{:03d}", m_version), fmt::format("{:03d}", ActiveSequenceIndex()),
            custom.empty() ? fmt::format("{:04d}", step.NumberInSequence) : custom};
}

void MetaTutorial::OnStepComplete(MetaTutorialStep* step, float runTime) {
    if (!step || !step->SendOnCompleteEvent()) return;
    const VL::Analytics::EventData data{{"StepName", step->GetGameObject()->Name()}, {"RunTime", runTime}};
    VL::Analytics::AnalyticsManager::DesignOnce(EventPath(*step), &data);
}
