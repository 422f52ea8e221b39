#pragma once
#include <any>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/window_system/WindowManager.h"
#include "framework/window_system/WindowScreen.h"
#include "support/Recorder.h"
#include "../utils/ManagerTestSupport.h"

namespace WindowTests {

using VL::WindowSystem::Window;
using VL::WindowSystem::WindowManager;
using VL::WindowSystem::WindowManagerFade;
using State = Window::State;

// The text of a value returned to a close callback: "null" for none.
inline std::string ValueText(const std::any& value) {
    if (!value.has_value()) return "null";
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    return "?";
}

// A window that records its hooks as "<label>:<hook>" and can take time (seconds of real time)
// before it opens, while it opens and while it closes.
class RecordingWindow : public Window {
public:
    using Window::CloseWindow;

    std::string label;
    TestSupport::Recorder* trace = nullptr;
    float beforeOpenSeconds = 0.0f;
    float openSeconds = 0.0f;
    float closeSeconds = 0.0f;
    std::any cancelContext;
    bool recordStart = false;

    std::any GetCancelContext() override { return cancelContext; }
    void Start() override {
        Window::Start();
        if (recordStart) Add("Start");
    }

protected:
    void OnWindowClosing() override { Add("Closing"); }
    void OnWindowClosed() override {
        Window::OnWindowClosed();
        Add("Closed");
    }
    void OnWindowOpening() override {
        Window::OnWindowOpening();
        Add("Opening");
    }
    void OnWindowOpened() override { Add("Opened"); }
    Engine::Routine WindowBeforeOpen() override {
        if (beforeOpenSeconds <= 0.0f) return {};
        return Wait("BeforeOpen", beforeOpenSeconds);
    }
    Engine::Routine WindowOpeningAnim() override {
        if (openSeconds <= 0.0f) return {};
        return Wait("OpeningAnim", openSeconds);
    }
    Engine::Routine WindowClosingAnim() override {
        if (closeSeconds <= 0.0f) return {};
        return Wait("ClosingAnim", closeSeconds);
    }

private:
    void Add(const std::string& hook) {
        if (trace) trace->Add(label + ":" + hook);
    }
    Engine::Routine Wait(std::string hook, float seconds) {
        const Engine::Canvas* own = canvas();
        Add(hook + (own && !own->Enabled() ? "(canvas off)" : ""));
        co_await Engine::WaitForSecondsRealtime(seconds);
    }
};

class WindowA : public RecordingWindow {};
class WindowB : public RecordingWindow {};
class WindowC : public RecordingWindow {};
// Its template has no canvas.
class WindowPlain : public RecordingWindow {};
// Never given a template.
class WindowMissing : public RecordingWindow {};

// The game's animated window base, as a concrete window.
class ScalingWindow : public WindowScreen {};

class WindowManagerTest : public TestSupport::ManagerTest {
protected:
    template <class W>
    W* Template(const std::string& label, bool withCanvas = true) {
        Engine::GameObject* object = Engine::GameObject::CreateTemplate(label);
        object->AddComponent<Engine::RectTransform>();
        if (withCanvas) object->AddComponent<Engine::Canvas>();
        W* window = object->AddComponent<W>();
        if constexpr (std::is_base_of_v<RecordingWindow, W>) {
            window->label = label;
            window->trace = &trace;
        }
        return window;
    }

    // The manager with a fade (unless told otherwise) and templates of A, B, C, Plain and Scaling.
    WindowManager* Build(bool withFade = true) {
        Engine::DeferActivation defer;
        // The root canvas of the windows, whose own canvases nest in it.
        Engine::GameObject* object = Engine::RectTransform::Create("WindowManager")->GetGameObject();
        object->AddComponent<Engine::Canvas>();
        manager = object->AddComponent<WindowManager>();
        managerHandle = manager;
        if (withFade) fade = WindowManagerFade::Create(object->GetTransform());
        templateA = Template<WindowA>("A");
        templateB = Template<WindowB>("B");
        templateC = Template<WindowC>("C");
        manager->SetWindowTemplates({templateA, templateB, templateC, Template<WindowPlain>("Plain", false),
                                     Template<ScalingWindow>("Scaling")});
        return manager;
    }

    // Opens a window, recording its callbacks as "<label>:cb-closed(<value>)" and "<label>:cb-opened".
    template <class W>
    W* Open(std::any context = {}, bool animate = true, const std::string& tag = "") {
        return manager->OpenWindow<W>(
            std::move(context),
            [this, tag](Window* w, const std::any& value) {
                trace.Add(Label(w) + tag + ":cb-closed(" + ValueText(value) + ")");
            },
            [this, tag](Window* w) { trace.Add(Label(w) + tag + ":cb-opened"); }, animate);
    }

    // Records the manager's events as "event-opened:<label>" and "event-closed:<label>".
    void RecordEvents() {
        manager->WindowOpened().Add([this](Window* w) { trace.Add("event-opened:" + Label(w)); });
        manager->WindowClosed().Add([this](Window* w) { trace.Add("event-closed:" + Label(w)); });
    }

    static std::string Label(Window* w) {
        auto* recording = dynamic_cast<RecordingWindow*>(w);
        return recording ? recording->label : "?";
    }
    static int32_t Order(const Window* w) { return w->canvas()->SortingOrder(); }
    int32_t FadeOrder() const { return fade->GetCanvas()->SortingOrder(); }

    // The templates record into `trace`, which goes before the runtime: the windows go first.
    void TearDown() override {
        if (WindowManager* live = managerHandle.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        ManagerTest::TearDown();
    }

    TestSupport::Recorder trace;
    WindowManager* manager = nullptr;
    Engine::Handle<WindowManager> managerHandle;
    WindowManagerFade* fade = nullptr;
    WindowA* templateA = nullptr;
    WindowB* templateB = nullptr;
    WindowC* templateC = nullptr;
};

}  // namespace WindowTests
