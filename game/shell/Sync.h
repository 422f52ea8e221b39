#pragma once
#include "engine/core/Component.h"
#include "framework/scene_system/SceneInterfaces.h"

// Sends the game on from the sync scene to the meta scene. The loader's initial pass tells it
// once the sync scene's managers are ready; a higher-priority request made in the same
// notification (the battle tutorial on a first start, the arena after an interrupted fight)
// wins over this one.
class Sync : public Engine::Component, public VL::SceneSystem::ISceneLoadedHandler {
public:
    // Requests the meta scene at Default priority, without a context.
    void OnSceneLoaded() override;
};
