#include "framework/scene_system/SceneSwitcher.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"
#include "framework/scene_system/SceneInterfaces.h"
#include "framework/utils/ObjectPool.h"
#include "framework/utils/PooledObject.h"

namespace VL::SceneSystem {

namespace {

const std::string Prefix = "SceneLoader: ";

// Every component of every active object of the loaded scenes, in the engine's order,
// disabled components included.
std::vector<Engine::Handle<Engine::Component>> ActiveComponents() {
    std::vector<Engine::Handle<Engine::Component>> out;
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) {
        runtime->ForEachComponent(
            [&](Engine::Component* c) {
                if (c->GetGameObject()->ActiveInHierarchy()) out.emplace_back(c);
            },
            true);
    }
    return out;
}

void ReportFailure(Engine::Component* c, const char* operation, const char* what) {
    Engine::Log::Error(Prefix + Engine::TypeNameOf(*c) + "." + operation + " failed: " + what, c->GetGameObject());
}

// Calls `call` on each participant of interface I; one that throws is logged and skipped.
// Returns whether any call answered true (for the element questions).
template <class I>
bool ForEachParticipant(const char* operation, const std::function<bool(I&)>& call) {
    bool any = false;
    for (auto& handle : ActiveComponents()) {
        Engine::Component* c = handle.Get();
        if (!c) continue;
        I* participant = dynamic_cast<I*>(c);
        if (!participant) continue;
        try {
            if (call(*participant)) any = true;
        } catch (const std::exception& e) {
            ReportFailure(c, operation, e.what());
        } catch (...) {
            ReportFailure(c, operation, "unknown exception");
        }
    }
    return any;
}

void NotifyUnloading() {
    ForEachParticipant<ISceneUnloadingHandler>("OnSceneUnloading", [](ISceneUnloadingHandler& h) {
        h.OnSceneUnloading();
        return false;
    });
    // The object pools give up their idle objects before every switch as well; a pool that
    // is itself an unloading handler has just been told above.
    ForEachParticipant<Utils::ObjectPool>("OnSceneUnloading", [](Utils::ObjectPool& pool) {
        if (!dynamic_cast<ISceneUnloadingHandler*>(&pool)) pool.OnSceneUnloading();
        return false;
    });
}

bool AnyUnloading() {
    return ForEachParticipant<ISceneUnloadingElement>("IsUnloading",
                                                      [](ISceneUnloadingElement& e) { return e.IsUnloading(); });
}

bool AnyLoading() {
    return ForEachParticipant<ISceneLoadingElement>("IsLoading", [](ISceneLoadingElement& e) { return e.IsLoading(); });
}

void NotifyLoaded() {
    ForEachParticipant<ISceneLoadedHandler>("OnSceneLoaded", [](ISceneLoadedHandler& h) {
        h.OnSceneLoaded();
        return false;
    });
}

// Runs one of the loader's own hooks; a hook that throws is logged, so that the pass can end.
void Guarded(const char* hook, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Engine::Log::Error(Prefix + hook + " failed: " + e.what());
    } catch (...) {
        Engine::Log::Error(Prefix + hook + " failed: unknown exception");
    }
}

bool InBuildList(const std::string& sceneName) { return Engine::SceneManager::BuildIndexOf(sceneName) >= 0; }

void ReportUnknownScene(const std::string& sceneName) { Engine::Log::Error("Could not load scene " + sceneName); }

}  // namespace

void SceneSwitcher::SwitchTo(ISceneSwitchHost& host, const std::string& sceneName, int32_t priority,
                             std::any context) {
    if (!InBuildList(sceneName)) {
        ReportUnknownScene(sceneName);
        return;
    }
    if (priority == m_targetPriority) {
        Engine::Log::Warning(Prefix + "SwitchTo invoked with same priorities!");
    } else if (priority < m_targetPriority) {
        return;
    }
    m_targetPriority = priority;
    m_targetScene = sceneName;
    m_targetContext = std::move(context);
    ++m_requestSerial;
    if (!m_loading) StartPass(host, false);
}

