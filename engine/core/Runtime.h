#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/QuitSignals.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Engine {

class Component;
class GameObject;

// The points of a frame at which engine services (input, tweens, animators, interface
// layout, drawing) plug in. The whole frame order is written once, in Runtime::Step.
enum class FrameStage { Input, Physics, Tweens, Animators, Audio, LateTweens, Layout, Draw };

// A per-runtime service, created on first use through Runtime::GetService and destroyed,
// in reverse order of creation, after the runtime has torn its scenes down (so components
// may still reach services from OnDisable and OnDestroy).
class RuntimeService {
public:
    virtual ~RuntimeService() = default;
};

namespace Detail {
// A fresh slot number for a service type, counted from 0 across the process.
std::size_t NextServiceSlot();
// The slot of service type S: the same number for every runtime, given on first use, so a
// lookup is one index into the runtime's table in place of a walk comparing type names.
template <class S>
std::size_t ServiceSlot() {
    static const std::size_t slot = NextServiceSlot();
    return slot;
}
}  // namespace Detail

// Collects the game objects whose components were attached while activation was deferred,
// and wakes them (Awake, OnEnable, start queued) when the outermost scope ends. Scene builds
// and Instantiate use it, so that configured values are in place before Awake runs.
class DeferActivation {
public:
    DeferActivation();
    ~DeferActivation();
    DeferActivation(const DeferActivation&) = delete;
    DeferActivation& operator=(const DeferActivation&) = delete;
};

// The engine: objects, scenes, the frame loop, routines and time. One runtime is current at
// a time (the program's, or a test's); the static facades (Time, SceneManager, Object::Destroy)
// act on it.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();

    // Runs one frame whose real duration was realDelta seconds.
    void Step(float realDelta);
    void StepFrames(int frames, float realDelta);
    // Steps frames of realDelta until at least seconds of real time have passed.
    void StepSeconds(float seconds, float realDelta);

    TimeState& GetTime() { return m_time; }

    int AddFrameHook(FrameStage stage, std::function<void()> hook);
    void RemoveFrameHook(int id);

    template <class S>
    S& GetService();
    // The service if it was created; never creates one.
    template <class S>
    S* FindService() const;

    // Application notifications to every component of the loaded scenes.
    void SetFocus(bool hasFocus);
    void SetPaused(bool paused);
    // Sends OnApplicationQuit to every component, then tears down every scene (OnDisable,
    // OnDestroy). Runs once.
    void Quit();
    bool HasQuit() const { return m_quit; }
    // Asks the program's loop to end after the current frame. A non-zero `exitStatus` says the
    // game cannot go on (damaged data, say): the program then ends with it, the first one
    // given winning, so a refusal is never reported as success.
    void RequestQuit(int exitStatus = 0) {
        m_quitRequested = true;
        if (m_exitStatus == 0) m_exitStatus = exitStatus;
    }
    int ExitStatus() const { return m_exitStatus; }
    // True once the game asked to quit or the process received a quit signal (QuitSignals).
    bool QuitRequested() const { return m_quitRequested || QuitSignals::Received() != 0; }

    // Every component of the loaded scenes: scenes in load order, roots in order, depth first,
    // components in order. Inactive objects and disabled components only when asked.
    void ForEachComponent(const std::function<void(Component*)>& visit, bool includeInactive) const;
    // The components of ForEachComponent's walk of class T, in its order. Nothing runs during
    // the walk, so it reads the tree in place.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Scenes, as SceneManager presents them.
    Scene* ActiveScene() const { return m_activeScene.Get(); }
    std::vector<Scene*> LoadedScenes() const;
    Scene* PersistentScene();

    // The routines started and not yet swept out (an ended one goes at the next step pass).
    std::size_t RoutineCount() const { return m_routines.size(); }
    // A routine now waits for the end of the frame (the end-of-frame pass is skipped without).
    void NoteEndOfFrameWait() { m_endOfFrameWaits = true; }

