/*
 * Builds, tracks and frees scenes for the runtime, and walks their components to deliver focus,
 * pause and quit calls. Loads and unloads asked for through the static facade join a queue;
 * ProcessSceneOps later drains it, frees old scenes, fills new ones with activation deferred, then
 * raises the events and completes each operation. Destruction runs from scene to root object to
 * component. Callbacks met on the way may destroy other objects, so the code holds handles and
 * looks them up again before going on.
 */
#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace Engine {

DeferActivation::DeferActivation() {
    if (Runtime* rt = Runtime::Current()) ++rt->m_deferDepth;
}

// Scopes may nest, and just the outermost one activates what was deferred: with two open, the
// inner end takes the depth from 2 to 1 and returns, the outer takes it to 0 and goes on.
DeferActivation::~DeferActivation() {
    Runtime* rt = Runtime::Current();
    if (!rt || --rt->m_deferDepth > 0) return;
    std::vector<Handle<GameObject>> pending;
    // Taking the list out first keeps the loop on a fixed set, even if an activation callback
    // defers more objects.
    pending.swap(rt->m_deferred);
    for (auto& h : pending) {
        GameObject* go = h.Get();
        if (!go || !go->ActiveInHierarchy()) continue;
        // Held by handles because activating one component may add or destroy others on the same
        // object.
        std::vector<Handle<Component>> components;
        for (auto& c : go->m_components) components.emplace_back(c.get());
        // The object's state is read again for each component, since an earlier one may have
        // deactivated it; testing c first avoids touching an object that was freed along with its
        // components.
        for (auto& ch : components)
            if (Component* c = ch.Get(); c && go->ActiveInHierarchy()) rt->ComponentBecameActive(c);
    }
}

Scene* Runtime::CreateScene(const std::string& name, int buildIndex) {
    Scene* scene = new Scene();
    scene->SetName(name);
    scene->m_buildIndex = buildIndex;
    scene->m_loaded = true;
    SceneChanges::Mark();
    // Appending keeps m_scenes in load order, which LoadedScenes, GetSceneAt and the fallback in
    // TargetSceneForNewObjects depend on.
    m_scenes.push_back(scene);
    return scene;
}

std::vector<Scene*> Runtime::LoadedScenes() const {
    std::vector<Scene*> out;
    for (Scene* s : m_scenes)
        if (!s->m_persistent) out.push_back(s);
    return out;
}

// Made on first use. It sits in m_scenes, so component walks reach it, but the persistent flag
// keeps it out of LoadedScenes and so out of what a single-mode load destroys.
Scene* Runtime::PersistentScene() {
    if (Scene* s = m_persistentScene.Get()) return s;
    Scene* s = CreateScene("DontDestroyOnLoad", -1);
    s->m_persistent = true;
    m_persistentScene = s;
    return s;
}

// This scene is never put in m_scenes, so component walks and scene lookups do not see templates,
// and Teardown has to free it separately.
Scene* Runtime::TemplateScene() {
    if (!m_templateScene) {
        m_templateScene = new Scene();
        m_templateScene->SetName("Templates");
        m_templateScene->m_isTemplateScene = true;
    }
    return m_templateScene;
}

// A scene being built comes first, so objects made by its build function land in it even when
// another scene is active, as during an additive load.
Scene* Runtime::TargetSceneForNewObjects() {
    if (Scene* s = m_buildingScene.Get()) return s;
    if (Scene* s = m_activeScene.Get()) return s;
    for (Scene* s : m_scenes)
        if (!s->m_persistent) return s;
    return PersistentScene();
}

namespace {
// Adds an object's components before those of its children. Without includeInactive, an inactive
// object ends the walk for its whole subtree.
void CollectUnder(const GameObject* go, std::vector<Component*>& out, bool includeInactive) {
    if (!includeInactive && !go->ActiveInHierarchy()) return;
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (includeInactive || c->Enabled()) out.push_back(c);
    }
    const Transform* t = go->GetTransform();
    for (std::size_t i = 0; i < t->ChildCount(); ++i) CollectUnder(t->GetChild(i)->GetGameObject(), out, includeInactive);
}
}  // namespace

void Runtime::CollectComponents(std::vector<Component*>& out, bool includeInactive) const {
    for (Scene* s : m_scenes)
        for (GameObject* root : s->m_roots) CollectUnder(root, out, includeInactive);
}

// The filter applies while collecting: a component that an earlier visit disabled is still
// visited, and one that a visit created is not.
void Runtime::ForEachComponent(const std::function<void(Component*)>& visit, bool includeInactive) const {
    // The walk is taken first and held by handles: a visit may destroy what comes later.
    std::vector<Component*> found;
    CollectComponents(found, includeInactive);
    std::vector<Handle<Component>> all(found.begin(), found.end());
    for (auto& h : all)
        if (Component* c = h.Get()) visit(c);
}

void Runtime::SetFocus(bool hasFocus) {
    ForEachComponent([&](Component* c) { SafeCall(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); }); }, false);
}

