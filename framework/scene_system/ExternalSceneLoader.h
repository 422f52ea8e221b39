#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "framework/scene_system/SceneInterfaces.h"

namespace VL::SceneSystem {

class ExternalSceneElement;

// Composes its scene from further scenes that live on their own. From its start step it loads
// each scene of scenesToLoad additively, one after the other: every root object that carries an
// ExternalSceneElement moves into the active scene (under root, or at the top level when the
// element says so), every other root object is destroyed, and the emptied scene is unloaded
// after UnloadDelay seconds of scaled time (so not while the game's time scale is 0). It reports
// itself loading meanwhile, so that the scene loader keeps its loading display up. A name that is not in the build is skipped with a warning.
//
// The three hooks do nothing here; a derived loader can react to each merged object, to each
// scene (by its position in scenesToLoad, also when it could not be opened) and to the end.
class ExternalSceneLoader : public Engine::Component, public ISceneLoadingElement {
public:
    // Scaled time: the merge, and the loading display with it, waits while time stands still.
    static constexpr float UnloadDelay = 0.1f;

    // The parent of merged objects; the loader's own object when not set.
    Engine::Handle<Engine::Transform> root;
    std::vector<std::string> scenesToLoad;

    bool IsLoading() override { return loading; }

    void Awake() override;
    void Start() override;

    virtual void OnElementLoaded(ExternalSceneElement* element);
    virtual void OnSceneLoaded(int sceneIndex);
    virtual void OnLoaded();

protected:
    // True from the start of the merge until it has finished.
    bool loading = false;

private:
    Engine::Routine DoLoadScenes();
    Engine::Routine DoLoadScene(std::string sceneName);
    void LoadFromScene(Engine::Scene* scene);
    Engine::Routine DoUnloadScene(Engine::Handle<Engine::Scene> scene);
};

}  // namespace VL::SceneSystem
