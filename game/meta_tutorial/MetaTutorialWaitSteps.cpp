/*
 * Coroutines that hold a tutorial sequence until the game reaches a state: a button tapped, a part
 * installed, the windows closed or a reward chest opened. The button and chest steps also stage
 * the wait through the runner's fade, overlay and arrow. The button step waits while it
 * initializes and undoes its staging on completion, as its flags ask; the others wait in their run
 * phase. Objects can be destroyed while a routine is suspended, so the predicates reach them
 * through handles. Chest steps share one overlay camera, kept in a static handle.
 */
#include "game/meta_tutorial/MetaTutorialWaitSteps.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_tutorial/MetaTutorialErrors.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenRewardsChestSlot.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaItem.h"
#include "game/shell/NamedObject.h"

namespace {

// A button on the object itself wins over one nested below it. `object` must not be null.
Engine::Button* ButtonOn(Engine::GameObject* object) {
    if (auto* own = object->GetComponent<Engine::Button>()) return own;
    return object->GetComponentInChildren<Engine::Button>(false);
}

// Turns a missing runner into a setup error. Complete calls this first, so even a step without
// arrow or overlay needs a runner by then.
MetaTutorial& RunnerOf(MetaTutorial* runner) {
    if (!runner) throw MetaTutorialSetupError("The step is not under a meta tutorial runner.");
    return *runner;
}

// The first context, in hierarchy order among the object and its active descendants, bound to
// `object`.
VL::MetaSystem::MetaContext* ContextOf(Engine::GameObject* container, const VL::MetaSystem::MetaObject* object) {
    for (auto* context : container->GetComponentsInChildren<VL::MetaSystem::MetaContext>(false))
        if (context->GetObject() == object) return context;
    return nullptr;
}

// The whole subtree gets the same layer, so the one layer Run saves from the root is enough to
// restore a model whose nodes share it.
void SetLayerRecursively(Engine::Transform* node, int32_t layer) {
    node->GetGameObject()->SetLayer(layer);
    for (std::size_t i = 0; i < node->ChildCount(); ++i) SetLayerRecursively(node->GetChild(i), layer);
}

}  // namespace

void MetaTutorialStepWaitForButton::Warn(const std::string& text) { Engine::Log::Warning(text, GetGameObject()); }

// A non-empty m_namedObject decides the path alone: when that object is missing, the container is
// not tried instead. The overlay is touched only after a button was found, so failed tries leave
// the screen as it was.
Engine::Button* MetaTutorialStepWaitForButton::TryFind() {
    if (!m_namedObject.empty()) {
        Engine::GameObject* named = NamedObject::Find(m_namedObject);
        if (!named) {
            Warn(fmt::format(fmt::runtime(NoNamedObjectWarning), m_namedObject));
            return nullptr;
        }
        Engine::Button* button = ButtonOn(named);
        if (!button) {
            Warn(fmt::format(fmt::runtime(NoButtonWarning), named->Name()));
            return nullptr;
        }
        // The named object is lifted, not the button, so a button on a child rises together with
        // the element around it.
        if (m_showOverFade) RunnerOf(Runner()).OverlayOverFade(named->GetComponent<Engine::RectTransform>());
        return button;
    }
    // With the container name or the meta object unset there is nothing to look up, and null is
    // returned without a warning.
    if (m_containerNamedObject.empty() || !m_metaObjectInContext) return nullptr;
    Engine::GameObject* container = NamedObject::Find(m_containerNamedObject);
    if (!container) {
        Warn(fmt::format(fmt::runtime(NoNamedObjectWarning), m_containerNamedObject));
        return nullptr;
    }
    VL::MetaSystem::MetaContext* context = ContextOf(container, m_metaObjectInContext.Get());
    if (!context) {
        Warn(fmt::format(fmt::runtime(NoContextWarning), m_metaObjectInContext->metaID(), m_containerNamedObject));
        return nullptr;
    }
    Engine::Button* button = ButtonOn(context->GetGameObject());
    if (!button) {
        Warn(fmt::format(fmt::runtime(NoButtonWarning), context->GetGameObject()->Name()));
        return nullptr;
    }
    if (m_showOverFade) RunnerOf(Runner()).OverlayOverFade(context->GetGameObject()->GetComponent<Engine::RectTransform>());
    return button;
}

Engine::Routine MetaTutorialStepWaitForButton::OnInitialize() { return Initialize(); }

Engine::Routine MetaTutorialStepWaitForButton::Initialize() {
    // Trimmed before the first try, because TryFind chooses its path by whether m_namedObject is
    // empty.
    m_namedObject = Trim(m_namedObject);
    m_containerNamedObject = Trim(m_containerNamedObject);
    Engine::Button* button = TryFind();
    while (!button) {
        co_await Engine::NextFrame();
        button = TryFind();
    }
    m_button = button;
    // The arrow points at the button itself, which may be a child of the element lifted over the
    // fade.
    if (m_showArrow)
        RunnerOf(Runner()).ShowArrow(button->GetGameObject()->GetComponent<Engine::RectTransform>(), m_arrowSide, button);
    // Cleared before the listener is added, so a tap from an earlier run cannot end this wait.
    m_clicked = false;
    // The listener is stored in the button, which may outlive the step, so it holds a handle
    // instead of `this`.
    const Engine::Handle<MetaTutorialStepWaitForButton> self(this);
    m_listener = button->OnClick().Add([self] {
        if (MetaTutorialStepWaitForButton* step = self.Get()) step->m_clicked = true;
    });
    // The listener only records the tap; the routine moves on when this predicate next sees the
    // flag.
    Engine::WaitUntil clicked([self] { return !self || self->m_clicked; });
    co_await clicked;
    RemoveListener();
}

