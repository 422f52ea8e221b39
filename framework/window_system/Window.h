#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "framework/utils/IInputCancelHandler.h"

namespace VL::WindowSystem {

class WindowManager;

// The base of every pop-up window. The WindowManager creates a window from its template when it
// is requested, drives it through its states and destroys it once it has closed; a window is
// never reopened. A window returns a value to its opener's close callback: none (an empty
// std::any) means dismissed, which is what the close buttons, CloseWindow() and the back key
// give; a tap on the fade and CloseAllWindows give GetCancelContext().
//
// Life cycle: Closed -> (BeforeOpen while WindowBeforeOpen runs, with the canvas disabled) ->
// Opening: OnWindowOpening, then WindowOpeningAnim when animated -> Opened: OnWindowOpened, the
// manager's WindowOpened event, onOpened -> on a close request Closing: OnWindowClosing, then
// WindowClosingAnim when animated -> Closed: OnWindowClosed, the object is destroyed (at the end
// of the frame), onClosed(window, value), the manager's WindowClosed event.
//
// The base's OnWindowOpening registers the window as a back-key handler and its OnWindowClosed
// removes it: a subclass that overrides OnWindowOpening without calling the base never takes the
// back key; one that overrides OnWindowClosed calls the base. A subclass that overrides the
// virtual CloseWindow(returnValue, animate) adds `using Window::CloseWindow;` to keep the short
// forms. Windows are copied from templates, so subclasses stay copy-constructible.
class Window : public Engine::Component, public Utils::IInputCancelHandler {
public:
    enum class State : int32_t { Closed = 0, BeforeOpen = 1, Opening = 2, Opened = 3, Closing = 4 };
    using ClosedCallback = std::function<void(Window*, const std::any&)>;
    using OpenedCallback = std::function<void(Window*)>;

    // Ask the window manager to close this window with no value or `returnValue`, animated or
    // not ("Instant"). Only an opened window closes; other requests are refused with the
    // manager's error.
    void CloseWindow() { CloseWindow(std::any(), true); }
    void CloseWindow(std::any returnValue) { CloseWindow(std::move(returnValue), true); }
    void CloseWindowInstant() { CloseWindow(std::any(), false); }
    void CloseWindowInstant(std::any returnValue) { CloseWindow(std::move(returnValue), false); }
    virtual void CloseWindow(std::any returnValue, bool animate);

    // The value used when the window is dismissed by a tap on the fade or by CloseAllWindows;
    // none in the base.
    virtual std::any GetCancelContext() { return {}; }
    // A tap on the fade while this is the top window: closes it, animated, with
    // GetCancelContext() when allowCloseOnFade and the window is opened; a tap while it still
    // opens or already closes is ignored, without an error.
    virtual void OnFadeClicked();
    // The back key: closes the window, animated, with no value, and takes the key, also when the
    // close is refused because the window is not opened.
    bool OnCancel() override;

    // Makes the window's canvas override the sorting of its parents and lets every set close
    // button close the window. Runs on the window's first frame, after OnWindowOpening. A
    // subclass that overrides it calls the base.
    void Start() override;

    // The context given to OpenWindow (none when it was opened without one).
    const std::any& context() const { return m_context; }
    State state() const { return m_state; }
    const ClosedCallback& onClosed() const { return m_onClosed; }
    const OpenedCallback& onOpened() const { return m_onOpened; }
    // The fade is shown dimmed beneath this window (default true).
    bool allowFade() const { return m_AllowFade; }
    // A tap on the fade closes this window (default true).
    bool allowCloseOnFade() const { return m_AllowCloseOnFade; }
    // The window's own canvas, looked up on first use; null when it has none.
    Engine::Canvas* canvas() const;

    // Set-up of a template.
    void SetAllowFade(bool allow) { m_AllowFade = allow; }
    void SetAllowCloseOnFade(bool allow) { m_AllowCloseOnFade = allow; }
    // Buttons that close the window; null entries are skipped.
    void SetCloseButtons(const std::vector<Engine::Button*>& buttons);

protected:
    Window() = default;
    Window(const Window&) = default;

    // Hooks of the life cycle (see the class comment).
    virtual void OnWindowClosing() {}
    virtual void OnWindowClosed();
    virtual void OnWindowOpening();
    virtual void OnWindowOpened() {}
    // A routine run with the window active and its canvas disabled, before it opens; none here.
    virtual Engine::Routine WindowBeforeOpen() { return {}; }
    // The opening and closing animations, run only when the open or close is animated; none here.
    virtual Engine::Routine WindowOpeningAnim() { return {}; }
    virtual Engine::Routine WindowClosingAnim() { return {}; }

private:
    friend class WindowManager;

    bool m_AllowFade = true;
    bool m_AllowCloseOnFade = true;
    std::vector<Engine::Handle<Engine::Button>> m_CloseButtons;
    std::any m_context;
    State m_state = State::Closed;
    ClosedCallback m_onClosed;
    OpenedCallback m_onOpened;
    mutable Engine::Handle<Engine::Canvas> m_Canvas;

    // Kept by the manager: the routine that opens the window, and the close callbacks of callers
    // that asked for this window while it was closing.
    Engine::RoutineHandle m_showRoutine;
    std::vector<ClosedCallback> m_lateClosedCallbacks;
};

}  // namespace VL::WindowSystem
