#include "game/progression/MetaWave.h"

#include <limits>
#include <tuple>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "framework/meta_system/Meta.h"
#include "game/progression/AssetFields.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaStage.h"

using namespace VL::MetaSystem;

namespace {

// The lane grid places at most this many cars on one side of the road.
constexpr std::size_t kCarsPerSide = 6;

template <class T>
T EntryOr(const std::vector<T>& values, int32_t i, T fallback) {
    return i >= 0 && static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : fallback;
}

// Refuses the start on waves whose enemies no player could own: below level, star or tier 1,
// above six stars. Below that an enemy's stats fall under its car's first level (the level part
// turns negative) and its might is no measure of the fight. A wave of more cars than one side of
// the lane grid holds could never be placed, and its fight would never end; a multiplier not
// above 0 would be read as 1 in silence.
std::vector<std::string> WaveProblems(const std::vector<MetaWave*>& waves) {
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
    for (const MetaWave* wave : waves) {
        if (wave->enemies.size() > kCarsPerSide)
            problems.push_back(fmt::format("{}: enemies: {} enemies, one side of the lane grid holds at most {}",
                                           wave->metaID(), wave->enemies.size(), kCarsPerSide));
        check(*wave, "enemyLevels", wave->enemyLevels, 1, std::numeric_limits<int32_t>::max());
        check(*wave, "enemyStars", wave->enemyStars, 1, MetaCar::MaxStars);
        check(*wave, "enemyTiers", wave->enemyTiers, 1, std::numeric_limits<int32_t>::max());
        const std::pair<const char*, float> multipliers[] = {{"damageMultiplier", wave->damageMultiplier},
                                                            {"armResMultiplier", wave->armResMultiplier},
                                                            {"healthMultiplier", wave->healthMultiplier}};
        for (const auto& [field, value] : multipliers)
            if (!(value > 0.0f)) problems.push_back(fmt::format("{}: {}: must be above 0, is {}", wave->metaID(), field, value));
    }
    return problems;
}

// A per-enemy array that the data gives but that ends before the enemies do: the enemies
// beyond its end fight at the default, which the data allow, but which is more likely an entry
// lost than meant. One warning per array, naming the stages that send the wave.
std::vector<std::string> ShortWaveWarnings(const std::vector<MetaWave*>& waves, const std::vector<MetaStage*>& stages) {
    // The stages that send each wave, in stage order, each once however often it lists the wave.
    struct Senders {
        std::string names;
        const MetaStage* last = nullptr;
    };
    std::unordered_map<const MetaWave*, Senders> senders;
    for (const MetaStage* stage : stages)
        for (const auto& sent : stage->waves) {
            if (!sent) continue;
            Senders& by = senders[sent.Get()];
            if (by.last == stage) continue;
            by.names += (by.names.empty() ? "" : ", ") + stage->metaID();
            by.last = stage;
        }
    std::vector<std::string> warnings;
    for (const MetaWave* wave : waves) {
        const auto sent = senders.find(wave);
        const std::string asset =
            sent == senders.end() ? wave->metaID() + ": " : sent->second.names + ": " + wave->metaID() + ".";
        const std::size_t enemies = wave->enemies.size();
        const std::tuple<const char*, std::size_t, const char*> arrays[] = {
            {"enemyLevels", wave->enemyLevels.size(), "level 1"},
            {"enemyStars", wave->enemyStars.size(), "star level 1"},
            {"enemyTiers", wave->enemyTiers.size(), "tier 1"},
            {"enemyEnergies", wave->enemyEnergies.size(), "energy 0"}};
        for (const auto& [field, size, fallback] : arrays)
            if (size > 0 && size < enemies)
                warnings.push_back(fmt::format("{}{}: {} entries for {} enemies; the enemies beyond them fight at {}", asset,
                                               field, size, enemies, fallback));
    }
    return warnings;
}

void CheckWaves() {
    if (!Meta::Instantiated()) return;
    Meta* hub = Meta::EarlyInstance();
    const std::vector<MetaWave*> waves = hub->FindObjects<MetaWave>();
    if (const std::vector<std::string> problems = WaveProblems(waves); !problems.empty()) {
        RefuseToStart(problems);
        return;
    }
    for (const std::string& warning : ShortWaveWarnings(waves, hub->FindObjects<MetaStage>())) Engine::Log::Warning(warning);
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
        .StaticMessage(MetaMessage::StaticAwake, &CheckWaves);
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
