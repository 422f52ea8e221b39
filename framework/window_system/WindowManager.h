#pragma once
#include <any>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/utils/Singleton.h"
#include "framework/window_system/Window.h"
#include "framework/window_system/WindowManagerFade.h"

namespace VL::WindowSystem {

// Opens pop-up windows over whatever the current scene shows. A persistent manager
// (Singleton<WindowManager>) that holds one template per window class, creates a window from
// its template as its own child on request, keeps the open windows in order (oldest first, the
// last is the top window) and stacks their canvases by sorting order: position p from the bottom
// gets WindowSortingOrder + p * WindowSortingOrderOffset (100 + 10 p by default). The fade takes
// the position just beneath the top window, and while a window closes, the position beneath
// the window under it. A tap on the fade raises FadeClicked and goes to the top window.
//
// Set-up: the manager's object is the root canvas of the windows (a RectTransform with a
// Canvas), so that the windows' and the fade's own canvases nest in it, override its sorting and
// keep the scale their animations give them (a root canvas has its scale driven). It carries the
// fade as a child (WindowManagerFade::Create) when the manager wakes, so build it in its scene,
// under an Engine::DeferActivation scope, or inactive:
//
//     Engine::GameObject* object = Engine::RectTransform::Create("WindowManager")->GetGameObject();
//     object->AddComponent<Engine::Canvas>();
//     auto* manager = object->AddComponent<WindowManager>();
//     WindowManagerFade::Create(object->GetTransform());
//     manager->SetWindowTemplates({questionTemplate, rewardTemplate});
//
// A template is a Window component on an object made with Engine::GameObject::CreateTemplate,
// looked up by its exact class (a subclass does not match). A template object left inactive
// wakes its window only when the window is activated, after its context and callbacks are set.
//
// A window stays in the open list from its request until its closing has finished, whatever its
// state; windows are destroyed when they have closed and never reused. Show and hide routines
// of different windows may run side by side.
class WindowManager : public Utils::Singleton<WindowManager> {
public:
    // Opens a window of exactly `windowType` and returns it; its first steps (up to the opening
    // animation) run before this returns. When a window of that class is already listed, this
    // warns and returns that window without using the arguments, except that a caller asking
    // while it closes has `onClosedCallback` called, with no value, once it has closed (after
    // its own callback). Without a template of that class: an error and null.
    Window* OpenWindow(const std::type_info& windowType, std::any context = {},
                       Window::ClosedCallback onClosedCallback = {}, Window::OpenedCallback onOpenedCallback = {},
                       bool animate = true);
    // The typed form; null when the window is not a T.
    template <class T>
    T* OpenWindow(std::any context = {}, Window::ClosedCallback onClosedCallback = {},
                  Window::OpenedCallback onOpenedCallback = {}, bool animate = true) {
        return dynamic_cast<T*>(
            OpenWindow(typeid(T), std::move(context), std::move(onClosedCallback), std::move(onOpenedCallback), animate));
    }

    // Starts closing an opened, listed window; its first steps run before this returns. A window
    // in any other state, or not listed, is refused with an error, untouched, and false.
    bool CloseWindow(Window* window, std::any returnValue, bool animate);
    // Closes every listed window from the top down with its GetCancelContext(). A window still
    // opening is closed too: its opening stops where it stands (onOpened is not called) and it
    // closes at once as an opened one would. A window already closing is refused with the
    // close error and goes on closing.
    void CloseAllWindows(bool animate);

    // The first listed window of exactly that class, or null.
    Window* GetOpenWindow(const std::type_info& windowType) const;
    template <class T>
    T* GetOpenWindow() const {
        return dynamic_cast<T*>(GetOpenWindow(typeid(T)));
    }
    // The last listed window, or null.
    Window* GetTopWindow() const;
    int32_t OpenWindowCount() const { return static_cast<int32_t>(m_OpenWindows.size()); }
    // The listed windows, oldest first.
    const std::vector<Engine::Handle<Window>>& OpenWindows() const { return m_OpenWindows; }

    // Raised when a window has opened (before its onOpened) and when it has closed (after its
    // onClosed); FadeClicked on every tap on the fade, before the top window hears of it.
    Engine::Event<Window*>& WindowOpened() { return m_WindowOpened; }
    Engine::Event<Window*>& WindowClosed() { return m_WindowClosed; }
    Engine::Event<>& FadeClicked() { return m_FadeClicked; }

    // The fade found among the children when the manager initialised, or null.
    WindowManagerFade* Fade() const { return m_FadeObject.Get(); }

    // Set-up.
    int32_t WindowSortingOrder() const { return m_WindowSortingOrder; }
    void SetWindowSortingOrder(int32_t order) { m_WindowSortingOrder = order; }
    int32_t WindowSortingOrderOffset() const { return m_WindowSortingOrderOffset; }
    void SetWindowSortingOrderOffset(int32_t offset) { m_WindowSortingOrderOffset = offset; }
    void SetWindowTemplates(const std::vector<Window*>& templates);

protected:
    Engine::Routine OnInitialize() override;

private:
    const Window* FindTemplate(const std::type_info& windowType) const;
    bool IsListed(const Window* window) const;
    void Unlist(const Window* window);
    void StartHide(Window* window, std::any returnValue, bool animate);
    Engine::Routine ShowWindowRoutine(Engine::Handle<Window> window, bool animate);
    Engine::Routine HideWindowRoutine(Engine::Handle<Window> window, std::any returnValue, bool animate);
    // Assigns the sorting orders with the fade `fadeFromTop` positions from the top (1 or 2).
    void RefreshSortingOrder(int fadeFromTop);
    void SetSortingPosition(Engine::Canvas* canvas, std::size_t position) const;
    void OnFadeClick();

    int32_t m_WindowSortingOrder = 100;
    int32_t m_WindowSortingOrderOffset = 10;
    std::vector<Engine::Handle<Window>> m_WindowTemplates;
    Engine::Event<Window*> m_WindowOpened;
    Engine::Event<Window*> m_WindowClosed;
    Engine::Event<> m_FadeClicked;
    std::vector<Engine::Handle<Window>> m_OpenWindows;
    Engine::Handle<WindowManagerFade> m_FadeObject;
};

}  // namespace VL::WindowSystem
