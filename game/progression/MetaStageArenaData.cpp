// The stage as the arena reads it: its road pieces and its enemy waves.
#include "game/progression/MetaCarBattleData.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaStage.h"
#include "game/progression/MetaWave.h"

// The returned list and the records it points to are members of this stage, and the next call
// clears both, so a caller must not keep the pointer or its entries across calls.
const std::vector<const MetaChunkData*>* MetaStage::Chunks() const {
    // Rebuilt on every call, so a copied stage never hands out its original's records.
    m_arenaChunks.clear();
    m_arenaChunkList.clear();
    m_arenaChunks.reserve(chunks.size());
    for (const auto& chunk : chunks) {
        if (const MetaChunk* c = chunk.Get()) m_arenaChunks.push_back(MetaChunkData{c->metaID(), c->sceneName, c->chunkIndex});
    }
    // Pointers are taken only once the records are complete. The index advances for present chunks
    // alone: chunks {A, none, B} give {record 0, nullptr, record 1}, so positions still match
    // `chunks`.
    std::size_t next = 0;
    for (const auto& chunk : chunks) m_arenaChunkList.push_back(chunk ? &m_arenaChunks[next++] : nullptr);
    return &m_arenaChunkList;
}

std::vector<std::optional<ArenaWaveData>> MetaStage::Waves() const {
    std::vector<std::optional<ArenaWaveData>> out;
    for (const auto& handle : waves) {
        const MetaWave* wave = handle.Get();
        // The empty entry holds the place of a missing wave, so an index into the result is also
        // an index into `waves`.
        if (!wave) {
            out.emplace_back();
            continue;
        }
        ArenaWaveData data;
        data.approach = wave->approach;
        data.damageMultiplier = wave->damageMultiplier;
        data.healthMultiplier = wave->healthMultiplier;
        data.armResMultiplier = wave->armResMultiplier;
        const auto& enemies = wave->Enemies();
        for (std::size_t j = 0; j < enemies.size(); ++j) {
            // The wave's getters are asked by the enemy's position in Enemies().
            const int32_t i = static_cast<int32_t>(j);
            data.enemies.push_back(ArenaEnemyData{MetaCarBattleData::For(enemies[j].Get()), wave->GetEnemyLevel(i),
                                                  wave->GetEnemyStars(i), wave->GetEnemyTier(i),
                                                  wave->GetEnemyStartEnergy(i)});
        }
        out.push_back(std::move(data));
    }
    return out;
}
