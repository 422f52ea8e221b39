/*
 * Keeps the current car, the mode and the HUD overrides of the car page in step. Will-show
 * collects the unlocked cars and picks one; did-show listens for unlock changes and, in the
 * unlock-only sequence, starts the reveal; the hide steps undo this. Clicks that step through the
 * list or change the mode end by refreshing the HUD. ShowUnlockSequence goes the same way from
 * outside, through a flag that will-show and did-show read and did-hide clears.
 */
#include "game/meta_ui/CanvasScreenVehicle.h"

#include <algorithm>
#include <typeindex>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Helpers.h"
#include "framework/utils/RotateAroundAxis.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/SlidePanel.h"
#include "game/meta_views/MetaCarLazyView.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/meta_views/CarViewWindows.h"
#include "game/progression/MetaCar.h"

using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaAction;

namespace {

void Slide(const Engine::Handle<SlidePanel>& panel, bool visible, bool animate) {
    if (SlidePanel* p = panel.Get()) p->SetVisible(visible, animate);
}

}  // namespace

MetaCar* CanvasScreenVehicle::CurrentCar() const { return GetContext<MetaCar>(); }

void CanvasScreenVehicle::Start() {
    CanvasScreen::Start();
    Engine::Component::StartRoutine(StartUp());
}

Engine::Routine CanvasScreenVehicle::StartUp() {
    Engine::WaitUntil windows([] { return VL::WindowSystem::WindowManager::Initialized(); });
    co_await windows;
    const Engine::Handle<CanvasScreenVehicle> self(this);
    // Wraps a method as a click listener that holds only a handle, so a click after the screen is
    // gone does nothing.
    const auto on = [self](void (CanvasScreenVehicle::*action)()) {
        return [self, action] {
            if (CanvasScreenVehicle* screen = self.Get()) (screen->*action)();
        };
    };
    VL::Utils::Helpers::AddListenerOnClick(m_LeftButton, on(&CanvasScreenVehicle::OnLeftClick));
    VL::Utils::Helpers::AddListenerOnClick(m_RightButton, on(&CanvasScreenVehicle::OnRightClick));
    VL::Utils::Helpers::AddListenerOnClick(m_TrainButton, on(&CanvasScreenVehicle::OnTrainClick));
    VL::Utils::Helpers::AddListenerOnClick(m_UnlockButton, on(&CanvasScreenVehicle::OnUnlockClick));
    VL::Utils::Helpers::AddListenerOnClick(m_InfoButton, on(&CanvasScreenVehicle::OnInfoClick));
    for (const auto& view : m_CarViews)
        if (auto* showcase = dynamic_cast<MetaCarLazyView*>(view.Get())) {
            // The showcase decides during its reveal when the two unlock panels slide in, so they
            // are tied to its events and not to the mode change.
            showcase->OnShowTopUI.Add(this, &CanvasScreenVehicle::OnCarUnlockShowTopUI);
            showcase->OnShowBottomUI.Add(this, &CanvasScreenVehicle::OnCarUnlockShowBottomUI);
        }
}

void CanvasScreenVehicle::PrepareCarsToSwitch() {
    // Cleared before the check, so that without a Meta the list is empty rather than stale.
    m_CarsToSwitch.clear();
    if (!Meta::Initialized()) return;
    std::vector<MetaCar*> cars;
    for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>())
        if (car->unlocked()) cars.push_back(car);
    std::stable_sort(cars.begin(), cars.end(),
                     [](const MetaCar* a, const MetaCar* b) { return MetaViewTexts::ShownNameBefore(a->displayName, b->displayName); });
    for (MetaCar* car : cars) m_CarsToSwitch.emplace_back(car);
}

void CanvasScreenVehicle::OnScreenWillShow() {
    CanvasScreen::OnScreenWillShow();
    PrepareCarsToSwitch();
    MetaCar* car = CurrentCar();
    // A car from the context is kept even when it is locked; the first unlocked car by name stands
    // in only when the context holds none.
    if (!car && !m_CarsToSwitch.empty()) car = m_CarsToSwitch.front().Get();
    if (!car) throw NoCarToShowError();
    // The car comes before the mode, because SetCurrentMode refreshes the HUD and that reads the
    // car from the context.
    SetCurrentCar(car);
    if (!m_InUnlockOnlySequence) {
        SetCurrentMode(Mode::Info, false);
    } else {
        // The page must already be in Upgrade when did-show starts the reveal, since the handlers
        // of the showcase's events ignore them in other modes.
        SetCurrentMode(Mode::Upgrade, false);
        if (auto* rotator = m_CarRotator.Get()) rotator->ResetRotation(true);
    }
}

