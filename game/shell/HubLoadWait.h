#pragma once
#include "engine/core/Component.h"
#include "framework/scene_system/SceneInterfaces.h"

// Holds the sync scene's switch pass until the meta hub is initialised, so that no scene is
// asked for before the saved state is loaded. The fight record, once it exists, does this itself
// and takes this element's place.
class HubLoadWait : public Engine::Component, public VL::SceneSystem::ISceneLoadingElement {
public:
    bool IsLoading() override;
};
