#pragma once
#include "engine/core/Scene.h"

// The sync scene: the persistent managers, the scene loader with its loading display, a
// loading element that holds the pass until the meta hub has loaded, and the Sync object that
// then sends the game on to the meta scene.
class SyncScene {
public:
    static constexpr const char* LoaderObjectName = "SceneLoader";
    static constexpr const char* CircleObjectName = "Circle";
    static constexpr const char* LoadingTextObjectName = "LoadingText";
    // The display is drawn above every other interface.
    static constexpr int LoadingSortingOrder = 1000;

    static void Build(Engine::Scene& scene);
};
