/*
 * Provides recording screens, a recording HUD and a concrete manager, along with the fixture that
 * builds them, so that tests can read the course of a switch from one ordered trace. BuildABC
 * makes templates of three screens, and Build gives them to a manager that wakes as Build returns
 * and creates the real screens from them. Screens, HUD and manager hold plain pointers to a
 * recorder, which has to outlive them. Animations are coroutines that wait in real time, and a
 * length of zero means none.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/screen_system/ScreenManager.h"
#include "support/Recorder.h"
#include "../utils/ManagerTestSupport.h"

namespace ScreenTests {

using VL::ScreenSystem::Screen;
using VL::ScreenSystem::ScreenHUD;
using VL::ScreenSystem::ScreenStackEntry;

// A screen that records its hooks as "<label>:<hook>" and can be given animations (seconds of
// real time), a before-show step and an inner back step.
class RecordingScreen : public Screen {
public:
    // Label and recorder are set on the template and carry over to the screen the manager makes
    // from it.
    std::string label;
    TestSupport::Recorder* trace = nullptr;
    float animSeconds = 0.0f;
    bool beforeShow = false;
    bool canGoBack = false;
    int innerBackSteps = 0;

    void OnInitialize() override { Add("Initialize"); }
    void OnFinalize() override { Add("Finalize"); }
    void OnScreenWillHide() override { Add("WillHide"); }
    void OnScreenDidHide() override { Add("DidHide"); }
    void OnScreenWillShow() override { Add("WillShow"); }
    void OnScreenDidShow() override { Add("DidShow"); }
    // Not a coroutine itself: it returns either an empty routine, which leaves no entry, or the
    // one made by Wait.
    Engine::Routine ScreenBeforeShow() override {
        if (!beforeShow) return {};
        return Wait("BeforeShow");
    }
    Engine::Routine ScreenShowAnim() override { return Anim("ShowAnim"); }
    Engine::Routine ScreenHideAnim() override { return Anim("HideAnim"); }
    bool ScreenCanGoBack() override { return canGoBack; }
    void ScreenGoBack() override { ++innerBackSteps; }

    bool CanvasEnabled() const {
        auto* canvas = GetComponent<Engine::Canvas>();
        return canvas && canvas->Enabled();
    }
    std::string ContextText() const {
        const std::string* text = GetContext<std::string>();
        return text ? *text : "-";
    }

private:
    void Add(const std::string& hook) {
        if (trace) trace->Add(label + ":" + hook);
    }
    Engine::Routine Anim(const std::string& hook) {
        if (animSeconds <= 0.0f) return {};
        return Wait(hook);
    }
    // Takes the string by value because a coroutine keeps its parameters in its frame; a reference
    // to the caller's string could dangle by the time the body runs or resumes.
    Engine::Routine Wait(std::string hook) {
        Add(hook + (CanvasEnabled() ? "" : "(canvas off)"));
        // ScreenBeforeShow can get here with no animation time, so it falls back to 0.05 s; Anim
        // comes here with a positive time.
        co_await Engine::WaitForSecondsRealtime(animSeconds > 0.0f ? animSeconds : 0.05f);
    }
};

// Separate classes, because the manager looks its screens up by exact class.
class ScreenA : public RecordingScreen {};
class ScreenB : public RecordingScreen {};
class ScreenC : public RecordingScreen {};
// Never given a template.
class ScreenMissing : public RecordingScreen {};

// Records which screen it was told of.
class RecordingHUD : public ScreenHUD {
public:
    TestSupport::Recorder* trace = nullptr;
    void OnScreenChanged(Screen* screen) override {
        auto* recording = dynamic_cast<RecordingScreen*>(screen);
        if (trace) trace->Add("HUD:" + (recording ? recording->label : std::string("none")));
    }
};

// The concrete manager of the tests; its hooks record as "M:<hook>(from,to)".
class TestScreens : public VL::ScreenSystem::ScreenManager<TestScreens> {
public:
    TestSupport::Recorder* trace = nullptr;
    float animSeconds = 0.0f;
    // Chooses the first screen. If it is unset or switches nowhere, the manager shows the first of
    // its screens.
    std::function<void(TestScreens&)> showFirst;

protected:
    Engine::Routine ScreenHideAnim(Screen* from, Screen* to) override { return Anim("HideAnim", from, to); }
    Engine::Routine ScreenShowAnim(Screen* from, Screen* to) override { return Anim("ShowAnim", from, to); }
    void OnShowFirstScreen() override {
        if (showFirst) showFirst(*this);
    }
    void OnScreenSwitched(Screen* from, Screen* to) override { Add("Switched", from, to); }

private:
    static std::string Label(Screen* s) {
        auto* r = dynamic_cast<RecordingScreen*>(s);
        return r ? r->label : "none";
    }
    void Add(const std::string& hook, Screen* from, Screen* to) {
        if (trace) trace->Add("M:" + hook + "(" + Label(from) + "," + Label(to) + ")");
    }
    Engine::Routine Anim(std::string hook, Screen* from, Screen* to) {
        if (animSeconds <= 0.0f) return {};
        return Wait(std::move(hook), from, to);
    }
    Engine::Routine Wait(std::string hook, Screen* from, Screen* to) {
        Add(hook, from, to);
        co_await Engine::WaitForSecondsRealtime(animSeconds);
    }
};

// Builds the manager of a test from templates of the screens A, B and C (each with a canvas).
class ScreenManagerTest : public TestSupport::ManagerTest {
protected:
    // Makes a template rather than a live screen, so tests change the created screens through Get,
    // not through this pointer.
    template <class S>
    static S* ScreenTemplate(const std::string& label, TestSupport::Recorder& trace) {
        Engine::GameObject* object = Engine::GameObject::CreateTemplate(label);
        object->AddComponent<Engine::RectTransform>();
        object->AddComponent<Engine::Canvas>();
        auto* screen = object->AddComponent<S>();
        screen->label = label;
        screen->trace = &trace;
        return screen;
    }

    // Creates the manager with the given templates; `configure` runs before it wakes.
    TestScreens* Build(std::vector<Screen*> templates, std::function<void(TestScreens&)> configure = {}) {
        // Holds activation back until the function returns, so the manager wakes with its trace,
        // its templates and the changes made by configure in place. Without it the manager could
        // wake inside AddComponent, before it had any templates.
        Engine::DeferActivation defer;
        manager = Engine::GameObject::Create("Screens")->AddComponent<TestScreens>();
        managerHandle = manager;
        manager->trace = &trace;
        manager->SetScreenTemplates(templates);
        if (configure) configure(*manager);
        return manager;
    }
    TestScreens* BuildABC(std::function<void(TestScreens&)> configure = {}) {
        return Build({ScreenTemplate<ScreenA>("A", trace), ScreenTemplate<ScreenB>("B", trace),
                      ScreenTemplate<ScreenC>("C", trace)},
                     std::move(configure));
    }

    template <class S>
    S* Get() const {
        // The cast alone would let a base class such as RecordingScreen match the first screen;
        // the typeid test demands the exact class. The result is null if there is none.
        for (const auto& handle : manager->Screens())
            if (auto* s = dynamic_cast<S*>(handle.Get()); s && typeid(*s) == typeid(S)) return s;
        return nullptr;
    }
    // The labels of the stack, bottom first.
    std::vector<std::string> StackLabels() const {
        std::vector<std::string> labels;
        // The cast is not checked: every screen on the stack has to be a RecordingScreen.
        for (const auto& handle : manager->Stack()) labels.push_back(dynamic_cast<RecordingScreen*>(handle.Get())->label);
        return labels;
    }
    // The labels of the screens whose objects are active.
    std::vector<std::string> ActiveLabels() const {
        std::vector<std::string> labels;
        for (const auto& handle : manager->Screens())
            if (handle->GetGameObject()->ActiveSelf()) labels.push_back(dynamic_cast<RecordingScreen*>(handle.Get())->label);
        return labels;
    }
    std::string CurrentLabel() const {
        auto* current = dynamic_cast<RecordingScreen*>(manager->Current());
        return current ? current->label : "none";
    }
    // Lets running switches finish.
    void Settle() { StepSeconds(1.0f); }

    // The screens record into `trace`, which goes before the runtime: the manager goes first.
    void TearDown() override {
        // The handle gives null if the test has already destroyed the manager, as the looped cases
        // do; the raw pointer would not tell.
        if (TestScreens* live = managerHandle.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        ManagerTest::TearDown();
    }

    TestSupport::Recorder trace;
    TestScreens* manager = nullptr;
    Engine::Handle<TestScreens> managerHandle;
};

}  // namespace ScreenTests
