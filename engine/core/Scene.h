#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// A loaded scene: its root objects in order. The runtime owns scenes; hold a Handle<Scene>
// across frames, since unloading frees the scene.
class Scene final : public Object {
public:
    int BuildIndex() const { return m_buildIndex; }
    bool IsLoaded() const { return m_loaded; }
    const std::vector<GameObject*>& RootObjects() const { return m_roots; }
    std::size_t RootCount() const { return m_roots.size(); }

private:
    friend class Runtime;
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    Scene() = default;
    ~Scene() override = default;

    std::vector<GameObject*> m_roots;
    int m_buildIndex = -1;
    bool m_loaded = false;
    bool m_isTemplateScene = false;
    bool m_persistent = false;
};

// One entry of the build list: the scene's name and the function that fills it.
struct SceneBuildEntry {
    std::string name;
    std::function<void(Scene&)> build;
};

// A scene load or unload in progress; it completes in the next frame.
class AsyncOperation {
public:
    // An operation that is already done, for work that completes at once.
    static std::shared_ptr<AsyncOperation> Finished() {
        auto op = std::make_shared<AsyncOperation>();
        op->m_done = true;
        return op;
    }

    bool IsDone() const { return m_done; }
    float Progress() const { return m_done ? 1.0f : 0.0f; }
    Event<>& Completed() { return m_completed; }

private:
    friend class Runtime;
    bool m_done = false;
    Event<> m_completed;
};

// The scene facade over the current runtime.
class SceneManager {
public:
    static void SetBuildList(std::vector<SceneBuildEntry> entries);
    static int BuildCount();
    // The name at a build index, empty when out of range.
    static std::string NameAtBuildIndex(int buildIndex);
    static int BuildIndexOf(const std::string& name);

    // Queues a load that completes at the start of the next frame. Unknown names and indices
    // log an error and return null.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    // Unloads the first loaded scene (in load order) of that name, or of that build index. When
    // none is loaded, an error is logged and null returned.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    // Loaded scenes in load order, without the scene of the objects kept across loads.
    static int SceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(const std::string& name);

    // Moves a root object into the scene that survives every single-mode load.
    static void DontDestroyOnLoad(GameObject* object);

    static Event<Scene*, LoadSceneMode>& SceneLoaded();
    static Event<Scene*>& SceneUnloaded();
    // (previous, next): after every single-mode load, where previous is null when the load
    // freed it (it always does unless none was active), and after SetActiveScene.
    static Event<Scene*, Scene*>& ActiveSceneChanged();
};

}  // namespace Engine
