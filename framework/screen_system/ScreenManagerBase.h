#pragma once
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/screen_system/Screen.h"
#include "framework/screen_system/ScreenHUD.h"

namespace VL::ScreenSystem {

// One entry of a back stack given to a switch: a screen class and the context it keeps there.
struct ScreenStackEntry {
    ScreenStackEntry(const std::type_info& screenType, std::any screenContext = {})
        : type(&screenType), context(std::move(screenContext)) {}
    template <class S>
    static ScreenStackEntry Of(std::any screenContext = {}) {
        return ScreenStackEntry(typeid(S), std::move(screenContext));
    }

    const std::type_info* type;
    std::any context;
};

// A back stack, bottom first.
using ScreenStackList = std::vector<ScreenStackEntry>;

// Everything of the screen manager that does not depend on the concrete manager class; the
// template ScreenManager<T> puts it on a scene manager (see there for the set-up).
//
// The manager shows one screen at a time out of the screens it created, keeps a navigation
// stack whose last entry is the current screen, and drives the HUD. Screens are found by their
// exact class: a subclass does not match.
//
// Switches are serialised: the stack and the contexts change at once, inside the call, but the
// routine that hides the previous screen and shows the next one waits until the switch before
// it has finished. So when a run of switches has ended exactly one screen is shown, and it is
// Current.
class ScreenManagerBase {
public:
    virtual ~ScreenManagerBase() = default;

    // The last entry of the stack; null when the stack is empty.
    Screen* Current() const;
    ScreenHUD* HUD() const { return m_HUD.Get(); }
    // A current screen exists and either it has an inner back step or the stack holds more than
    // one entry.
    bool CanGoBack() const;

    // Makes the screen of exactly `screenType` current with `context`, and returns it. With a
    // `stack` list the whole stack is replaced by it and the screen is pushed on top; otherwise a
    // screen already on the stack is popped back to (the screens above it lose their contexts)
    // and pushed again. Refused with an error and a null result, changing nothing, when the
    // type or any type of the list has no screen, and when the screen is already current. The
    // target is never on the stack twice: an entry of the list for the target itself, and every
    // entry above it, are left out (those screens lose their contexts).
    Screen* SwitchScreen(const std::type_info& screenType, std::any context = {}, bool animate = true,
                         const std::optional<ScreenStackList>& stack = std::nullopt);
    template <class S>
    S* SwitchScreen(std::any context = {}, bool animate = true,
                    const std::optional<ScreenStackList>& stack = std::nullopt) {
        return dynamic_cast<S*>(SwitchScreen(typeid(S), std::move(context), animate, stack));
    }

    // One step back: the current screen's inner back step when it has one (the stack stays and
    // the current screen is returned), else pops the current screen (its context is cleared)
    // and switches to the screen below, which keeps its context and is returned. Null, with
    // nothing done, without a current screen or with nowhere to go.
    Screen* GoBack(bool animate = true);

    // Asks for OnScreenChanged on the HUD in the next late step.
    void RefreshHUD() { m_RefreshHUD = true; }

    // Raised with (from, to) on every switch, between hiding the one and showing the other.
    Engine::Event<Screen*, Screen*>& ScreenSwitched() { return m_ScreenSwitched; }

    // The created screens in template order, and the stack, bottom first.
    const std::vector<Engine::Handle<Screen>>& Screens() const { return m_Screens; }
    const std::vector<Engine::Handle<Screen>>& Stack() const { return m_ScreenStack; }
    // True while a switch routine runs or waits for the one before it.
    bool IsSwitching() const;

    // Set-up, read when the manager initialises. Templates are screen components on template
    // objects (Engine::GameObject::CreateTemplate); each becomes one screen.
    int32_t HUDSortingOrder() const { return m_HUDSortingOrder; }
    void SetHUDSortingOrder(int32_t order) { m_HUDSortingOrder = order; }
    void SetHUDTemplate(ScreenHUD* hudTemplate) { m_HUDTemplate = hudTemplate; }
    int32_t ScreenSortingOrder() const { return m_ScreenSortingOrder; }
    void SetScreenSortingOrder(int32_t order) { m_ScreenSortingOrder = order; }
    void SetScreenTemplates(const std::vector<Screen*>& templates);

protected:
    ScreenManagerBase() = default;
    ScreenManagerBase(const ScreenManagerBase&) = default;

    // The manager's own animation of a switch, run after the hidden screen's own animation and
    // before the shown screen's; none in the base.
    virtual Engine::Routine ScreenHideAnim(Screen* /*from*/, Screen* /*to*/) { return {}; }
    virtual Engine::Routine ScreenShowAnim(Screen* /*from*/, Screen* /*to*/) { return {}; }
    // Where the concrete manager shows its first screen; when it shows none, the first screen
    // is shown, animated, without context.
    virtual void OnShowFirstScreen() {}
    // Called on every switch, before the HUD refresh request and the ScreenSwitched event.
    virtual void OnScreenSwitched(Screen* /*from*/, Screen* /*to*/) {}

    // The steps of the manager's life, called by ScreenManager<T>.
    void CreateScreens();
    void InitializeScreens();
    void FinalizeScreens();
    void LateStep();

private:
    // The manager component: the parent of the screens and the owner of the switch routines.
    virtual Engine::Component& Host() = 0;

    Screen* FindScreen(const std::type_info& screenType) const;
    void LogError(const std::string& message);
    void StartSwitch(Screen* from, Screen* to, bool animate);
    Engine::Routine SwitchScreenRoutine(Engine::Handle<Screen> from, Engine::Handle<Screen> to, bool animate,
                                        Engine::RoutineHandle previous);
    Engine::Routine HideScreenRoutine(Engine::Handle<Screen> from, Engine::Handle<Screen> to, bool animate);
    Engine::Routine ShowScreenRoutine(Engine::Handle<Screen> from, Engine::Handle<Screen> to, bool animate);
    void NotifySwitch(Screen* from, Screen* to);

    int32_t m_HUDSortingOrder = 100;
    Engine::Handle<ScreenHUD> m_HUDTemplate;
    int32_t m_ScreenSortingOrder = 0;
    std::vector<Engine::Handle<Screen>> m_ScreenTemplates;
    Engine::Event<Screen*, Screen*> m_ScreenSwitched;
    bool m_RefreshHUD = false;
    Engine::Handle<ScreenHUD> m_HUD;
    std::vector<Engine::Handle<Screen>> m_Screens;
    std::vector<Engine::Handle<Screen>> m_ScreenStack;
    // The last switch routine started; the next one waits for it.
    Engine::RoutineHandle m_LastSwitch;
};

}  // namespace VL::ScreenSystem