void Runtime::SetPaused(bool paused) {
    ForEachComponent([&](Component* c) { SafeCall(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); }); }, false);
}

void Runtime::Quit() {
    if (m_quit) return;
    // Set before the callbacks, so a Quit called from OnApplicationQuit returns at once instead of
    // starting a second round.
    m_quit = true;
    ForEachComponent([&](Component* c) { SafeCall(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); }); }, false);
    Teardown();
}

// Frees scenes, then templates, then services, so that services still exist while OnDestroy
// callbacks run. The flag blocks re-entry and also silences the scene-unloaded event.
void Runtime::Teardown() {
    if (m_tearingDown) return;
    m_tearingDown = true;
    while (!m_scenes.empty()) DestroySceneNow(m_scenes.back());
    if (m_templateScene) {
        while (!m_templateScene->m_roots.empty()) DestroyGameObjectNow(m_templateScene->m_roots.back());
        delete m_templateScene;
        m_templateScene = nullptr;
    }
    while (!m_services.empty()) {
        // The service leaves both the slot table and the list before its destructor runs, so a
        // lookup made from the destructor cannot reach a half-destroyed service.
        auto service = std::move(m_services.back().second);
        m_serviceBySlot[m_services.back().first] = nullptr;
        m_services.pop_back();
        service.reset();
    }
    // Cleared last, which also drops whatever the callbacks above have queued.
    ClearRoutines();
    m_startQueue.clear();
    m_destroyQueue.clear();
    m_tearingDown = false;
}

void Runtime::DestroyComponentNow(Component* c) {
    // An object cannot go on without its transform, so destroying the transform destroys the whole
    // object.
    if (c->m_isTransform) {
        DestroyGameObjectNow(c->GetGameObject());
        return;
    }
    Handle<Component> h(c);
    StopRoutinesOf(c);
    ComponentBecameInactive(c);
    // Going inactive may have run code that already destroyed this component; the same check
    // follows OnDestroy.
    if (!h) return;
    if (c->m_awake) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
    if (!h) return;
    RemoveFromFrameLists(c);
    // Stopped a second time because OnDestroy may have started new routines.
    StopRoutinesOf(c);
    c->GetGameObject()->RemoveComponentEntry(c);
}

