/*
 * Merges the marked root objects of other scenes into the loader's own hierarchy or scene. Start
 * runs DoLoadScenes, which awaits DoLoadScene for each name in turn; that loads the scene, moves
 * its objects with LoadFromScene and awaits DoUnloadScene, so one scene's unloading ends before
 * the next load begins. The loading flag spans the whole run, including the final OnLoaded hook.
 */
#include "framework/scene_system/ExternalSceneLoader.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/scene_system/ExternalSceneElement.h"

namespace VL::SceneSystem {

namespace {

// The elements of a scene being merged are taken before their start step runs, so that they
// never act as if their scene had been opened by itself.
void ClaimElements(Engine::Scene* scene) {
    for (Engine::GameObject* object : std::vector<Engine::GameObject*>(scene->RootObjects()))
        if (auto* element = object->GetComponent<ExternalSceneElement>()) element->OnLoaded();
}

}  // namespace

void ExternalSceneLoader::Awake() {
    if (!root) root = GetTransform();
}

void ExternalSceneLoader::Start() { StartRoutine(DoLoadScenes()); }

void ExternalSceneLoader::OnElementLoaded(ExternalSceneElement*) {}

void ExternalSceneLoader::OnSceneLoaded(int) {}

void ExternalSceneLoader::OnLoaded() {}

Engine::Routine ExternalSceneLoader::DoLoadScenes() {
    loading = true;
    // Works on a copy, so changes to scenesToLoad during the waits affect neither the loop nor the
    // indices passed to OnSceneLoaded.
    const std::vector<std::string> names = scenesToLoad;
    for (std::size_t i = 0; i < names.size(); ++i) {
        Engine::Routine scene = DoLoadScene(names[i]);
        co_await std::move(scene);
        OnSceneLoaded(static_cast<int>(i));
    }
    OnLoaded();
    loading = false;
}

Engine::Routine ExternalSceneLoader::DoLoadScene(std::string sceneName) {
    std::shared_ptr<Engine::AsyncOperation> operation;
    if (Engine::SceneManager::BuildIndexOf(sceneName) >= 0) {
        // Subscribed before the load is requested so that its event is not missed; the name test
        // ignores other scenes that finish loading meanwhile.
        auto claim = Engine::SceneManager::SceneLoaded().Add([sceneName](Engine::Scene* scene, Engine::LoadSceneMode) {
            if (scene && scene->Name() == sceneName) ClaimElements(scene);
        });
        operation = Engine::SceneManager::LoadSceneAsync(sceneName, Engine::LoadSceneMode::Additive);
        while (operation && !operation->IsDone()) co_await Engine::NextFrame();
        // Without this, a later load of the same scene by other code would still have its elements
        // claimed.
        Engine::SceneManager::SceneLoaded().Remove(claim);
    }
    // The lookup is made only after a load was requested, so a name outside the build ends in the
    // warning below.
    Engine::Scene* scene = operation ? Engine::SceneManager::GetSceneByName(sceneName) : nullptr;
    if (!scene || !scene->IsLoaded()) {
        Engine::Log::Warning("Couldn't open scene '" + sceneName + "' because it doesn't exist in build.", GetGameObject());
        co_return;
    }
    LoadFromScene(scene);
    Engine::Routine unload = DoUnloadScene(Engine::Handle<Engine::Scene>(scene));
    co_await std::move(unload);
}

void ExternalSceneLoader::LoadFromScene(Engine::Scene* scene) {
    Engine::Transform* parent = root ? root.Get() : GetTransform();
    // Iterates over a copy because destroying and reparenting objects change the scene's root
    // list.
    for (Engine::GameObject* object : std::vector<Engine::GameObject*>(scene->RootObjects())) {
        auto* element = object->GetComponent<ExternalSceneElement>();
        if (!element) {
            // Destroyed now because the scene itself stays open for UnloadDelay.
            Engine::Object::DestroyImmediate(object);
            continue;
        }
        Engine::Transform* transform = object->GetTransform();
        if (element->loadAsRoot) {
            // Through the loader's own object into the active scene, then up to its top level.
            transform->SetParent(GetTransform(), true);
            transform->SetParent(nullptr, true);
        } else {
            transform->SetParent(parent, element->worldPositionStays);
        }
        // Repeating the claim is harmless. It precedes the hook, which therefore sees the element
        // claimed and already under its final parent.
        element->OnLoaded();
        OnElementLoaded(element);
    }
}

Engine::Routine ExternalSceneLoader::DoUnloadScene(Engine::Handle<Engine::Scene> scene) {
    co_await Engine::WaitForSeconds(UnloadDelay);
    // The handle is checked again because the scene may have gone during the delay.
    if (!scene) co_return;
    std::shared_ptr<Engine::AsyncOperation> operation = Engine::SceneManager::UnloadSceneAsync(scene.Get());
    while (operation && !operation->IsDone()) co_await Engine::NextFrame();
}

}  // namespace VL::SceneSystem
