#pragma once
#include <any>
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "framework/scene_system/SceneInterfaces.h"
#include "framework/scene_system/SceneSwitcher.h"
#include "framework/utils/Singleton.h"

namespace VL::SceneSystem {

// The framework's scene switcher, a persistent manager: class GameLoader : public
// SceneLoader<GameLoader>. It replaces the current scene by another on request, behind a
// loading display that the concrete loader supplies, and tells the components of the scenes
// through the four interfaces of SceneInterfaces.h.
//
// A switch pass, a routine resumed once per frame (each wait lasts to the end of the frame):
// raise BeginLoading, set loading, OnShowLoading, wait; then, while a request is pending:
// tell the unloading handlers (and the object pools), wait; wait while an unloading element is
// busy; load the requested scene in single mode and wait for it; hand its context over, wait;
// wait while a loading element is busy; tell the loaded handlers, wait. Then run OnAfterLoad's
// routine, call OnHideLoading, clear loading and raise EndLoading. A request made by a loaded
// handler, or at any time before the pass's last decision, is served by the same pass.
//
// When initialised the loader runs an initial pass that treats its own scene as just loaded.
template <class T>
class SceneLoader : public Utils::Singleton<T>, private ISceneSwitchHost {
public:
    // True from the first step of a switch pass to its last.
    bool loading() const { return m_switcher.Loading(); }
    // The context of the request whose scene was loaded last (empty for none); kept until
    // the next load completes.
    const std::any& context() const { return m_switcher.Context(); }
    // The context when it holds a C, else null.
    template <class C>
    const C* ContextAs() const {
        return std::any_cast<C>(&m_switcher.Context());
    }
    // The pending request: its priority (SceneSwitcher::NoPriority while nothing is pending),
    // its scene (empty while nothing is pending) and its context.
    int32_t targetPriority() const { return m_switcher.TargetPriority(); }
    const std::string& targetScene() const { return m_switcher.TargetScene(); }
    const std::any& targetContext() const { return m_switcher.TargetContext(); }
    bool switchPending() const { return m_switcher.SwitchPending(); }
    // The name of the engine's active scene; empty when there is none.
    std::string CurrentScene() const {
        Engine::Scene* active = Engine::SceneManager::GetActiveScene();
        return active ? active->Name() : std::string();
    }

    // Raised at the start and at the end of every switch pass of this loader class.
    static Engine::Event<>& BeginLoading() { return s_BeginLoading; }
    static Engine::Event<>& EndLoading() { return s_EndLoading; }

    // Asks for a switch to `sceneName`, handing `context` (empty for none) to the new scene.
    // Lower priorities than the pending request's are dropped, an equal one replaces it with
    // the warning "SceneLoader: SwitchTo invoked with same priorities!", a higher one replaces
    // it. A scene that is not in the build list logs "Could not load scene <name>" and is dropped.
    void SwitchTo(const std::string& sceneName, int32_t priority, std::any context = {}) {
        m_switcher.SwitchTo(*this, sceneName, priority, std::move(context));
    }

protected:
    SceneLoader() = default;
    SceneLoader(const SceneLoader& other) : Utils::Singleton<T>(other), ISceneSwitchHost() {}

    // Called at the start of every pass: the concrete loader shows its display here.
    virtual void OnShowLoading() {}
    // Called at the end of every pass: the concrete loader hides its display here.
    virtual void OnHideLoading() {}
    // A routine the pass runs to its end after its last load and before hiding; none here.
    virtual Engine::Routine OnAfterLoad() { return {}; }

    void OnAfterInitialize() override {
        Utils::Singleton<T>::OnAfterInitialize();
        m_switcher.StartInitialPass(*this);
    }

private:
    Engine::Component& PassOwner() override { return *this; }
    void RaiseBeginLoading() override { s_BeginLoading.Invoke(); }
    void RaiseEndLoading() override { s_EndLoading.Invoke(); }
    void ShowLoading() override { OnShowLoading(); }
    void HideLoading() override { OnHideLoading(); }
    Engine::Routine AfterLoad() override { return OnAfterLoad(); }

    SceneSwitcher m_switcher;
    static inline Engine::Event<> s_BeginLoading;
    static inline Engine::Event<> s_EndLoading;
};

}  // namespace VL::SceneSystem
