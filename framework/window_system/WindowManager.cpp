/*
 * Opens and closes pop-up windows, keeping them in a list whose last entry is the top one.
 * OpenWindow copies a template, lists the copy and starts ShowWindowRoutine, which moves it
 * through its states to Opened; CloseWindow and CloseAllWindows lead through StartHide to
 * HideWindowRoutine, which unlists and destroys it. The window's state decides whether a close
 * request is accepted. Both routines can be suspended, so they look their window up again through
 * its handle afterwards, and both call RefreshSortingOrder to place the single fade among the
 * windows' canvases.
 */
#include "framework/window_system/WindowManager.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "framework/screen_system/ContextCast.h"

namespace VL::WindowSystem {

namespace {

std::string ObjectName(const Window& window) { return window.GetGameObject()->Name(); }

}  // namespace

Engine::Routine WindowManager::OnInitialize() {
    m_FadeObject = GetGameObject()->GetComponentInChildren<WindowManagerFade>(false);
    // The fade is optional: each later use checks the handle, and windows work without one.
    if (WindowManagerFade* fade = m_FadeObject.Get()) fade->OnClick().Add(this, &WindowManager::OnFadeClick);
    return {};
}

void WindowManager::SetWindowTemplates(const std::vector<Window*>& templates) {
    m_WindowTemplates.assign(templates.begin(), templates.end());
}

const Window* WindowManager::FindTemplate(const std::type_info& windowType) const {
    // The match is on the exact dynamic type: a template of a derived class is not found when its
    // base is asked for.
    for (const auto& handle : m_WindowTemplates)
        if (const Window* candidate = handle.Get(); candidate && typeid(*candidate) == windowType) return candidate;
    return nullptr;
}

Window* WindowManager::GetOpenWindow(const std::type_info& windowType) const {
    for (const auto& handle : m_OpenWindows)
        if (Window* window = handle.Get(); window && typeid(*window) == windowType) return window;
    return nullptr;
}

Window* WindowManager::GetTopWindow() const { return m_OpenWindows.empty() ? nullptr : m_OpenWindows.back().Get(); }

bool WindowManager::IsListed(const Window* window) const {
    return std::find(m_OpenWindows.begin(), m_OpenWindows.end(), window) != m_OpenWindows.end();
}

void WindowManager::Unlist(const Window* window) {
    auto at = std::find(m_OpenWindows.begin(), m_OpenWindows.end(), window);
    if (at != m_OpenWindows.end()) m_OpenWindows.erase(at);
    // A window destroyed by someone else has left its list entry behind; it goes here too.
    std::erase_if(m_OpenWindows, [](const Engine::Handle<Window>& h) { return !h; });
}

Window* WindowManager::OpenWindow(const std::type_info& windowType, std::any context,
                                  Window::ClosedCallback onClosedCallback, Window::OpenedCallback onOpenedCallback,
                                  bool animate) {
    const std::string typeName = Engine::TypeNameOf(windowType);
    // A window stays listed while it closes, so it is found here too. The new context and opened
    // callback are not used in this case.
    if (Window* open = GetOpenWindow(windowType)) {
        Engine::Log::Warning("Window of type '" + typeName + " already open.", GetGameObject());
        // The window that closes cannot serve this caller; its close callback still hears back,
        // with no value, rather than never.
        if (open->m_state == Window::State::Closing && onClosedCallback)
            open->m_lateClosedCallbacks.push_back(std::move(onClosedCallback));
        return open;
    }
    const Window* windowTemplate = FindTemplate(windowType);
    if (!windowTemplate) {
        Engine::Log::Error("Window of type '" + typeName + " does not exists.", GetGameObject());
        return nullptr;
    }
    Window* window = Engine::GameObject::Instantiate(windowTemplate, GetTransform());
    if (!window) return nullptr;
    window->m_context = ScreenSystem::NormalizedContext(std::move(context));
    window->m_onClosed = std::move(onClosedCallback);
    window->m_onOpened = std::move(onOpenedCallback);
    // Listed before the routine starts, because the routine sorts the list and counts the new
    // window as its top.
    m_OpenWindows.emplace_back(window);
    const Engine::Handle<Window> handle(window);
    Engine::RoutineHandle show = StartRoutine(ShowWindowRoutine(handle, animate));
    if (Window* stillThere = handle.Get()) stillThere->m_showRoutine = show;
    return window;
}

Engine::Routine WindowManager::ShowWindowRoutine(Engine::Handle<Window> handle, bool animate) {
    Window* window = handle.Get();
    if (!window) co_return;
    if (WindowManagerFade* fade = m_FadeObject.Get()) {
        fade->SetActivity(true);
        fade->SetVisibilty(window->allowFade());
    }
    RefreshSortingOrder(1);
    window->GetGameObject()->SetActive(true);

    if (Engine::Routine before = window->WindowBeforeOpen(); before.Valid()) {
        window->m_state = Window::State::BeforeOpen;
        if (Engine::Canvas* canvas = window->canvas()) canvas->SetEnabled(false);
        co_await std::move(before);
        window = handle.Get();
        // Closed meanwhile (CloseAllWindows), or destroyed by someone else.
        if (!window || window->m_state != Window::State::BeforeOpen) co_return;
        if (Engine::Canvas* canvas = window->canvas()) canvas->SetEnabled(true);
    }

    window->m_state = Window::State::Opening;
    window->OnWindowOpening();
    if (animate) {
        if (Engine::Routine opening = window->WindowOpeningAnim(); opening.Valid()) co_await std::move(opening);
    }
    window = handle.Get();
    // A close during the animation has changed the state; going on would mark a closing window as
    // opened.
    if (!window || window->m_state != Window::State::Opening) co_return;

    window->m_state = Window::State::Opened;
    window->m_showRoutine = {};
    window->OnWindowOpened();
    m_WindowOpened.Invoke(window);
    if (window->m_onOpened) window->m_onOpened(window);
}

bool WindowManager::CloseWindow(Window* window, std::any returnValue, bool animate) {
    if (!window) return false;
    if (window->m_state != Window::State::Opened) {
        Engine::Log::Error("Can't close window '" + ObjectName(*window) + "', window not opened.", window->GetGameObject());
        return false;
    }
    if (!IsListed(window)) {
        Engine::Log::Error("Can't close window '" + ObjectName(*window) + "', not found in open windows.", window->GetGameObject());
        return false;
    }
    StartHide(window, std::move(returnValue), animate);
    return true;
}

void WindowManager::CloseAllWindows(bool animate) {
    // A copy is walked because a hide may remove entries from m_OpenWindows during the loop.
    const std::vector<Engine::Handle<Window>> listed = m_OpenWindows;
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
        Window* window = it->Get();
        if (!window) continue;
        const Window::State state = window->m_state;
        // CloseWindow accepts only opened windows, so one still opening has its routine stopped
        // and goes straight to StartHide. The stopped routine can no longer switch the canvas back
        // on, which is why it is done here.
        if (state == Window::State::BeforeOpen || state == Window::State::Opening) {
            StopRoutine(window->m_showRoutine);
            window->m_showRoutine = {};
            if (Engine::Canvas* canvas = window->canvas()) canvas->SetEnabled(true);
            if (IsListed(window)) StartHide(window, window->GetCancelContext(), animate);
            continue;
        }
        CloseWindow(window, window->GetCancelContext(), animate);
    }
}

