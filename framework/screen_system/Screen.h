#pragma once
#include <any>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "framework/screen_system/ContextCast.h"

namespace VL::ScreenSystem {

class ScreenManagerBase;

// The base of every full-screen page. The screen manager creates each screen once, inactive,
// from its template, and keeps it for the life of its scene; showing and hiding change only the
// screen object's active flag, its canvas and its state. The manager alone writes the state;
// it writes the context on each switch, and a screen may replace its own context with the object
// it has moved on to (so that coming back to it through the stack shows that object) or clear it.
//
// Hooks run in this order while a screen is shown: activation, ScreenBeforeShow (the routine
// runs with the screen's canvas disabled), OnScreenWillShow, the show animations, then
// OnScreenDidShow; while it is hidden: OnScreenWillHide, the hide animations, OnScreenDidHide,
// deactivation. The animations run only for animated switches. A screen may drop its own
// context once it has used it (ClearContext), so that its next showing without one does not
// read it again.
class Screen : public Engine::Component {
public:
    enum class State : int32_t { Hidden = 0, BeforeShow = 1, Showing = 2, Shown = 3, Hiding = 4 };

    // The context the screen was last shown with; none when it was shown without one and once it
    // has been taken off the navigation stack.
    const std::any& context() const { return m_context; }
    // The context as a T (see ContextAs): the record, or the engine object; null when missing or
    // of another type.
    template <class T>
    auto GetContext() const {
        return ContextAs<T>(m_context);
    }
    State state() const { return m_state; }

    // Once, after the manager has created all its screens.
    virtual void OnInitialize() {}
    // Once, when the manager finalises (its scene ends).
    virtual void OnFinalize() {}
    // At the start of hiding.
    virtual void OnScreenWillHide() {}
    // At the end of hiding, before the screen's object is deactivated.
    virtual void OnScreenDidHide() {}
    // When showing starts, after the before-show routine.
    virtual void OnScreenWillShow() {}
    // At the end of showing.
    virtual void OnScreenDidShow() {}
    // A routine to run before showing, with the screen active and its canvas disabled; none by
    // default.
    virtual Engine::Routine ScreenBeforeShow() { return {}; }
    // The screen's own show animation; none by default. Runs after the manager's.
    virtual Engine::Routine ScreenShowAnim() { return {}; }
    // The screen's own hide animation; none by default. Runs before the manager's.
    virtual Engine::Routine ScreenHideAnim() { return {}; }
    // True when the screen has an inner back step of its own, which GoBack then takes.
    virtual bool ScreenCanGoBack() { return false; }
    // Performs that inner back step.
    virtual void ScreenGoBack() {}

protected:
    Screen() = default;
    Screen(const Screen&) = default;

    void ClearContext() { m_context.reset(); }
    void SetContext(std::any context) { m_context = NormalizedContext(std::move(context)); }

private:
    friend class ScreenManagerBase;

    std::any m_context;
    State m_state = State::Hidden;
};

}  // namespace VL::ScreenSystem
