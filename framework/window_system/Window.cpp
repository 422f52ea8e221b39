#include "framework/window_system/Window.h"

#include "engine/core/GameObject.h"
#include "framework/utils/InputManager.h"
#include "framework/window_system/WindowManager.h"

namespace VL::WindowSystem {

void Window::CloseWindow(std::any returnValue, bool animate) {
    WindowManager::Instance()->CloseWindow(this, std::move(returnValue), animate);
}

void Window::OnFadeClicked() {
    // A tap while the window still opens or already closes asks nothing of it: the tap is let
    // go, where a close asked for in code is refused with the manager's error.
    if (m_AllowCloseOnFade && m_state == State::Opened) CloseWindow(GetCancelContext(), true);
}

bool Window::OnCancel() {
    CloseWindow(std::any(), true);
    return true;
}

void Window::Start() {
    if (Engine::Canvas* own = canvas()) own->SetOverrideSorting(true);
    const Engine::Handle<Window> self(this);
    for (const auto& handle : m_CloseButtons) {
        if (Engine::Button* button = handle.Get()) {
            button->OnClick().Add([self] {
                if (Window* window = self.Get()) window->CloseWindow();
            });
        }
    }
}

Engine::Canvas* Window::canvas() const {
    if (!m_Canvas) m_Canvas = GetComponent<Engine::Canvas>();
    return m_Canvas.Get();
}

void Window::SetCloseButtons(const std::vector<Engine::Button*>& buttons) {
    m_CloseButtons.assign(buttons.begin(), buttons.end());
}

void Window::OnWindowClosed() { Utils::InputManager::RemCancelHandler(this); }

void Window::OnWindowOpening() { Utils::InputManager::AddCancelHandler(this); }

}  // namespace VL::WindowSystem
