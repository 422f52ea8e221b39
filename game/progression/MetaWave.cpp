#include "game/progression/MetaWave.h"

#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "framework/meta_system/Meta.h"
#include "game/progression/AssetFields.h"
#include "game/progression/MetaCar.h"

using namespace VL::MetaSystem;

namespace {

template <class T>
T EntryOr(const std::vector<T>& values, int32_t i, T fallback) {
    return i >= 0 && static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : fallback;
}

// Refuses the start on waves whose enemies no player could own: below level, star or tier 1,
// above six stars. Below that an enemy's stats fall under its car's first level (the level part
// turns negative) and its might is no measure of the fight.
void RefuseDamagedWaves() {
    if (!Meta::Instantiated()) return;
    std::vector<std::string> problems;
    const auto check = [&](const MetaWave& wave, const char* field, const std::vector<int32_t>& values, int32_t least,
                           int32_t most) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int32_t value = values[i];
            if (value >= least && value <= most) continue;
            const std::string range = most == std::numeric_limits<int32_t>::max()
                                          ? "at least " + std::to_string(least)
                                          : std::to_string(least) + " to " + std::to_string(most);
            problems.push_back(fmt::format("{}: {}[{}]: must be {}, is {}", wave.metaID(), field, i, range, value));
        }
    };
    for (const MetaWave* wave : Meta::EarlyInstance()->FindObjects<MetaWave>()) {
        check(*wave, "enemyLevels", wave->enemyLevels, 1, std::numeric_limits<int32_t>::max());
        check(*wave, "enemyStars", wave->enemyStars, 1, MetaCar::MaxStars);
        check(*wave, "enemyTiers", wave->enemyTiers, 1, std::numeric_limits<int32_t>::max());
    }
    if (!problems.empty()) RefuseToStart(problems);
}

}  // namespace

const MetaEnumInfo& DescribeEnum(ApproachDirection) {
    static const MetaEnumInfo info{"ApproachDirection", {{"Back", 0}, {"Front", 1}}};
    return info;
}

void MetaWave::Describe(MetaClassBuilder<MetaWave>& c) {
    c.PublicField("approach", &MetaWave::approach)
        .PublicField("damageMultiplier", &MetaWave::damageMultiplier)
        .PublicField("armResMultiplier", &MetaWave::armResMultiplier)
        .PublicField("healthMultiplier", &MetaWave::healthMultiplier)
        .PublicField("enemies", &MetaWave::enemies)
        .PublicField("enemyLevels", &MetaWave::enemyLevels)
        .PublicField("enemyStars", &MetaWave::enemyStars)
        .PublicField("enemyTiers", &MetaWave::enemyTiers)
        .PublicField("enemyEnergies", &MetaWave::enemyEnergies)
        .StaticMessage(MetaMessage::StaticAwake, &RefuseDamagedWaves);
}

int32_t MetaWave::GetEnemyLevel(int32_t i) const { return EntryOr(enemyLevels, i, 1); }
int32_t MetaWave::GetEnemyStars(int32_t i) const { return EntryOr(enemyStars, i, 1); }
int32_t MetaWave::GetEnemyTier(int32_t i) const { return EntryOr(enemyTiers, i, 1); }
float MetaWave::GetEnemyStartEnergy(int32_t i) const { return EntryOr(enemyEnergies, i, 0.0f); }

void MetaChunk::Describe(MetaClassBuilder<MetaChunk>& c) {
    c.PublicField("sceneName", &MetaChunk::sceneName).PublicField("chunkIndex", &MetaChunk::chunkIndex);
}

bool MetaChunk::ValidateChunk(const Engine::GameObject* root, const std::string& chunkName) {
    if (!root) {
        Engine::Log::Warning("Chunk " + chunkName + " does not have a template set.");
        return false;
    }
    if (!root->GetComponent<Engine::BoxCollider>()) {
        Engine::Log::Warning("Chunk " + root->Name() + " does not have a BoxCollider component.");
        return false;
    }
    if (root->Layer() != Engine::LayerMask::NameToLayer(ChunkLayer)) {
        Engine::Log::Warning("Chunk " + root->Name() + " does is not on layer Chunk - it is instead on layer " +
                             Engine::LayerMask::LayerToName(root->Layer()));
        return false;
    }
    return true;
}
