#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "framework/scene_system/SceneInterfaces.h"
#include "framework/utils/Singleton.h"
#include "game/battle/ArenaContext.h"
#include "game/battle/IPausable.h"

namespace Engine {
class Scene;
class Transform;
}  // namespace Engine

// A chunk taken out of its scene: the template the road's copies are made from.
struct LoadedChunk {
    Engine::Handle<Engine::GameObject> chunkTemplate;
    int lightmapIndex = -1;
};

// The arena's scrolling road. At initialisation it loads the stage's road chunks (each chunk
// scene additively, once, taking the chunk's root object out of it as a template), places
// copies of the templates end to end along z under the chunk container, and from then on moves
// every copy along z each frame and moves the first copy of the row behind the last once it is
// out of view or past the teleport marker. Three copies are active at a time, more while the
// battle camera sees further. The road moves
// towards -z by default, the direction the recycling needs. A complete pause stops it.
// Main thread only.
class ChunkManager : public VL::Utils::SceneSingleton<ChunkManager>,
                     public IPausable,
                     public VL::SceneSystem::ISceneLoadingElement {
public:
    static constexpr const char* ChunkLayerName = "Chunk";
    static constexpr const char* LoadedChunksName = "Loaded chunks";
    // Copies kept active at a time.
    static constexpr int ActiveChunks = 3;

    ChunkManager() = default;
    ChunkManager(const ChunkManager& other);

    // Scene settings.
    bool m_useDataFromMeta = true;
    std::vector<Engine::Handle<Engine::GameObject>> m_chunks;
    Engine::Handle<Engine::GameObject> m_chunkContainer;
    Engine::Handle<Engine::GameObject> m_chunkTeleportPosition;
    int m_minChunksToSpawn = 3;
    float m_scrollSpeed = -5.0f;
    int32_t m_chunkLayerMask = 0;
    // When it has entries, replaces the stage's chunk list.
    std::vector<MetaChunkData> m_overrideMetaChunks;

    // ISceneLoadingElement: busy while the chunks load and until the manager is initialised.
    bool IsLoading() override;
    // Only the complete pause stops the road.
    bool Pause(bool isComplete) override;
    void Unpause() override;
    bool IsPaused() const override { return m_isPaused; }

    // The active copy nearest to the battle camera; null when none is active or there is no
    // battle camera.
    Engine::Transform* ActiveChunkTransform() const;
    // The ground point under a screen point on the chunks' layers, if the ray hits one.
    std::optional<Engine::Vector3> RayCastToChunk(Engine::Vector3 pointerPos) const;
    Engine::GameObject* ChunkContainer() const { return m_chunkContainer.Get(); }
    // Whether the holder of the loaded templates still exists.
    bool IsLoadingChunks() const { return static_cast<bool>(m_loadedChunksTransform); }
    const std::vector<Engine::Handle<Engine::GameObject>>& SpawnedChunks() const { return m_spawnedChunks; }

    // Moves the object with the road (by every frame's scroll) while it is active, without
    // parenting it to a chunk: recycling deactivates chunks, and a pooled effect under one
    // would vanish with it and come back each time the chunk returns.
    void CarryWithRoad(Engine::Transform* object);

    // A chunk's extent from its box collider: the world box centre (the object's position
    // without a box), half the largest world size (0 without), and the object's position minus
    // the box centre (zero without).
    static Engine::Vector3 ChunkCenter(const Engine::GameObject* chunk);
    static float ChunkLength(const Engine::GameObject* chunk);
    static Engine::Vector3 ChunkPivotOffset(const Engine::GameObject* chunk);
    // Pairs the mesh renderers of obj with those of its template and copies the light-map
    // placement (only the index with onlyLightmapIndex), the index raised by the offset.
    static void SetLightmapData(Engine::GameObject* obj, const Engine::GameObject* chunkTemplate, bool onlyLightmapIndex,
                                int lightMapIndexOffset);
    static void IncreaseLightMapIndex(Engine::GameObject* obj, int increaseBy);

    void Update() override;

protected:
    Engine::Routine OnInitialize() override;

private:
    Engine::Routine LoadChunksRoutine();
    // Takes the chunk at record.chunkIndex of the scene's chunks as the record's template.
    void TakeTemplate(const MetaChunkData& record, const std::vector<Engine::GameObject*>& sceneChunks,
                      std::vector<std::optional<LoadedChunk>>& slots, std::size_t slot);
    Engine::Routine UnloadChunkScene(Engine::Handle<Engine::Scene> scene);
    void SpawnChunks();
    void Recycle();
    // A wide view (a narrow window, for which the camera widens its angle to keep the road's
    // width) can reach past the active copies: the next copies in the road's order are switched
    // on until the road reaches the far edge of the battle camera's view.
    void ReachTheViewsEdge();

    std::vector<Engine::Handle<Engine::GameObject>> m_spawnedChunks;
    std::map<std::string, std::optional<LoadedChunk>> m_chunkCache;
    std::vector<LoadedChunk> m_chunksFromMeta;
    bool m_isLoadingChunks = false;
    bool m_isPaused = false;
    Engine::Handle<Engine::Transform> m_loadedChunksTransform;
    std::vector<Engine::Handle<Engine::Transform>> m_carried;
};