// Makes the car the context, finds its place in the list and rebinds the views; null clears the
// context and unbinds them. The HUD is not refreshed here, so a caller that moves to another car
// within the same mode has to do it, as Step does.
void CanvasScreenVehicle::SetCurrentCar(MetaCar* car) {
    // The car is the screen's context: back to this screen through the stack, it shows again.
    if (car)
        SetContext(Engine::Handle<MetaCar>(car));
    else
        ClearContext();
    const auto found = std::find(m_CarsToSwitch.begin(), m_CarsToSwitch.end(), Engine::Handle<MetaCar>(car));
    // A locked car is not in the list and gets -1, which hides both step buttons and makes Step
    // return at once.
    m_CurrentCarIndex = car && found != m_CarsToSwitch.end() ? static_cast<int32_t>(found - m_CarsToSwitch.begin()) : -1;
    for (const auto& view : m_CarViews)
        if (VL::MetaSystem::MetaView* v = view.Get()) v->SetObject(car);
    if (auto* rotator = m_CarRotator.Get()) rotator->ResetRotation(false);
    const bool canStep = car && car->unlocked() && m_CurrentCarIndex >= 0;
    VL::Utils::Helpers::SetActiveSceneObject(m_LeftButton, canStep);
    VL::Utils::Helpers::SetActiveSceneObject(m_RightButton, canStep);
}

void CanvasScreenVehicle::SetCurrentMode(Mode mode, bool animate) {
    m_CurrentMode = mode;
    // Info and Train share these panels, so going from one to the other only exchanges the info
    // and train panels.
    const bool notUpgrade = mode != Mode::Upgrade;
    for (const auto* panel : {&m_LeftBackPanel, &m_RightBackPanel, &m_NavigationPanel, &m_UnlockPanel})
        Slide(*panel, notUpgrade, animate);
    for (const auto* panel : {&m_LeftInfoPanel, &m_RightInfoPanel}) Slide(*panel, mode == Mode::Info, animate);
    for (const auto* panel : {&m_LeftTrainPanel, &m_RightTrainPanel}) Slide(*panel, mode == Mode::Train, animate);
    // Every mode change puts these away, even the one into Upgrade, where the showcase's events
    // bring them in later.
    for (const auto* panel : {&m_UnlockTopPanel, &m_UnlockBottomPanel}) Slide(*panel, false, animate);
    SetHUDForCurrentMode();
}

void CanvasScreenVehicle::SetHUDForCurrentMode() {
    if (m_CurrentMode == Mode::Upgrade) {
        SetHUDBackPanelModeOverride(BackPanelMode::Hidden);
        SetHUDLeftPanelModeOverride(LeftPanelMode::Back);
        SetHUDRightPanelModeOverride(RightPanelMode::Hidden);
        SetHUDResourcesPanelModeOverride(ResourcesPanelMode::None);
    } else {
        // Leaving Upgrade has to withdraw all four overrides, or the HUD would keep the reveal's
        // reduced look.
        SetHUDBackPanelModeOverride(std::nullopt);
        SetHUDLeftPanelModeOverride(std::nullopt);
        SetHUDRightPanelModeOverride(std::nullopt);
        SetHUDResourcesPanelModeOverride(std::nullopt);
    }
    // Only Train has a header of its own; Info and Upgrade both show the car's name and tags.
    if (m_CurrentMode == Mode::Train) {
        SetHUDHeaderOverride(m_TrainHUDHeader.Text());
        SetHUDDescriptionOverride(m_TrainHUDDesc.Text());
    } else if (const MetaCar* car = CurrentCar()) {
        SetHUDHeaderOverride(MetaViewTexts::Display(car->displayName));
        SetHUDDescriptionOverride(MetaViewTexts::Display(car->FullTagText()));
    } else {
        SetHUDHeaderOverride(std::nullopt);
        SetHUDDescriptionOverride(std::nullopt);
    }
}

void CanvasScreenVehicle::OnScreenDidShow() {
    CanvasScreen::OnScreenDidShow();
    // The removal in OnScreenWillHide names the same type, property and method, so the two calls
    // have to be changed together.
    Meta::AddTypePropertyListener(typeid(MetaCar), MetaCar::unlockedProperty,
                                  MetaAction(this, &CanvasScreenVehicle::OnCarUnlockChanged));
    if (!m_InUnlockOnlySequence) return;
    for (const auto& view : m_CarViews)
        if (auto* showcase = dynamic_cast<MetaCarLazyView*>(view.Get())) {
            // Only the first showcase is started here, and its handle is kept for
            // ShowUnlockSequence to await. An unlock by the button starts every showcase through
            // InvokeReveals.
            m_UnlockOnlyRoutine = showcase->InvokeSequence();
            break;
        }
}

void CanvasScreenVehicle::OnScreenWillHide() {
    CanvasScreen::OnScreenWillHide();
    Meta::RemTypePropertyListener(typeid(MetaCar), MetaCar::unlockedProperty,
                                  MetaAction(this, &CanvasScreenVehicle::OnCarUnlockChanged));
}