// Deactivates the whole tree while it is still complete, then calls OnDestroy on parents before
// children, and at last unlinks and deletes the object. A component that never awoke gets no
// OnDestroy.
void Runtime::DestroyGameObjectNow(GameObject* go) {
    Handle<GameObject> h(go);
    if (go->m_activeInHierarchy) DeactivateTree(go, true);
    if (!h) return;
    std::vector<Handle<GameObject>> tree;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        tree.emplace_back(g);
        for (std::size_t i = 0; i < g->GetTransform()->ChildCount(); ++i) collect(g->GetTransform()->GetChild(i)->GetGameObject());
    };
    collect(go);
    for (auto& gh : tree) {
        GameObject* g = gh.Get();
        if (!g) continue;
        std::vector<Handle<Component>> components;
        for (auto& c : g->m_components) components.emplace_back(c.get());
        for (auto& ch : components) {
            Component* c = ch.Get();
            if (!c) continue;
            StopRoutinesOf(c);
            RemoveFromFrameLists(c);
            if (c->m_awake) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    if (!h) return;
    // Unlinking removes the object from its parent's children or its scene's roots. The loops that
    // destroy the last root until none is left rely on this to end.
    go->GetTransform()->DetachFromParentOrScene();
    delete go;
}

void Runtime::DestroySceneNow(Scene* scene) {
    while (!scene->m_roots.empty()) DestroyGameObjectNow(scene->m_roots.back());
    scene->m_loaded = false;
    SceneChanges::Mark();
    std::erase(m_scenes, scene);
    // Listeners get a scene that is already out of m_scenes and marked as not loaded, but whose
    // memory is still valid; it is freed right after.
    if (!m_tearingDown) m_sceneUnloaded.Invoke(scene);
    delete scene;
}

void Runtime::ProcessSceneOps() {
    if (m_sceneOps.empty()) return;
    std::vector<PendingSceneOp> ops;
    // Operations queued by callbacks during this pass go into the emptied list and wait for the
    // next call.
    ops.swap(m_sceneOps);
    for (auto& op : ops) {
        if (op.kind == PendingSceneOp::Kind::Unload) {
            // If the scene has been freed since the request, for example by a second unload of it,
            // nothing is destroyed but the operation still completes.
            if (Scene* s = op.scene.Get()) {
                // Must be read before the scene is destroyed, as the handle no longer matches
                // afterwards.
                bool wasActive = m_activeScene == s;
                DestroySceneNow(s);
                if (wasActive) {
                    auto loaded = LoadedScenes();
                    m_activeScene = loaded.empty() ? nullptr : loaded.front();
                }
            }
        } else {
            // A handle, not the address: a single-mode load frees the previous scene, and the
            // new one may be given the same memory.
            const Handle<Scene> previous = m_activeScene;
            if (op.mode == LoadSceneMode::Single) {
                // LoadedScenes returns a new vector, so destroying scenes may erase from m_scenes
                // while this loop runs.
                for (Scene* s : LoadedScenes()) DestroySceneNow(s);
            }
            const auto& entry = m_buildList[op.buildIndex];
            Scene* scene = CreateScene(entry.name, op.buildIndex);
            // An additive load becomes active just when no scene is.
            if (op.mode == LoadSceneMode::Single || !m_activeScene) m_activeScene = scene;
            {
                // Objects made by the build function become active when this block closes, so
                // their first callbacks can find everything else in the scene.
                DeferActivation defer;
                Handle<Scene> building = m_buildingScene;
                m_buildingScene = scene;
                // A build that throws is logged and the partly filled scene stays loaded; the
                // events and the completion below still follow.
                try {
                    if (entry.build) entry.build(*scene);
                } catch (const std::exception& e) {
                    Log::Error("Building scene '" + entry.name + "' failed: " + e.what());
                }
                m_buildingScene = building;
            }
            // Listeners hear of the new active scene first, then of the load, and the operation
            // completes last.
            if (op.mode == LoadSceneMode::Single && !(previous == scene)) m_activeSceneChanged.Invoke(previous.Get(), scene);
            m_sceneLoaded.Invoke(scene, op.mode);
        }
        if (op.operation) {
            // Set before the event, so a listener that asks IsDone gets true.
            op.operation->m_done = true;
            op.operation->m_completed.Invoke();
        }
    }
}

// ---- SceneManager facade ----

namespace {
// Facade calls need a current runtime and throw without one, unlike the Time functions, which fall
// back to defaults.
Runtime& Rt() {
    Runtime* rt = Runtime::Current();
    if (!rt) throw std::logic_error("SceneManager used without a running engine");
    return *rt;
}
}  // namespace

void SceneManager::SetBuildList(std::vector<SceneBuildEntry> entries) { Rt().m_buildList = std::move(entries); }
int SceneManager::BuildCount() { return static_cast<int>(Rt().m_buildList.size()); }

std::string SceneManager::NameAtBuildIndex(int buildIndex) {
    auto& list = Rt().m_buildList;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return {};
    return list[buildIndex].name;
}

// With duplicate names the lowest index wins, so later entries can be loaded by index alone.
int SceneManager::BuildIndexOf(const std::string& name) {
    auto& list = Rt().m_buildList;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    return LoadSceneAsync(index, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    Runtime& rt = Rt();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(rt.m_buildList.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    Runtime::PendingSceneOp pending;
    pending.kind = Runtime::PendingSceneOp::Kind::Load;
    pending.buildIndex = buildIndex;
    pending.mode = mode;
    pending.operation = op;
    rt.m_sceneOps.push_back(std::move(pending));
    return op;
}

// Returns null without logging for a null, persistent or unloaded scene. The scene stays loaded
// until the queue is processed.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    Runtime& rt = Rt();
    if (!scene || scene->m_persistent || !scene->m_loaded) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    Runtime::PendingSceneOp pending;
    pending.kind = Runtime::PendingSceneOp::Kind::Unload;
    pending.scene = scene;
    pending.operation = op;
    rt.m_sceneOps.push_back(std::move(pending));
    return op;
}

Scene* SceneManager::GetActiveScene() { return Rt().ActiveScene(); }

// Choosing the scene that is already active succeeds but raises no event.
bool SceneManager::SetActiveScene(Scene* scene) {
    Runtime& rt = Rt();
    if (!scene || !scene->m_loaded || scene->m_persistent) return false;
    Scene* previous = rt.m_activeScene.Get();
    rt.m_activeScene = scene;
    if (previous != scene) rt.m_activeSceneChanged.Invoke(previous, scene);
    return true;
}

int SceneManager::SceneCount() { return static_cast<int>(Rt().LoadedScenes().size()); }

Scene* SceneManager::GetSceneAt(int index) {
    auto loaded = Rt().LoadedScenes();
    if (index < 0 || index >= static_cast<int>(loaded.size())) return nullptr;
    return loaded[index];
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (Scene* s : Rt().LoadedScenes())
        if (s->Name() == name) return s;
    return nullptr;
}

// Null and template objects are ignored without a message, while a child object logs a warning and
// stays where it is.
void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->IsTemplate()) return;
    Transform* t = object->GetTransform();
    if (t->Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects", object);
        return;
    }
    t->MoveToScene(Rt().PersistentScene());
}

Event<Scene*, LoadSceneMode>& SceneManager::SceneLoaded() { return Rt().m_sceneLoaded; }
Event<Scene*>& SceneManager::SceneUnloaded() { return Rt().m_sceneUnloaded; }
Event<Scene*, Scene*>& SceneManager::ActiveSceneChanged() { return Rt().m_activeSceneChanged; }

}  // namespace Engine
