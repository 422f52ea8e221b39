#pragma once
#include <any>
#include <functional>
#include <memory>

#include "framework/window_system/WindowManager.h"

// The pause window of the battle, as the match director opens it: it only needs to know whether
// one is open and to open one. The battle interface supplies the window class.
class IPauseWindow {
public:
    virtual ~IPauseWindow() = default;
    virtual bool IsOpen() const = 0;
    // Opens the window with no context, animated. onClosed (may be empty) runs once, after the
    // window has closed, whatever value it returned.
    virtual void Open(std::function<void()> onClosed) = 0;
};

// The pause window as a window of class W of the window manager. Without an initialised window
// manager no window is open and none opens.
template <class W>
class WindowManagerPauseWindow : public IPauseWindow {
public:
    bool IsOpen() const override { return Manager() && Manager()->template GetOpenWindow<W>() != nullptr; }
    void Open(std::function<void()> onClosed) override {
        VL::WindowSystem::WindowManager* manager = Manager();
        if (!manager) return;
        VL::WindowSystem::Window::ClosedCallback closed;
        if (onClosed)
            closed = [onClosed = std::move(onClosed)](VL::WindowSystem::Window*, const std::any&) { onClosed(); };
        manager->template OpenWindow<W>(std::any(), std::move(closed), {}, true);
    }

private:
    static VL::WindowSystem::WindowManager* Manager() {
        return VL::WindowSystem::WindowManager::Initialized() ? VL::WindowSystem::WindowManager::Instance() : nullptr;
    }
};
