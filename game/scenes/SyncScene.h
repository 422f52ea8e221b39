#pragma once
#include "engine/core/Scene.h"

// The sync scene: the persistent managers, the scene loader with its loading display, and
// the Sync object that sends the game on to the meta scene once the managers are ready.
class SyncScene {
public:
    static constexpr const char* LoaderObjectName = "SceneLoader";
    static constexpr const char* CircleObjectName = "Circle";
    static constexpr const char* LoadingTextObjectName = "LoadingText";
    // The display is drawn above every other interface.
    static constexpr int LoadingSortingOrder = 1000;
    // The audio manager's clip for samples that yield none, and the back key's cancel sound.
    static constexpr const char* DefaultSound = "Audio/Click";
    static constexpr const char* CancelSample = "Audio/Samples/Cancel";

    static void Build(Engine::Scene& scene);
};
