#pragma once
#include <string>

#include "engine/core/Component.h"
#include "framework/scene_system/SceneInterfaces.h"

// Sends the game on from the sync scene to the meta scene. The loader's initial pass tells it
// once the sync scene's managers are ready; a higher-priority request made in the same
// notification (the battle tutorial on a first start, the arena after an interrupted fight)
// wins over this one.
class Sync : public Engine::Component, public VL::SceneSystem::ISceneLoadedHandler {
public:
    // Requests the meta scene at Default priority, without a context; or, once, the scene set
    // in FirstScene, at Forced priority, so that it wins over the tutorial or a resumed fight.
    void OnSceneLoaded() override;

    // The scene a run asked to start in (empty: the meta scene); taken by the first pass.
    static inline std::string FirstScene;
};
