#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "framework/scene_system/SceneInterfaces.h"
#include "framework/utils/IInputCancelHandler.h"
#include "framework/utils/Singleton.h"
#include "game/meta_tutorial/MetaTutorialDialogue.h"

class MetaTutorialSequence;
class MetaTutorialStep;
class DragInputBlocker;
namespace Engine {
class Button;
class Image;
class RectTransform;
class Transform;
}  // namespace Engine

// The meta tutorial's runner, a scene manager of the meta scene next to the tutorial's own
// canvas (fade, arrow, speech box). On each load of the meta scene it takes the first sequence
// not yet completed, waits for its prerequisites, builds its steps from the sequence's steps
// template and runs them in order (a step marked to run with the previous one joins it), marks
// the sequence completed (saved) and goes on with the next one.
//
// With the scene loader: the load finishes only once the runner has initialised (IsLoading),
// and a switch away waits while a sequence runs (IsUnloading) and leads, its input block up (as
// after the tap on a fight's play button, until its last steps have run). A switch the player
// asks for while the sequence waits on them with the input free (for a screen, for a part to be
// fitted) is not held back: the sequence is ended there as its abort steps say, stays
// uncompleted and plays again from its start on a later load (OnSceneUnloading). While a sequence runs the runner
// takes the back key at CancelPriority; while it only waits for a sequence's prerequisites it
// leaves the key to the screens and windows.
//
// The first sequence run after each load first restores the start state its steps expect by
// calling the abort steps' OnAbort, and leaves them out of that run; in later sequences of the
// same visit abort steps run as ordinary steps.
//
// A sequence that cannot be played (no steps template, a step that fails) is abandoned for this
// visit with an error naming it: it stays uncompleted (it plays again on the next load), the
// runner lets the scene go and gives the back key back.
class MetaTutorial : public VL::Utils::SceneSingleton<MetaTutorial>,
                     public VL::SceneSystem::ISceneLoadingElement,
                     public VL::SceneSystem::ISceneUnloadingElement,
                     public VL::SceneSystem::ISceneUnloadingHandler,
                     public VL::Utils::IInputCancelPriorityHandler {
public:
    static constexpr const char* EventName = "TutorialMeta";
    static constexpr const char* StepsContainerName = "Steps Container";
    static constexpr const char* NoStepsError = "Tutorial has no steps!";
    // The largest int less 100.
    static constexpr int32_t CancelPriority = 2147483547;

    enum class ARROW_SIDE : int32_t { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };

    int32_t m_version = 1;
    std::vector<Engine::Handle<MetaTutorialSequence>> m_sequences;
    Engine::Handle<Engine::Transform> m_stepsContainer;
    Engine::Handle<Engine::Canvas> m_tutorialCanvas;
    Engine::Handle<MetaTutorialDialogue> m_dialogueManager;
    Engine::Handle<Engine::Image> m_highlightArrow;
    bool m_allowArrowToBeClickedInsteadOfButton = false;
    Engine::Handle<Engine::Image> m_blockingFade;
    float m_fadeAlpha = 0.498f;
    // Seconds of fade per unit of alpha.
    float m_fadeTransitionTime = 0.2f;
    Engine::Event<> OnFadeClicked;
    // Set-up: what every sequence waits for on top of its own prerequisites (in the game: the
    // battle tutorial has been played); nothing when empty. The wait leaves the back key alone.
    std::function<bool()> m_startCondition;
    // Set-up: whether a sequence can be played in this scene at all, asked once as the runner
    // starts; a sequence it refuses is left out of this visit (it waits, uncompleted, for a game
    // that can play it). Every sequence can when empty.
    std::function<bool(const MetaTutorialSequence&)> m_canPlay;

    // ISceneLoadingElement: true from creation until the runner routine has begun.
    bool IsLoading() override { return m_isLoading; }
    // ISceneUnloadingElement: a sequence is being played.
    bool IsUnloading() override;
    // ISceneUnloadingHandler: a switch away has been asked for. A sequence that runs with the
    // input free is ended: the OnAbort of each of its abort steps, in template order, then the
    // screens are given back as they are and the runner stops for this visit.
    void OnSceneUnloading() override;
    int32_t GetCancelPriority() override { return CancelPriority; }
    bool OnCancel() override { return true; }
    bool IsCapturingCancel() const { return m_isCapturingCancel; }

    // Called by a step that has reached COMPLETED: its design event, once per installation.
    void OnStepComplete(MetaTutorialStep* step, float runTime);
    // Called by a step that failed: its sequence is abandoned for this visit.
    void OnStepFailed(MetaTutorialStep* step);
    // The design event's path for a step of the active sequence.
    std::vector<std::string> EventPath(const MetaTutorialStep& step) const;

    MetaTutorialSequence* CurrentSequence() const;
    MetaTutorialDialogue* DialogueManager() const { return m_dialogueManager.Get(); }
    Engine::Transform* StepsContainer();
    // The steps of the current sequence in gathered order (abort steps taken out on a first run).
    const std::vector<Engine::Handle<MetaTutorialStep>>& AllSteps() const { return m_allSteps; }
    // True once the runner routine has ended (no sequence left to play this visit).
    bool Finished() const { return m_finished; }

    // Gathers the steps below `root` (the runner's own node and a cleared list when null),
    // parents before children, leaving out inactive subtrees, and numbers them in order.
    void GatherSteps(Engine::Transform* root, std::vector<Engine::Handle<MetaTutorialStep>>& list);

    // The toolbox shared by the steps.
    bool BlockInput();
    bool UnblockInput();
    bool IsInputBlocked() const;
    bool EnableFade();
    bool DisableFade();
    bool IsFadeActive() const;
    void SetFadeSortingOrder(int32_t order);
    void ShowDialogue(const MetaTutorialDialogue::Dialogue& dialogue);
    void HideDialogue(bool instant);
    Engine::Routine WaitForDialogueState(MetaTutorialDialogue::DialogueState state) const;
    Engine::Routine WaitUntilFadeHidden() const;
    // Lifts an element above the fade: it draws one order above the tutorial canvas and keeps
    // its taps while the fade takes all others. A canvas, hit-tester and drag blocker are added
    // only where the element has none; false when the element is absent or already lifted.
    bool OverlayOverFade(Engine::RectTransform* element);
    // Undoes every lift, removing only what the lifts added; true when anything was lifted.
    bool ReleaseOverlayedTransform();
    bool IsOverlayed(const Engine::RectTransform* element) const;
    // Points the bobbing arrow at one side of the element; with the stand-in flag a tap on the
    // arrow clicks `buttonToClick`. The speech box's tail points at the same element.
    void ShowArrow(Engine::RectTransform* element, ARROW_SIDE arrowSide, Engine::Button* buttonToClick);
    // How far the arrow bobs away from the element, in the tutorial canvas's units.
    static constexpr float ArrowBob = 30.0f;
    void HideArrow();

    void OnDestroy() override;

protected:
    Engine::Routine OnInitialize() override;
    void OnAfterInitialize() override;

private:
    struct Overlay {
        Engine::Handle<Engine::RectTransform> element;
        Engine::Handle<Engine::Canvas> canvas;
        Engine::Handle<Engine::GraphicRaycaster> raycaster;
        Engine::Handle<DragInputBlocker> blocker;
        // The element's own canvas, when it had one, and its sorting before the lift.
        bool ownCanvas = false;
        bool overrideSorting = false;
        int32_t sortingOrder = 0;
        int32_t sortingLayer = 0;
    };

    void SetCancelCapture(bool capture);
    Engine::Routine TutorialRoutine();
    Engine::Routine SequenceRoutine(bool isFirstSequence);
    void ClearSteps();
    void Abandon(const std::string& reason);
    // Stops the runner for this visit, the active sequence left uncompleted, the screens given back.
    void Stop();
    void FadeTo(float alpha);
    int32_t ActiveSequenceIndex() const;

    Engine::Handle<Engine::Button> m_highlightArrowButton;
    bool m_isLoading = true;
    Engine::Handle<MetaTutorialSequence> m_activeTutorialSequence;
    std::vector<Engine::Handle<MetaTutorialStep>> m_runningSteps;
    std::vector<Engine::Handle<MetaTutorialStep>> m_allSteps;
    // Every abort step of the current sequence's template, also those left out of a first run.
    std::vector<Engine::Handle<MetaTutorialStep>> m_abortSteps;
    std::deque<Engine::Handle<MetaTutorialStep>> m_stepQueue;
    std::vector<Overlay> m_overlayObjects;
    bool m_isCapturingCancel = false;
    bool m_abandoned = false;
    bool m_finished = false;
};
