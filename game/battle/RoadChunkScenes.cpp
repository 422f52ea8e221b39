/*
 * Creates road chunks as objects with a box collider and lists the scenes made of them. Each
 * build-list entry calls BuildChunks with its own first seed when its scene is built.
 */
#include "game/battle/RoadChunkScenes.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"

namespace {

void BuildChunks(uint32_t firstSeed) {
    for (int i = 0; i < RoadChunkScenes::ChunksPerScene; ++i) {
        RoadChunkStyle style;
        // Seeds run on from the first one, so the two scenes use 11 and 12, and 21 and 22.
        style.seed = firstSeed + static_cast<uint32_t>(i);
        RoadChunkScenes::CreateChunk(style, "Chunk_" + std::to_string(i));
    }
}

}  // namespace

Engine::GameObject* RoadChunkScenes::CreateChunk(const RoadChunkStyle& style, const std::string& name) {
    Engine::GameObject* chunk = RoadChunkModel::Create(style);
    chunk->SetName(name);
    chunk->SetLayer(Engine::LayerMask::NameToLayer("Chunk"));
    auto* box = chunk->AddComponent<Engine::BoxCollider>();
    // Road and verges across, a thin slab under the surface, the chunk's length along z.
    box->SetSize(Engine::Vector3(style.width + 2.0f * RoadChunkModel::kVerge, 1.0f, style.length));
    // With a height of 1 the box spans y from -1 to 0, so its top lies at the chunk's origin
    // height.
    box->SetCenter(Engine::Vector3(0.0f, -0.5f, 0.0f));
    return chunk;
}

std::vector<Engine::SceneBuildEntry> RoadChunkScenes::BuildList() {
    return {
        {CountrySceneName, [](Engine::Scene&) { BuildChunks(11); }},
        {ForestSceneName, [](Engine::Scene&) { BuildChunks(21); }},
    };
}
