/*
 * Carries out the one action that the step's type selects, in two phases. The initialise phase
 * waits for the manager that a waiting type depends on, and the run phase then either makes a
 * single call on the runner or suspends until a condition holds. Conditions capture handles or
 * shared values instead of raw pointers, because windows, cars and the runner can disappear while
 * the step is suspended.
 */
#include "game/meta_tutorial/MetaTutorialStepAction.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/window_system/Window.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialErrors.h"
#include "game/progression/MetaCar.h"
#include "game/shell/NamedObject.h"
#include "game/shell/SceneLoader.h"

using VL::WindowSystem::Window;
using VL::WindowSystem::WindowManager;

namespace {

// Turns an absent runner into an exception, so a misplaced step fails with a clear message instead
// of dereferencing null. Runner types go through here at the moment they act.
MetaTutorial& RunnerOf(MetaTutorial* runner) {
    if (!runner) throw MetaTutorialSetupError("The step is not under a meta tutorial runner.");
    return *runner;
}

}  // namespace

// Hands back the manager's own routine for Activate to await. Types without such a dependency
// return an empty routine and go on to the run phase at once.
Engine::Routine MetaTutorialStepAction::OnInitialize() {
    switch (m_type) {
        case ActionType::WAIT_FOR_WINDOW:
        case ActionType::WAIT_FOR_WINDOW_TO_CLOSE:
        case ActionType::WAIT_FOR_ALL_WINDOWS_TO_CLOSE: return WindowManager::WaitUntilInitialized();
        case ActionType::WAIT_FOR_SCREEN: return CanvasScreenManager::WaitUntilInitialized();
        case ActionType::WAIT_FOR_LOADING_SCREEN: return SceneLoader::WaitUntilInitialized();
        default: return {};
    }
}

Engine::Routine MetaTutorialStepAction::OnRun() { return Run(); }

Engine::Routine MetaTutorialStepAction::Run() {
    const Engine::Handle<MetaTutorialStepAction> self(this);
    switch (m_type) {
        case ActionType::DISABLE_INPUT: RunnerOf(Runner()).BlockInput(); co_return;
        case ActionType::ENABLE_INPUT: RunnerOf(Runner()).UnblockInput(); co_return;
        case ActionType::SHOW_FADE: RunnerOf(Runner()).EnableFade(); co_return;
        case ActionType::HIDE_FADE: RunnerOf(Runner()).DisableFade(); co_return;
        case ActionType::SET_FADE_SORTING_ORDER: RunnerOf(Runner()).SetFadeSortingOrder(m_intValue); co_return;
        case ActionType::SHOW_DIALOGUE: RunnerOf(Runner()).ShowDialogue(m_dialogue); co_return;
        case ActionType::SHOW_DIALOGUE_ON_NEXT_TAP: {
            MetaTutorialDialogue* box = RunnerOf(Runner()).DialogueManager();
            if (!box) throw MetaTutorialSetupError("The meta tutorial has no speech box.");
            const Engine::Handle<MetaTutorial> runner(Runner());
            // The callback may fire after the step or the runner is gone, so both are tested. The
            // dialogue is read from the step when the callback runs, not when it is registered.
            box->AddOnNextAdvance([self, runner] {
                if (self && runner) runner->ShowDialogue(self->m_dialogue);
            });
            const Engine::Handle<MetaTutorialDialogue> boxHandle(box);
            // The step lasts as long as the box still holds a callback for the next advance; a
            // destroyed box ends the wait too.
            Engine::WaitWhile pending([boxHandle] { return boxHandle && static_cast<bool>(boxHandle->OnNextAdvance); });
            co_await pending;
            co_return;
        }
        case ActionType::HIDE_DIALOGUE: RunnerOf(Runner()).HideDialogue(m_instant); co_return;
        case ActionType::MOVE_OBJECT_TO_OVERLAY: co_await MoveObjectToOverlay(); co_return;
        case ActionType::RELEASE_OVERLAY_OBJECTS: RunnerOf(Runner()).ReleaseOverlayedTransform(); co_return;
        case ActionType::WAIT_FOR_SCREEN: co_await WaitForScreen(); co_return;
        case ActionType::WAIT_TIME:
            // Zero or a negative time finishes the step without suspending.
            if (m_floatValue > 0.0f) co_await Engine::WaitForSecondsRealtime(m_floatValue);
            co_return;
        case ActionType::WAIT_FOR_CAR_UNLOCK: {
            const Engine::Handle<MetaCar> car = m_car;
            // An absent car does not count as unlocked, so the wait goes on for as long as there
            // is none.
            Engine::WaitUntil unlocked([car] { return car && car->unlocked(); });
            co_await unlocked;
            co_return;
        }
        case ActionType::WAIT_FOR_TAP: {
            MetaTutorial& runner = RunnerOf(Runner());
            // Flag and token are shared with the listener. The token has to be, since its value
            // exists only once Add has returned, after the lambda has captured it.
            auto waiting = std::make_shared<bool>(true);
            auto token = std::make_shared<Engine::Event<>::Token>();
            const Engine::Handle<MetaTutorial> runnerHandle(&runner);
            *token = runner.OnFadeClicked.Add([waiting, token, runnerHandle] {
                *waiting = false;
                // The listener removes itself on the first tap, so later taps on the fade do not
                // reach it.
                if (MetaTutorial* live = runnerHandle.Get()) live->OnFadeClicked.Remove(*token);
            });
            Engine::WaitWhile tapped([waiting] { return *waiting; });
            co_await tapped;
            co_return;
        }
        case ActionType::WAIT_FOR_DIALOUGE_STATE: co_await RunnerOf(Runner()).WaitForDialogueState(m_state); co_return;
        case ActionType::WAIT_FOR_LOADING_SCREEN: {
            // A loader that is not initialised counts as having no loading screen, which ends the
            // wait.
            Engine::WaitWhile loading([] { return SceneLoader::Initialized() && SceneLoader::Instance()->isLoadingScreenVisible(); });
            co_await loading;
            co_return;
        }
        case ActionType::WAIT_FOR_WINDOW: co_await WaitForWindow(false); co_return;
        case ActionType::WAIT_FOR_WINDOW_TO_CLOSE: co_await WaitForWindow(true); co_return;
        case ActionType::WAIT_FOR_ALL_WINDOWS_TO_CLOSE: {
            Engine::WaitWhile open([] { return WindowManager::Initialized() && WindowManager::Instance()->GetTopWindow(); });
            co_await open;
            co_return;
        }
    }
    // Reached only when the type matches none of the cases above; the cases themselves all return.
    throw MetaTutorialArgumentError(NotImplementedError);
}

