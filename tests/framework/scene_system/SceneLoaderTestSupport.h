#pragma once
#include <any>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "framework/scene_system/SceneLoader.h"
#include "framework/utils/Singleton.h"
#include "support/EngineTest.h"
#include "support/Recorder.h"

namespace SceneLoaderTests {

inline TestSupport::Recorder* g_trace = nullptr;

inline void Trace(const std::string& entry) {
    if (g_trace) g_trace->Add(entry);
}

// A loader whose display hooks only leave a trace.
class TestLoader : public VL::SceneSystem::SceneLoader<TestLoader> {
public:
    std::function<Engine::Routine()> afterLoad;

protected:
    void OnShowLoading() override { Trace("show"); }
    void OnHideLoading() override { Trace("hide"); }
    Engine::Routine OnAfterLoad() override { return afterLoad ? afterLoad() : Engine::Routine(); }
};

// Takes part in every step of a switch and traces it as "<label>:<step>".
class Probe : public Engine::Component,
              public VL::SceneSystem::ISceneUnloadingHandler,
              public VL::SceneSystem::ISceneUnloadingElement,
              public VL::SceneSystem::ISceneLoadingElement,
              public VL::SceneSystem::ISceneLoadedHandler {
public:
    std::string label;
    int busyUnloadingFrames = 0;
    int busyLoadingFrames = 0;
    // The step whose call throws ("OnSceneUnloading", "IsUnloading", "IsLoading", "OnSceneLoaded").
    std::string throwIn;
    std::function<void()> onLoaded;
    std::function<void()> onUnloadingAsked;

    void OnSceneUnloading() override {
        Trace(label + ":unloading");
        Fail("OnSceneUnloading");
    }
    bool IsUnloading() override {
        Trace(label + ":isUnloading");
        if (onUnloadingAsked) onUnloadingAsked();
        Fail("IsUnloading");
        return busyUnloadingFrames-- > 0;
    }
    bool IsLoading() override {
        Trace(label + ":isLoading");
        Fail("IsLoading");
        return busyLoadingFrames-- > 0;
    }
    void OnSceneLoaded() override {
        Trace(label + ":loaded");
        Fail("OnSceneLoaded");
        if (onLoaded) onLoaded();
    }

private:
    void Fail(const char* step) {
        if (throwIn == step) throw std::runtime_error("boom");
    }
};

// Scenes "Home" (with the loader), "A" and "B", each with a probe labelled after the scene;
// `setUp[name]` adds to a scene while it is built.
class SceneLoaderTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        VL::Utils::Singleton<>::ResetForTests();
        g_trace = &trace;
        Engine::SceneManager::SetBuildList({Entry("Home"), Entry("A"), Entry("B")});
    }
    void TearDown() override {
        g_trace = nullptr;
        VL::Utils::Singleton<>::ResetForTests();
    }

    Engine::SceneBuildEntry Entry(const std::string& name) {
        return {name, [this, name](Engine::Scene&) {
                    Probe* probe = Engine::GameObject::Create(name + " probe")->AddComponent<Probe>();
                    probe->label = name;
                    if (name == "Home") Engine::GameObject::Create("Loader")->AddComponent<TestLoader>();
                    if (auto it = setUp.find(name); it != setUp.end()) it->second(probe);
                }};
    }

    // Loads Home and lets its initial pass end.
    void StartHome() {
        Engine::SceneManager::LoadSceneAsync("Home");
        Step();
        RunPass();
    }

    // Steps until the loader is idle (at most maxFrames frames).
    void RunPass(int maxFrames = 60) {
        for (int i = 0; i < maxFrames && Loader()->loading(); ++i) Step();
    }

    TestLoader* Loader() { return TestLoader::EarlyInstance(); }
    std::string ActiveScene() { return Engine::SceneManager::GetActiveScene()->Name(); }
    int Count(const std::string& entry) {
        int n = 0;
        for (auto& e : trace.Entries()) n += e == entry ? 1 : 0;
        return n;
    }
    // The position of the first `entry` in the trace, or -1.
    int IndexOf(const std::string& entry) {
        const auto& entries = trace.Entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == entry) return static_cast<int>(i);
        return -1;
    }

    TestSupport::Recorder trace;
    std::map<std::string, std::function<void(Probe*)>> setUp;
};

}  // namespace SceneLoaderTests