// Called after the tap and again from OnDestroy. Zeroing the token makes the second call do
// nothing, and a button already destroyed is skipped.
void MetaTutorialStepWaitForButton::RemoveListener() {
    if (Engine::Button* button = m_button.Get(); button && m_listener) button->OnClick().Remove(m_listener);
    m_listener = 0;
}

void MetaTutorialStepWaitForButton::OnDestroy() { RemoveListener(); }

Engine::Routine MetaTutorialStepWaitForButton::OnComplete() { return Complete(); }

// The arrow goes at once, while the overlay may stay until the fade is hidden. The release needs
// both m_showOverFade and m_releaseOverlayOnComplete, so with the default flags the element stays
// lifted after the step.
Engine::Routine MetaTutorialStepWaitForButton::Complete() {
    MetaTutorial& runner = RunnerOf(Runner());
    if (m_showArrow && m_hideArrowOnComplete) runner.HideArrow();
    if (!m_showOverFade || !m_releaseOverlayOnComplete) co_return;
    const Engine::Handle<MetaTutorial> runnerHandle(&runner);
    // Releasing earlier would put the element back under a fade that is still on screen. The
    // runner may be destroyed during this wait, hence the handle taken before it.
    if (m_waitWithReleaseUntilFadeHidden) co_await runner.WaitUntilFadeHidden();
    if (MetaTutorial* live = runnerHandle.Get()) live->ReleaseOverlayedTransform();
}

// Not a coroutine itself, so the error is thrown from the call and not when a routine is first
// resumed.
Engine::Routine MetaTutorialStepWaitForItemInstall::OnRun() {
    if (!m_car || !m_item) throw MetaTutorialSetupError(NullError);
    return Run();
}

Engine::Routine MetaTutorialStepWaitForItemInstall::Run() {
    const Engine::Handle<MetaCar> car = m_car;
    const Engine::Handle<MetaPartItem> item = m_item;
    Engine::WaitUntil installed([car, item] {
        // A destroyed car or item counts as not installed. Without this check a null item would
        // match an empty slot.
        if (!car || !item) return false;
        const auto items = car->installedItems();
        // Compared by identity: another part item, even one with equal data, does not end the
        // wait.
        return std::any_of(items.begin(), items.end(), [&item](const auto& slot) { return slot.Get() == item.Get(); });
    });
    co_await installed;
}

Engine::Routine MetaTutorialStepWaitForWindowsToClose::OnInitialize() {
    return VL::WindowSystem::WindowManager::WaitUntilInitialized();
}

// A missing manager counts as no open windows, so the step cannot hang if the manager goes away
// after initialization.
Engine::Routine MetaTutorialStepWaitForWindowsToClose::OnRun() {
    Engine::WaitUntil none([] {
        return !VL::WindowSystem::WindowManager::Initialized() || VL::WindowSystem::WindowManager::Instance()->OpenWindowCount() <= 0;
    });
    co_await none;
}

// Reuses the living clone; once that is destroyed its handle reads null and the next call builds
// another. A missing scene object or camera is a setup error.
Engine::Camera* MetaTutorialStepWaitForRewardOpen::GetThreeDSceneCameraClone() {
    if (Engine::Camera* clone = s_3DSceneCameraClone.Get()) return clone;
    Engine::GameObject* named = NamedObject::Find(m_3DSceneNamedObject);
    if (!named) throw MetaTutorialSetupError(std::string("Can't find NamedObject ") + m_3DSceneNamedObject);
    Engine::Camera* source = named->GetComponent<Engine::Camera>();
    if (!source) source = named->GetComponentInChildren<Engine::Camera>(false);
    if (!source) throw MetaTutorialSetupError(std::string("No Camera component on ") + m_3DSceneNamedObject + " or children.");
    Engine::Transform* parent = source->GetTransform()->Parent();
    // A sibling of the source camera, so movement of their common parent carries both.
    Engine::GameObject* object = Engine::GameObject::Create(CloneName, parent);
    object->GetTransform()->SetPosition(source->GetTransform()->Position());
    object->GetTransform()->SetRotation(source->GetTransform()->Rotation());
    auto* clone = object->AddComponent<Engine::Camera>();
    // Copied first, since the settings below must override what comes from the source.
    clone->CopyFrom(*source);
    clone->SetDepth(CloneDepth);
    clone->SetFieldOfView(source->FieldOfView());
    // Only depth is cleared: the picture drawn by cameras of lower depth stays, and its geometry
    // cannot hide the chest. The mask then limits this camera to the overlay layer.
    clone->SetClearFlags(Engine::CameraClearFlags::Depth);
    clone->SetCullingMask(Engine::LayerMask::GetMask({m_3DSceneOverlayLayer}));
    s_3DSceneCameraClone = clone;
    ++s_clonesMade;
    return clone;
}

