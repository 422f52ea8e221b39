#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/battle/BattleMetaData.h"

// One piece of a stage's road: the scene that holds it and its place among that scene's root
// objects on the layer "Chunk"; `id` is the meta id that identifies it.
struct MetaChunkData {
    std::string id;
    std::string sceneName;
    int32_t chunkIndex = 0;
};

// One enemy of a stage's wave as the arena reads it: the car (null for an empty entry) and the
// levels it fights at.
struct ArenaEnemyData {
    const IMetaCarData* car = nullptr;
    int32_t level = 1;
    int32_t stars = 1;
    int32_t tier = 1;
    float startEnergy = 0.0f;
};

// One enemy wave of a stage as the arena reads it.
struct ArenaWaveData {
    ApproachDirection approach = ApproachDirection::Back;
    float damageMultiplier = 1.0f;
    float healthMultiplier = 1.0f;
    float armResMultiplier = 1.0f;
    // In spawn order.
    std::vector<ArenaEnemyData> enemies;
};

// The stage as the arena reads it; the progression model's stage answers it.
class IMetaStageData {
public:
    virtual ~IMetaStageData() = default;
    // The road's pieces in the stage's order; entries may be missing (null). Null: no list.
    // The list stays valid until the next call.
    virtual const std::vector<const MetaChunkData*>* Chunks() const { return nullptr; }
    // The enemy waves in the order they are fought; an empty entry is a missing wave.
    virtual std::vector<std::optional<ArenaWaveData>> Waves() const { return {}; }
};

// The context of a switch from the meta game into the arena: the stage and the selected cars.
class ArenaContext {
public:
    const IMetaStageData* selectedStage = nullptr;
    // In line-up order; entries may be empty; only the first five are used.
    std::vector<const IMetaCarData*> selectedTeam;
    // A battle tutorial's template to put into the arena; left empty by the meta game.
    Engine::Handle<Engine::GameObject> tutorial;
    bool useSave = false;
    bool canExit = true;
};

enum class ArenaResult : int32_t { Win = 0, Lose = 1, LoseAndUpgrade = 2, LoseAndPlayAgain = 3, InvalidSave = 4 };

// The context of a switch from a battle back to the meta scene.
class ArenaResultContext {
public:
    ArenaResult result = ArenaResult::Win;
    int32_t lastWaveIndex = -1;
    int32_t howManyAlliesDied = -1;
};
