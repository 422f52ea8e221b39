/*
 * Finds a loaded scene by name or build index and hands it to the pointer overload, which queues
 * the unload.
 */
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Engine {

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    if (Scene* scene = GetSceneByName(name)) return UnloadSceneAsync(scene);
    Log::Error("Scene '" + name + "' couldn't be unloaded because it is not loaded");
    return nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    // The persistent scene also has build index -1 but is not in this list, so asking for -1 does
    // not reach it.
    for (int i = 0; i < SceneCount(); ++i)
        if (Scene* scene = GetSceneAt(i); scene->BuildIndex() == buildIndex) return UnloadSceneAsync(scene);
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be unloaded because it is not loaded");
    return nullptr;
}

}  // namespace Engine
