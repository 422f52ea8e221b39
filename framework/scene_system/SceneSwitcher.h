#pragma once
#include <any>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Routine.h"

namespace Engine {
class Component;
}

namespace VL::SceneSystem {

// What a switch pass needs of the loader that runs it.
class ISceneSwitchHost {
public:
    virtual ~ISceneSwitchHost() = default;
    // The component that owns the pass routine; the pass ends with it.
    virtual Engine::Component& PassOwner() = 0;
    virtual void RaiseBeginLoading() = 0;
    virtual void RaiseEndLoading() = 0;
    virtual void ShowLoading() = 0;
    virtual void HideLoading() = 0;
    // A routine to run to its end after the last load of a pass, or an empty Routine().
    virtual Engine::Routine AfterLoad() = 0;
};

// The state and the switch pass of a scene loader: requests by priority, at most one pass at
// a time, and a pass that keeps switching while requests arrive during it.
class SceneSwitcher {
public:
    static constexpr int32_t NoPriority = std::numeric_limits<int32_t>::min();

    // True from the first step of a pass to its last.
    bool Loading() const { return m_loading; }
    // The context of the request whose scene was loaded last; kept until the next load completes.
    const std::any& Context() const { return m_context; }
    int32_t TargetPriority() const { return m_targetPriority; }
    // The scene of the pending request; empty while nothing is pending.
    const std::string& TargetScene() const { return m_targetScene; }
    const std::any& TargetContext() const { return m_targetContext; }
    bool SwitchPending() const { return !m_targetScene.empty(); }

    // Asks for a switch to `sceneName`. A scene that is not in the build list logs
    // "Could not load scene <name>" and is dropped. Otherwise a lower priority than the pending
    // request's is dropped silently, an equal one logs a warning and replaces it, a higher one
    // replaces it; a pass starts on the host when none runs.
    void SwitchTo(ISceneSwitchHost& host, const std::string& sceneName, int32_t priority, std::any context);

    // Starts the pass that treats the host's current scene as just loaded: its loading
    // elements are waited for and its loaded handlers told, without an unload or a load.
    void StartInitialPass(ISceneSwitchHost& host);

private:
    void StartPass(ISceneSwitchHost& host, bool initialLoad);
    Engine::Routine HandleSwitchScene(ISceneSwitchHost* host, bool initialLoad);
    Engine::Routine RunSwitches(bool initialLoad);
    Engine::Routine LoadTarget(bool* loaded);
    Engine::Routine RunAfterLoad(ISceneSwitchHost* host);
    void ClearTarget();

    bool m_loading = false;
    std::any m_context;
    int32_t m_targetPriority = NoPriority;
    std::string m_targetScene;
    std::any m_targetContext;
    // Counts stored requests, so that a load clears only the request it served.
    uint64_t m_requestSerial = 0;
};

}  // namespace VL::SceneSystem