Engine::Routine MetaTutorialStepAction::MoveObjectToOverlay() {
    const std::string name = m_name;
    Engine::GameObject* object = NamedObject::Find(name);
    // The first look costs no delay. After that the search repeats every 0.5 seconds without a
    // limit, so the step holds until an object of that name turns up.
    while (!object) {
        co_await Engine::WaitForSecondsRealtime(NamedObjectRetryTime);
        object = NamedObject::Find(name);
    }
    auto* rect = object->GetComponent<Engine::RectTransform>();
    // Lifting works on a RectTransform, so an object without one fails the step instead of being
    // skipped.
    if (!rect) throw MetaTutorialSetupError("Object " + object->Name() + " does not contain a LayoutRect component.");
    RunnerOf(Runner()).OverlayOverFade(rect);
}

Engine::Routine MetaTutorialStepAction::WaitForScreen() {
    for (;;) {
        if (m_screen && CanvasScreenManager::Initialized()) {
            CanvasScreenManager* manager = CanvasScreenManager::Instance();
            // The current screen is only asked for its state once it is known to be the wanted
            // one. Without m_waitToFullyLoad, being current is enough, even if the screen is not
            // yet Shown.
            if (manager->IsScreenCurrent(*m_screen) &&
                (!m_waitToFullyLoad || manager->Current()->state() == VL::ScreenSystem::Screen::State::Shown))
                co_return;
        }
        co_await Engine::WaitForSecondsRealtime(ScreenRetryTime);
    }
}

Engine::Routine MetaTutorialStepAction::WaitForWindow(bool untilClosed) {
    const std::type_info* type = m_windowType;
    // Looks the window up afresh on each test, and gives null while no type is set or the manager
    // is not up, so both cases keep the first wait going.
    auto find = [type]() -> Window* {
        return type && WindowManager::Initialized() ? WindowManager::Instance()->GetOpenWindow(*type) : nullptr;
    };
    // Even the wait for closing starts by waiting for the window to open. A step that begins
    // before its window appears therefore does not take the absence for a close.
    Engine::WaitUntil opened([find] { return find() != nullptr; });
    co_await opened;
    // A window is destroyed once it has closed: the handle then reads as absent, which counts
    // as closed.
    const Engine::Handle<Window> window(find());
    if (untilClosed) {
        Engine::WaitUntil closed([window] {
            // Closing counts as closed, so the sequence goes on as the window starts to leave.
            return !window || window->state() == Window::State::Closed || window->state() == Window::State::Closing;
        });
        co_await closed;
    } else if (m_waitToFullyLoad) {
        // A window destroyed before it reaches Opened also ends the wait, which would otherwise
        // never finish.
        Engine::WaitUntil ready([window] { return !window || window->state() == Window::State::Opened; });
        co_await ready;
    }
}
