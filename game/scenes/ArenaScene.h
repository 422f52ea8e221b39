#pragma once
#include "engine/core/Scene.h"

// The arena: the battle's managers (event bus, settings, lane grid, camera rig, road, spawn
// areas, time-scale states and the match director), which together play the stage of the
// fight record's arena context and hand its result back.
class ArenaScene {
public:
    static constexpr const char* CameraRigName = "CameraRig";
    static constexpr const char* ChunkContainerName = "Chunks";
    static constexpr const char* ChunkTeleportMarkerName = "ChunkTeleportPosition";
    static void Build(Engine::Scene& scene);
};