// Clearing the handle makes a repeated call harmless and lets the next chest step build a new
// clone.
void MetaTutorialStepWaitForRewardOpen::Destroy3DCameraClone() {
    if (Engine::Camera* clone = s_3DSceneCameraClone.Get()) Engine::Object::Destroy(clone->GetGameObject());
    s_3DSceneCameraClone = nullptr;
}

Engine::Routine MetaTutorialStepWaitForRewardOpen::OnInitialize() { return CanvasScreenManager::WaitUntilInitialized(); }

Engine::Routine MetaTutorialStepWaitForRewardOpen::OnRun() { return Run(); }

// Waits for the rewards screen, finds the slot and model, stages them, then takes the staging down
// in two parts: fade and arrow on opening, overlay and layer after the animation.
Engine::Routine MetaTutorialStepWaitForRewardOpen::Run() {
    using Role = CanvasScreenManager::ScreenRole;
    Engine::WaitUntil current([] {
        return CanvasScreenManager::Initialized() && CanvasScreenManager::Instance()->IsScreenCurrent(Role::Rewards);
    });
    co_await current;
    // A current screen may still be in transition, so staging waits until it is fully shown.
    Engine::WaitUntil shown([] {
        if (!CanvasScreenManager::Initialized()) return false;
        const VL::ScreenSystem::Screen* screen = CanvasScreenManager::Instance()->Current();
        return screen && screen->state() == VL::ScreenSystem::Screen::State::Shown;
    });
    co_await shown;
    // Number 1 becomes index 0, and number 0 becomes -1, which the range checks reject. With three
    // slots, number 4 gives index 3 and the error names chest 4 again.
    const int32_t index = m_rewardNumber - 1;
    auto outOfRange = [index](const char* name) {
        return MetaTutorialSetupError(fmt::format("{} has no chest number {}", name, index + 1));
    };
    // The slots: the chest slots below their container, in hierarchy order.
    Engine::GameObject* slots = NamedObject::Find(m_chestSlotContainerNamedObject);
    if (!slots) throw MetaTutorialSetupError(std::string("Can't find NamedObject ") + m_chestSlotContainerNamedObject);
    // Inactive slots are included, so hiding one does not shift the numbers of those after it.
    const auto slotList = slots->GetComponentsInChildren<CanvasScreenRewardsChestSlot>(true);
    if (index < 0 || static_cast<std::size_t>(index) >= slotList.size()) throw outOfRange(m_chestSlotContainerNamedObject);
    const Engine::Handle<CanvasScreenRewardsChestSlot> slot(slotList[static_cast<std::size_t>(index)]);
    Engine::GameObject* slotObject = slot->GetGameObject();
    // A chest model of the 3D scene, one child of the root container per chest, rises with the
    // camera clone; without the container the chest is drawn in its slot and rises with it.
    Engine::Handle<Engine::GameObject> chest;
    if (Engine::GameObject* models = NamedObject::Find(m_chestRootContainerNamedObject)) {
        if (index < 0 || static_cast<std::size_t>(index) >= models->GetTransform()->ChildCount())
            throw outOfRange(m_chestRootContainerNamedObject);
        // Models and slots are paired by order: number 2 takes the second slot and the second
        // child here.
        chest = models->GetTransform()->GetChild(static_cast<std::size_t>(index))->GetGameObject();
        GetThreeDSceneCameraClone();
    }
    // The object lookups that can throw come before this, so a missing one does not leave the fade
    // on.
    MetaTutorial& runner = RunnerOf(Runner());
    const Engine::Handle<MetaTutorial> runnerHandle(&runner);
    if (m_enableFade) runner.EnableFade();
    auto* slotRect = slotObject->GetComponent<Engine::RectTransform>();
    runner.OverlayOverFade(slotRect);
    runner.ShowArrow(slotRect, MetaTutorial::ARROW_SIDE::UP, nullptr);
    const int32_t formerLayer = chest ? chest->Layer() : 0;
    if (chest) SetLayerRecursively(chest->GetTransform(), Engine::LayerMask::NameToLayer(m_3DSceneOverlayLayer));
    // A destroyed slot counts as opened, otherwise the wait would have no end.
    Engine::WaitUntil opened([slot] { return !slot || slot->IsOpen(); });
    co_await opened;
    if (MetaTutorial* live = runnerHandle.Get()) {
        if (m_disableFadeAfterOpen) live->DisableFade();
        live->HideArrow();
    }
    Engine::WaitWhile animating([slot] { return slot && slot->IsAnimating(); });
    co_await animating;
    // The clone draws only the overlay layer, so restoring the layer any sooner would drop the
    // chest from its picture in mid-animation.
    if (Engine::GameObject* model = chest.Get()) SetLayerRecursively(model->GetTransform(), formerLayer);
    if (MetaTutorial* live = runnerHandle.Get()) live->ReleaseOverlayedTransform();
}
