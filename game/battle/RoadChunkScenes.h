#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/models/RoadChunkModel.h"

namespace Engine {
class GameObject;
}

// The road's chunk scenes, built in code: each holds its chunks as root objects on the layer
// "Chunk", a stretch of road with its roadside and a box collider that gives the chunk's
// extent (its length the largest side). The arena loads them additively by name.
class RoadChunkScenes {
public:
    // Two scenes of two chunks each; a stage names a chunk by scene and index.
    static constexpr const char* CountrySceneName = "RoadChunks_Country";
    static constexpr const char* ForestSceneName = "RoadChunks_Forest";
    static constexpr int ChunksPerScene = 2;

    // One chunk object on the chunk layer with its box, in the scene being built (or under parent).
    static Engine::GameObject* CreateChunk(const RoadChunkStyle& style, const std::string& name);
    // The build-list entries of the chunk scenes.
    static std::vector<Engine::SceneBuildEntry> BuildList();
};