void SceneSwitcher::StartInitialPass(ISceneSwitchHost& host) {
    m_targetPriority = NoPriority;
    StartPass(host, true);
}

void SceneSwitcher::StartPass(ISceneSwitchHost& host, bool initialLoad) {
    host.PassOwner().StartRoutine(HandleSwitchScene(&host, initialLoad));
}

void SceneSwitcher::ClearTarget() {
    m_targetPriority = NoPriority;
    m_targetContext.reset();
    m_targetScene.clear();
}

// `host` is the component that owns this routine, so it lives as long as the routine runs.
Engine::Routine SceneSwitcher::HandleSwitchScene(ISceneSwitchHost* host, bool initialLoad) {
    Guarded("BeginLoading", [host] { host->RaiseBeginLoading(); });
    m_loading = true;
    Guarded("OnShowLoading", [host] { host->ShowLoading(); });
    try {
        co_await RunSwitches(initialLoad);
    } catch (const std::exception& e) {
        Engine::Log::Error(Prefix + "switch failed: " + e.what());
    } catch (...) {
        Engine::Log::Error(Prefix + "switch failed: unknown exception");
    }
    co_await RunAfterLoad(host);
    Guarded("OnHideLoading", [host] { host->HideLoading(); });
    m_loading = false;
    Guarded("EndLoading", [host] { host->RaiseEndLoading(); });
}

Engine::Routine SceneSwitcher::RunSwitches(bool initialLoad) {
    co_await Engine::WaitForEndOfFrame();
    bool loaded = initialLoad;
    while (loaded || SwitchPending()) {
        if (!loaded) {
            NotifyUnloading();
            co_await Engine::WaitForEndOfFrame();
            while (AnyUnloading()) co_await Engine::WaitForEndOfFrame();
            co_await LoadTarget(&loaded);
        }
        if (loaded) {
            loaded = false;
            while (AnyLoading()) co_await Engine::WaitForEndOfFrame();
            NotifyLoaded();
            co_await Engine::WaitForEndOfFrame();
        }
    }
}

// Loads the pending request's scene and hands its context over. A request that arrives while
// the scene loads stays pending for the next round of the pass instead of being wiped by
// this load; a scene that cannot be loaded drops its request.
Engine::Routine SceneSwitcher::LoadTarget(bool* loaded) {
    const uint64_t serial = m_requestSerial;
    const std::string scene = m_targetScene;
    std::any context = m_targetContext;
    std::shared_ptr<Engine::AsyncOperation> operation;
    if (InBuildList(scene)) operation = Engine::SceneManager::LoadSceneAsync(scene, Engine::LoadSceneMode::Single);
    if (!operation) {
        ReportUnknownScene(scene);
        if (serial == m_requestSerial) ClearTarget();
        co_return;
    }
    Engine::Log::Info(Prefix + "loading scene '" + scene + "'");
    while (!operation->IsDone()) co_await Engine::NextFrame();
    m_context = std::move(context);
    if (serial == m_requestSerial) ClearTarget();
    *loaded = true;
    co_await Engine::WaitForEndOfFrame();
}

Engine::Routine SceneSwitcher::RunAfterLoad(ISceneSwitchHost* host) {
    Engine::Routine afterLoad;
    Guarded("OnAfterLoad", [&] { afterLoad = host->AfterLoad(); });
    if (!afterLoad.Valid()) co_return;
    try {
        co_await std::move(afterLoad);
    } catch (const std::exception& e) {
        Engine::Log::Error(Prefix + "OnAfterLoad failed: " + e.what());
    } catch (...) {
        Engine::Log::Error(Prefix + "OnAfterLoad failed: unknown exception");
    }
}

}  // namespace VL::SceneSystem