void CanvasScreenVehicle::OnScreenDidHide() {
    CanvasScreen::OnScreenDidHide();
    m_CurrentCarIndex = -1;
    for (const auto& view : m_CarViews)
        if (VL::MetaSystem::MetaView* v = view.Get()) v->SetObject(nullptr);
    // The flag lasts for one show, so the next one opens in Info unless the flag is set again.
    m_InUnlockOnlySequence = false;
}

void CanvasScreenVehicle::OnCarUnlockChanged(VL::MetaSystem::MetaObject&, const std::string&) {
    // The unlock of another car can shift the current car's place in the sorted list, so the index
    // is looked up again after the rebuild. Mode and HUD stay as they are.
    PrepareCarsToSwitch();
    SetCurrentCar(CurrentCar());
}

void CanvasScreenVehicle::Step(int delta) {
    // The buttons are hidden while the car is not among the list; with no list there is
    // nowhere to step to.
    const auto count = static_cast<int32_t>(m_CarsToSwitch.size());
    if (m_CurrentMode == Mode::Upgrade || count == 0 || m_CurrentCarIndex < 0) return;
    // The count is added because % keeps the sign of a negative left side. With 3 cars, a left
    // step from index 0 gives (3 + 0 - 1) % 3 = 2, the last car, and a right step from 2 gives (3
    // + 2 + 1) % 3 = 0.
    SetCurrentCar(m_CarsToSwitch[static_cast<std::size_t>((count + m_CurrentCarIndex + delta) % count)].Get());
    SetHUDForCurrentMode();
}

void CanvasScreenVehicle::OnLeftClick() { Step(-1); }

void CanvasScreenVehicle::OnRightClick() { Step(1); }

void CanvasScreenVehicle::OnTrainClick() { SetCurrentMode(Mode::Train, true); }

void CanvasScreenVehicle::OnUnlockClick() {
    MetaCar* car = CurrentCar();
    if (!car || !car->Unlock()) return;
    SetCurrentMode(Mode::Upgrade, true);
    if (auto* rotator = m_CarRotator.Get()) rotator->ResetRotation(true);
    InvokeReveals();
}

Engine::RoutineHandle CanvasScreenVehicle::InvokeReveals() {
    Engine::RoutineHandle first;
    for (const auto& view : m_CarViews)
        if (auto* showcase = dynamic_cast<MetaCarLazyView*>(view.Get())) {
            Engine::RoutineHandle started = showcase->InvokeSequence();
            // The state is null as long as `first` refers to no live routine, so a showcase that
            // started nothing is passed over for the next one.
            if (!first.State().lock()) first = started;
        }
    return first;
}

void CanvasScreenVehicle::OnInfoClick() {
    if (MetaCar* car = CurrentCar()) IMetaViewWindows::Current().OpenCarInfoWindow(*car);
}

void CanvasScreenVehicle::OnCarUnlockShowTopUI() {
    if (m_CurrentMode == Mode::Upgrade) Slide(m_UnlockTopPanel, true, true);
}

void CanvasScreenVehicle::OnCarUnlockShowBottomUI() {
    if (m_CurrentMode == Mode::Upgrade) Slide(m_UnlockBottomPanel, true, true);
}

// Info is the mode the back step leads to, so there is nothing to undo in it. In the unlock-only
// sequence the step is withheld and the page stays in Upgrade.
bool CanvasScreenVehicle::ScreenCanGoBack() { return !m_InUnlockOnlySequence && m_CurrentMode != Mode::Info; }

void CanvasScreenVehicle::ScreenGoBack() { SetCurrentMode(Mode::Info, true); }

Engine::Routine CanvasScreenVehicle::ShowUnlockSequence(Engine::Handle<MetaCar> car) {
    if (!CanvasScreenManager::Initialized()) co_return;
    CanvasScreenManager* manager = CanvasScreenManager::Instance();
    // The flag is set before the switch, since a switch without a fade reaches the screen's
    // will-show within the call; a refused switch puts it back.
    CanvasScreenVehicle* target = manager->GetScreen<CanvasScreenVehicle>();
    if (!target) co_return;
    const Engine::Handle<CanvasScreenVehicle> handle(target);
    // The earlier value is kept rather than assumed false, since the flag may already be set when
    // a switch is refused.
    const bool before = target->m_InUnlockOnlySequence;
    target->m_InUnlockOnlySequence = true;
    if (!manager->SwitchScreen<CanvasScreenVehicle>(car, true)) {
        if (CanvasScreenVehicle* screen = handle.Get()) screen->m_InUnlockOnlySequence = before;
        co_return;
    }
    // A destroyed screen ends the wait too; its state could never become Shown and the routine
    // would wait forever.
    Engine::WaitUntil shown([handle] { return !handle || handle->state() == State::Shown; });
    co_await shown;
    if (!handle) co_return;
    // Copied while the screen is known to exist, so the waits below no longer need it. Did-show
    // must have stored the routine by the time the state reads Shown.
    const Engine::RoutineHandle reveal = handle->m_UnlockOnlyRoutine;
    co_await Engine::NextFrame();
    co_await reveal;
}
