#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaObject.h"
#include "game/battle/BattleMetaData.h"

class MetaCar;

const VL::MetaSystem::MetaEnumInfo& DescribeEnum(ApproachDirection);

// One group of enemy cars of a stage: the cars in spawn order with their levels, stars, tiers
// and starting energies, the side they come from and the multipliers the battle applies to
// them. Static data; the per-enemy arrays may be shorter than the car list.
class MetaWave : public VL::MetaSystem::MetaObject {
public:
    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaWave>& c);

    const std::vector<Engine::Handle<MetaCar>>& Enemies() const { return enemies; }
    // The array's entry i, or 1 beyond its end.
    int32_t GetEnemyLevel(int32_t i) const;
    int32_t GetEnemyStars(int32_t i) const;
    int32_t GetEnemyTier(int32_t i) const;
    // enemyEnergies[i], or 0 beyond its end.
    float GetEnemyStartEnergy(int32_t i) const;

    ApproachDirection approach = ApproachDirection::Back;
    float damageMultiplier = 1.0f;
    float armResMultiplier = 1.0f;
    float healthMultiplier = 1.0f;
    std::vector<Engine::Handle<MetaCar>> enemies;
    std::vector<int32_t> enemyLevels;
    std::vector<int32_t> enemyStars;
    std::vector<int32_t> enemyTiers;
    std::vector<float> enemyEnergies;
};

// One piece of road scenery of a stage's arena: the additive scene holding it and its index
// for the battle's chunk manager. Static data.
class MetaChunk : public VL::MetaSystem::MetaObject {
public:
    static constexpr const char* ChunkLayer = "Chunk";

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaChunk>& c);

    // True when `root` is set, has a box collider and lies on the layer "Chunk"; otherwise a
    // warning says which ("Chunk {0} does not have a template set." with `chunkName`, "Chunk {0}
    // does not have a BoxCollider component." or "Chunk {0} does is not on layer Chunk - it is
    // instead on layer {1}" with the object's name). Never throws.
    static bool ValidateChunk(const Engine::GameObject* root, const std::string& chunkName = {});

    std::string sceneName;
    int32_t chunkIndex = 0;
};