void WindowManager::StartHide(Window* window, std::any returnValue, bool animate) {
    StartRoutine(HideWindowRoutine(Engine::Handle<Window>(window), ScreenSystem::NormalizedContext(std::move(returnValue)),
                                   animate));
}

Engine::Routine WindowManager::HideWindowRoutine(Engine::Handle<Window> handle, std::any returnValue, bool animate) {
    Window* window = handle.Get();
    if (!window) co_return;
    // Set first, so that a second close request is refused and the search for an opened window
    // below passes this one over.
    window->m_state = Window::State::Closing;
    window->OnWindowClosing();
    // With this window on top, 2 puts the fade beneath the window under it, ready to back that one
    // while this closes above.
    RefreshSortingOrder(2);
    if (WindowManagerFade* fade = m_FadeObject.Get()) {
        Window* opened = nullptr;
        for (auto it = m_OpenWindows.rbegin(); it != m_OpenWindows.rend() && !opened; ++it)
            if (Window* candidate = it->Get(); candidate && candidate->m_state == Window::State::Opened) opened = candidate;
        fade->SetVisibilty(opened && opened->allowFade());
        fade->SetActivity(opened != nullptr);
    }
    if (animate) {
        if (Engine::Routine closing = window->WindowClosingAnim(); closing.Valid()) co_await std::move(closing);
        window = handle.Get();
        if (!window) {
            // The window was destroyed during its animation, and its callbacks went with it; the
            // call with null only clears the dead entries.
            Unlist(nullptr);
            RefreshSortingOrder(1);
            co_return;
        }
    }

    window->m_state = Window::State::Closed;
    window->OnWindowClosed();
    // Unlisting comes before the callbacks, so one of them may open a window of the same type.
    // Destruction waits for the end of the frame, which keeps the pointer usable below.
    Unlist(window);
    Engine::Object::Destroy(window->GetGameObject());
    RefreshSortingOrder(1);
    if (window->m_onClosed) window->m_onClosed(window, returnValue);
    const std::vector<Window::ClosedCallback> late = std::move(window->m_lateClosedCallbacks);
    window->m_lateClosedCallbacks.clear();
    for (const auto& callback : late) callback(window, std::any());
    m_WindowClosed.Invoke(window);
}

// Positions count up from the bottom, and the fade takes the one below the top fadeFromTop
// windows, which shift up by one. With three windows, 1 gives windows 0, 1, 3 and fade 2; 2 gives
// windows 0, 2, 3 and fade 1. The count is capped at the list size, so a lone window gets 1 and
// the fade 0 in both cases.
void WindowManager::RefreshSortingOrder(int fadeFromTop) {
    const std::size_t n = m_OpenWindows.size();
    if (n == 0) return;
    const std::size_t k = std::min(static_cast<std::size_t>(fadeFromTop), n);
    for (std::size_t i = 0; i < n; ++i) {
        Window* window = m_OpenWindows[i].Get();
        if (window) SetSortingPosition(window->canvas(), i < n - k ? i : i + 1);
    }
    if (WindowManagerFade* fade = m_FadeObject.Get()) SetSortingPosition(fade->GetCanvas(), n - k);
}

void WindowManager::SetSortingPosition(Engine::Canvas* canvas, std::size_t position) const {
    if (!canvas) return;
    canvas->SetSortingOrder(m_WindowSortingOrder + static_cast<int32_t>(position) * m_WindowSortingOrderOffset);
}

void WindowManager::OnFadeClick() {
    // Listeners run before the top window is looked up, so the tap goes to whichever window is on
    // top after them.
    m_FadeClicked.Invoke();
    if (Window* top = GetTopWindow()) top->OnFadeClicked();
}

}  // namespace VL::WindowSystem
