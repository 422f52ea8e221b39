#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/meta_system/MetaObject.h"
#include "game/battle/ArenaContext.h"
#include "game/progression/MetaAnalytics.h"
#include "game/progression/StageDifficulty.h"

class MetaCar;
class MetaChunk;
class MetaLocation;
class MetaLoot;
class MetaResource;
class MetaWave;

// The statistics of one finished battle; every value is -1 until set.
struct FightResultStats {
    int32_t WaveIndex = -1;
    int32_t AlliesDied = -1;
    int32_t AlliesUsed = -1;
    int32_t Stars = -1;
};

// One battle of the campaign map: its chapter, number and difficulty, its enemy waves and road
// chunks, the rewards of a win and the slots of the chests a win yields, and the player's saved
// progress on it (unlocked, best stars, wins, attempts). The stages of one difficulty form one
// chain across all chapters; a stage opens with a star on its predecessor and, when hard, on the
// last normal stage of its own chapter. A stage with three stars can be raided for one boost.
class MetaStage : public VL::MetaSystem::MetaObject, public IMetaStageData, public IMetaGrinds {
public:
    using Links = std::vector<VL::MetaSystem::MetaLink>;

    static constexpr const char* unlockedProperty = "unlocked";
    static constexpr const char* starsProperty = "stars";
    // The most stars a stage gives: a win without a car lost.
    static constexpr int32_t MaxStars = 3;
    static constexpr int32_t RaidStarsRequired = 3;
    static constexpr int32_t RaidCost = 1;

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaStage>& c);

    // The chain of each difficulty, built by the static awake message.
    static const std::vector<Engine::Handle<MetaStage>>& globalStages(StageDifficulty difficulty);

    bool unlocked() const { return _unlocked; }
    void SetUnlocked(bool value) { PropertySetter(_unlocked, value, unlockedProperty); }
    int32_t stars() const { return _stars; }
    void SetStars(int32_t value) { PropertySetter(_stars, value, starsProperty); }
    bool Completed() const { return _stars > 0; }
    int32_t Grinds() const override { return _grinds; }
    int32_t Attempts() const { return _attempts; }
    int32_t StageIndex() const { return stageNumber; }
    // The chapter's order (0 without a chapter).
    int32_t ChapterIndex() const;
    // The chapter's find icon (empty without a chapter).
    std::string FindIcon() const;
    std::string DifficultyText() const { return StageDifficultyName(difficulty); }
    // The sums stop at the largest whole number (the start-up check refuses such data).
    int32_t TotalPossibleGold() const;
    int32_t TotalPossibleExp() const;
    // What the stage can give and its enemies at their strongest, built once at awake.
    const Links& PossibleRewards();
    const Links& Enemies();

    MetaStage* PrevStage() const { return m_PrevStage.Get(); }
    MetaStage* NextStage() const { return m_NextStage.Get(); }
    MetaStage* PrevDifficultyLastStage() const { return m_PrevDifficultyLastStage.Get(); }
    int32_t globalIndex() const { return m_globalIndex; }

    // Raids.
    static MetaResource* RaidCostResource();
    std::string RaidCostText() const;
    bool RaidAllowed() const { return _stars > 2; }
    bool RaidPossibleWithoutCost() const { return _stars > 2; }
    bool RaidPossible() const;
    // When possible and the fight record can take the raid: one boost, then the record's Raid
    // (rewards granted at once, chests drawn, the meta scene asked for) and the boost's sink
    // event; true. Otherwise false and nothing is taken.
    bool Raid();

    // Counts an attempt (no change event); outside a raid the progression-start event; the
    // milestone-started event on the first attempt.
    void NotifyAttempt(bool raid, int32_t unitsUsed);
    // Records a result: on a win the better stars (with statistics; through the property, so
    // successors open at once) and one more win; outside a raid the progression-complete or -fail
    // event, scored with the allies lost or the wave index when statistics are given; the
    // milestone-beaten event on the first win.
    void NotifyFinished(bool raid, bool win, const FightResultStats* stats);
    // The rewards of a win: the experience, the gold, then "experience" for every car of `team`.
    // Draws no random numbers.
    Links CalculateRewards(const std::vector<Engine::Handle<MetaCar>>& team) const;
    // One list per chest slot: the special reward or the loot's pick, then the chest's share of
    // expToPick and goldToPick (the remainders to chest 0). Every random number comes from Rand,
    // in slot order, so the same seed and data give the same contents.
    std::vector<Links> PickChestContents() const;
    // How many chests a win gives: one per chest slot.
    int32_t ChestCount() const { return static_cast<int32_t>(slotLoots.size()); }
    Links BuildPossibleRewards() const;
    // The distinct enemy cars of all waves, each with its largest level, stars and tier, by
    // might, highest first (ties in order of first appearance).
    Links BuildEnemies() const;
    // False when PrevDifficultyLastStage is set without a star; else true for the first stage
    // of a chain, else whether PrevStage has a star.
    bool CheckUnlockConditions() const;

    // The arena's view of the stage (IMetaStageData): the road pieces present among `chunks`
    // and the waves with their enemies' battle data, an empty entry for a missing wave.
    const std::vector<const MetaChunkData*>* Chunks() const override;
    std::vector<std::optional<ArenaWaveData>> Waves() const override;

    // The problems of the stages' static data, one text each (a stage without a chapter or
    // without a wave, a negative reward, rewards whose total is beyond a whole number, a chest
    // chance outside 0 to 1).
    static std::vector<std::string> CheckData(const std::vector<MetaStage*>& stages);

    // Asset data.
    std::string displayName;
    std::string stageDescription;
    Engine::Handle<MetaLocation> chapter;
    int32_t stageNumber = 0;
    StageDifficulty difficulty = StageDifficulty::Normal;
    std::vector<Engine::Handle<MetaWave>> waves;
    std::vector<Engine::Handle<MetaChunk>> chunks;
    int32_t unitExpReward = 0;
    int32_t expReward = 0;
    int32_t expToPick = 0;
    int32_t goldReward = 0;
    int32_t goldToPick = 0;
    std::vector<Engine::Handle<VL::MetaSystem::MetaObject>> slotRewards;
    std::vector<float> slotChances;
    std::vector<Engine::Handle<MetaLoot>> slotLoots;

    // Saved.
    bool _unlocked = false;
    int32_t _stars = 0;
    int32_t _grinds = 0;
    int32_t _attempts = 0;

protected:
    void OnDependencyChanged(VL::MetaSystem::MetaObject& metaObject, const std::string& propertyName,
                             const VL::MetaSystem::MetaValue& before, const VL::MetaSystem::MetaValue& after) override;
    // The chains, the chapters' stage lists, the cars' stages to find; opens the first normal stage.
    static void MetaStaticAwake();
    void MetaAwake();
    // A locked stage checks the unlock rule and, still locked, watches its two predecessors.
    void MetaStart();

private:
    std::vector<std::string> EventLevels() const;

    static inline std::map<StageDifficulty, std::vector<Engine::Handle<MetaStage>>> s_globalStages;

    std::optional<Links> _rewards;
    std::optional<Links> _enemies;
    Engine::Handle<MetaStage> m_PrevStage;
    Engine::Handle<MetaStage> m_NextStage;
    Engine::Handle<MetaStage> m_PrevDifficultyLastStage;
    int32_t m_globalIndex = 0;
    mutable std::vector<MetaChunkData> m_arenaChunks;
    mutable std::vector<const MetaChunkData*> m_arenaChunkList;
};