private:
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    friend class DeferActivation;

    struct FrameHook {
        int id;
        FrameStage stage;
        std::function<void()> hook;
    };
    struct PendingSceneOp {
        enum class Kind { Load, Unload } kind;
        int buildIndex = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        Handle<Scene> scene;
        std::shared_ptr<AsyncOperation> operation;
    };
    struct DelayedDestroy {
        HandleBase target;
        double due;
    };
    struct UpdateList {
        std::vector<Component*> items;
        std::size_t holes = 0;
    };

    void RunHooks(FrameStage stage);
    // Appends the components ForEachComponent would visit, in its order, calling nothing.
    void CollectComponents(std::vector<Component*>& out, bool includeInactive) const;
    void RunStarts();
    void RunUpdateList(UpdateList& list, bool late);
    void CompactUpdateList(UpdateList& list, bool late);
    void ResumeRoutines(bool endOfFrame);
    void FlushDestroys();
    void ProcessSceneOps();

    // Lifecycle plumbing used by GameObject and Component.
    void ComponentBecameActive(Component* c);
    void ComponentBecameInactive(Component* c);
    void AddToFrameLists(Component* c);
    void RemoveFromFrameLists(Component* c);
    void QueueStart(Component* c);
    void ActivateTree(GameObject* root);
    void DeactivateTree(GameObject* root, bool stopRoutines);
    void DestroyGameObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void DestroySceneNow(Scene* scene);
    void QueueDestroy(Object* object);
    void ScheduleDestroy(Object* object, float delaySeconds);
    RoutineHandle StartRoutineOn(Component* owner, Routine routine, std::function<bool(const std::any&)> yieldObserver);
    void StopRoutinesOf(Component* owner);
    Scene* CreateScene(const std::string& name, int buildIndex);
    Scene* TargetSceneForNewObjects();
    Scene* TemplateScene();
    void Teardown();

    template <class F>
    void SafeCall(Component* c, const char* hook, F&& f);
    void ReportHookError(Component* c, const char* hook, const char* what);

    static Runtime* s_current;
    Runtime* m_previous = nullptr;

    TimeState m_time;
    std::vector<FrameHook> m_hooks;
    int m_nextHookId = 1;
    // The services in order of creation (slot, service), destroyed from the back; and each
    // created service by its type's slot (null where none was created).
    std::vector<std::pair<std::size_t, std::unique_ptr<RuntimeService>>> m_services;
    std::vector<RuntimeService*> m_serviceBySlot;

    std::vector<Scene*> m_scenes;  // loaded scenes in load order (owning)
    Handle<Scene> m_activeScene;
    Handle<Scene> m_persistentScene;
    Handle<Scene> m_buildingScene;
    Scene* m_templateScene = nullptr;
    std::vector<SceneBuildEntry> m_buildList;
    std::vector<PendingSceneOp> m_sceneOps;
    Event<Scene*, LoadSceneMode> m_sceneLoaded;
    Event<Scene*> m_sceneUnloaded;
    Event<Scene*, Scene*> m_activeSceneChanged;

    UpdateList m_update;
    UpdateList m_late;
    std::vector<Handle<Component>> m_startQueue;
    // The walk of FindObjectsOfType, kept between calls (it calls nothing, so it cannot nest).
    mutable std::vector<Component*> m_foundScratch;
    // Every routine started and not yet swept out, in start order.
    std::vector<RoutineSlot> m_routines;
    bool m_endOfFrameWaits = false;
    // Runs one step of the routine in slot i in frame `frame` (every suspension happens inside
    // it, so the wait it sets up counts from that frame); frees its frames once it has ended.
    void ResumeRoutine(std::size_t i, int64_t frame);
    // Drops every routine (teardown).
    void ClearRoutines();
    std::vector<HandleBase> m_destroyQueue;
    std::vector<DelayedDestroy> m_delayedDestroys;

    int m_deferDepth = 0;
    std::vector<Handle<GameObject>> m_deferred;

    bool m_quit = false;
    bool m_quitRequested = false;
    int m_exitStatus = 0;
    bool m_tearingDown = false;
};

template <class S>
S* Runtime::FindService() const {
    const std::size_t slot = Detail::ServiceSlot<S>();
    return slot < m_serviceBySlot.size() ? static_cast<S*>(m_serviceBySlot[slot]) : nullptr;
}

template <class S>
S& Runtime::GetService() {
    if (S* existing = FindService<S>()) return *existing;
    auto created = std::make_unique<S>();
    S& ref = *created;
    const std::size_t slot = Detail::ServiceSlot<S>();
    if (slot >= m_serviceBySlot.size()) m_serviceBySlot.resize(slot + 1, nullptr);
    m_serviceBySlot[slot] = created.get();
    m_services.emplace_back(slot, std::move(created));
    return ref;
}

template <class F>
inline void Runtime::SafeCall(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ReportHookError(c, hook, e.what());
    } catch (...) {
        ReportHookError(c, hook, "unknown exception");
    }
}


template <class T>
std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) const {
    m_foundScratch.clear();
    CollectComponents(m_foundScratch, includeInactive);
    std::vector<T*> out;
    for (Component* c : m_foundScratch)
        if (auto* t = CachedCast<T>(c)) out.push_back(t);
    return out;
}

}  // namespace Engine
