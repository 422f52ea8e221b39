/*
 * Checks the stage assets at start, links them into one chain per difficulty, and runs each
 * stage's unlocking, raids, rewards and enemy previews. The static awake message must finish
 * first: it fills the previous and next links that MetaStart and the unlock check follow.
 * Finishing a fight raises the stars, and a locked stage that depends on this one then checks its
 * conditions again. Rewards come in two parts, a fixed part from CalculateRewards and a drawn part
 * from PickChestContents, while the preview lists show the most a win can give.
 */
#include "game/progression/MetaStage.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Rand.h"
#include "game/progression/AssetFields.h"
#include "game/progression/FightHooks.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaLocation.h"
#include "game/progression/MetaLoot.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaWave.h"
#include "game/progression/ProgressionHooks.h"
#include "game/progression/RewardChests.h"

using namespace VL::MetaSystem;
using VL::Analytics::AnalyticsMilestone;
using VL::Analytics::AnalyticsProgression;
using VL::Utils::Rand;

namespace {

// Serves items as well as resources, since the chest code passes both; the link names the property
// by the resource's "count" key.
MetaLink CountLink(MetaObject* object, int32_t count) { return MetaLink(object, MetaResource::countProperty, MetaValue(count)); }

// A chapter's stages of one difficulty are numbered 1 to its last without a gap, and the easier
// difficulties hold every number a harder one does; one text per chapter and difficulty that
// misses a number. A difficulty without stages is not checked.
std::vector<std::string> NumberingProblems(const std::vector<MetaStage*>& stages) {
    std::vector<std::string> problems;
    // Each chapter's numbers by difficulty, the chapters in the order their first stage comes.
    std::vector<std::pair<const MetaLocation*, std::map<StageDifficulty, std::set<int32_t>>>> chapters;
    for (const MetaStage* stage : stages) {
        const MetaLocation* chapter = stage->chapter.Get();
        if (!chapter) continue;
        // A linear search keeps the chapters in order of first appearance, so the problem texts
        // come out in the same order for the same input. Sorting by pointer would not give that.
        auto at = std::find_if(chapters.begin(), chapters.end(), [&](const auto& entry) { return entry.first == chapter; });
        if (at == chapters.end()) at = chapters.insert(chapters.end(), {chapter, {}});
        at->second[stage->difficulty].insert(stage->stageNumber);
    }
    for (const auto& [chapter, numbers] : chapters) {
        // A difficulty numbers its stages from 1 without a gap, and a harder stage is a harder
        // version of the easier one of its number: a number missing is a stage file lost.
        int64_t top = 0;
        // Runs from the hardest difficulty down, so `top` already holds the highest number of the
        // harder ones when an easier one is checked. Each set has at least one number, because its
        // entry is created together with its first insert.
        for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
            top = std::max<int64_t>(top, *it->second.rbegin());
            std::string missing;
            const auto gap = [&](int64_t first, int64_t last) {
                missing += (missing.empty() ? "" : ", ") +
                           (first == last ? std::to_string(first) : fmt::format("{} to {}", first, last));
            };
            // With Hard holding 1 to 5 and Normal holding 1, 2 and 4, Normal is checked against a
            // top of 5. The walk finds 4 while expecting 3 and notes "3"; it ends expecting 5, so
            // the check after the loop adds "5", giving "3, 5".
            int64_t expected = 1;
            for (const int32_t number : it->second) {
                // Numbers below 1 are passed over here, because `expected` starts at 1 and only
                // grows.
                if (number < expected) continue;
                if (number > expected) gap(expected, number - 1);
                // Widened to 64 bits before adding, so the largest int32 stage number does not
                // overflow.
                expected = static_cast<int64_t>(number) + 1;
            }
            if (expected <= top) gap(expected, top);
            if (!missing.empty())
                problems.push_back(fmt::format("{}: stages: no {} stage {}; every number up to {} needs one", chapter->metaID(),
                                               StageDifficultyName(it->first), missing, top));
        }
    }
    return problems;
}

// What the start warns of but plays: chest rewards beyond the end of the chances.
std::vector<std::string> DataWarnings(const std::vector<MetaStage*>& stages) {
    std::vector<std::string> warnings;
    for (const MetaStage* stage : stages) {
        // A chest's special reward without a chance comes with chance 0: never.
        const std::size_t chances = stage->slotChances.size();
        // Starts at the first reward that has no chance: with 2 chances and 3 rewards only index 2
        // is looked at. Empty reward slots there raise no warning, and the first filled one ends
        // the search, so a stage is warned of once.
        for (std::size_t i = chances; i < stage->slotRewards.size(); ++i)
            if (stage->slotRewards[i]) {
                warnings.push_back(fmt::format("{}: slotChances: {} entries for {} rewards; the rewards beyond them never come",
                                               stage->metaID(), chances, stage->slotRewards.size()));
                break;
            }
    }
    return warnings;
}

}  // namespace

// The four underscore fields hold the player's progress, with ranges on the three numeric ones;
// the public fields are asset data. Of the properties, only unlocked and stars are registered with
// a setter, while the others can only be read through the property system.
void MetaStage::Describe(MetaClassBuilder<MetaStage>& c) {
    c.PublicField("displayName", &MetaStage::displayName)
        .PublicField("stageDescription", &MetaStage::stageDescription)
        .PublicField("chapter", &MetaStage::chapter)
        .PublicField("stageNumber", &MetaStage::stageNumber)
        .PublicField("difficulty", &MetaStage::difficulty)
        .PublicField("waves", &MetaStage::waves)
        .PublicField("chunks", &MetaStage::chunks)
        .PublicField("unitExpReward", &MetaStage::unitExpReward)
        .PublicField("expReward", &MetaStage::expReward)
        .PublicField("expToPick", &MetaStage::expToPick)
        .PublicField("goldReward", &MetaStage::goldReward)
        .PublicField("goldToPick", &MetaStage::goldToPick)
        .PublicField("slotRewards", &MetaStage::slotRewards)
        .PublicField("slotChances", &MetaStage::slotChances)
        .PublicField("slotLoots", &MetaStage::slotLoots)
        .Field("_unlocked", &MetaStage::_unlocked, MetaDataAttribute())
        .Field("_stars", &MetaStage::_stars, MetaDataAttribute().Range(0, MaxStars))
        .Field("_grinds", &MetaStage::_grinds, MetaDataAttribute().Range(kNotNegative))
        .Field("_attempts", &MetaStage::_attempts, MetaDataAttribute().Range(kNotNegative))
        .Property(unlockedProperty, &MetaStage::unlocked, &MetaStage::SetUnlocked)
        .Property(starsProperty, &MetaStage::stars, &MetaStage::SetStars)
        .Property("Completed", &MetaStage::Completed)
        .Property("Grinds", &MetaStage::Grinds)
        .Property("Attempts", &MetaStage::Attempts)
        .Property("globalIndex", &MetaStage::globalIndex)
        .StaticMessage(MetaMessage::StaticAwake, &MetaStage::MetaStaticAwake)
        .Message(MetaMessage::Awake, &MetaStage::MetaAwake)
        .Message(MetaMessage::Start, &MetaStage::MetaStart);
}

// The reference points into the shared table that MetaStaticAwake clears and refills, so a caller
// that needs the list across a new start must copy it.
const std::vector<Engine::Handle<MetaStage>>& MetaStage::globalStages(StageDifficulty difficulty) {
    return s_globalStages[difficulty];
}

// CheckData refuses a stage whose two amounts together pass the int32 limit, so for an accepted
// stage this is the plain sum.
int32_t MetaStage::TotalPossibleGold() const { return SaturatingAdd(goldReward, goldToPick); }

int32_t MetaStage::TotalPossibleExp() const { return SaturatingAdd(expReward, expToPick); }

// Gathers every problem of every stage instead of stopping at the first, so one start shows all
// that must be corrected. An empty result is what lets MetaStaticAwake go on to build the chains.
std::vector<std::string> MetaStage::CheckData(const std::vector<MetaStage*>& stages) {
    std::vector<std::string> problems;
    for (const MetaStage* stage : stages) {
        // The chain building below reads stage->chapter without a null check and relies on this
        // problem having stopped the start.
        if (!stage->chapter) problems.push_back(stage->metaID() + ": chapter: is missing");
        // The arena builds no waves of its own: a fight of none would never end, and the
        // stages after it could never be opened.
        if (std::none_of(stage->waves.begin(), stage->waves.end(), [](const auto& wave) { return bool(wave); }))
            problems.push_back(stage->metaID() + ": waves: holds no wave; a fight ends only with its last wave");
        if (std::none_of(stage->chunks.begin(), stage->chunks.end(), [](const auto& chunk) { return bool(chunk); }))
            problems.push_back(stage->metaID() + ": chunks: holds no chunk; the arena would have no road");
        // Written as a negated range test so that NaN is refused too: every comparison with NaN is
        // false, whereas testing for below 0 or above 1 would let it through.
        for (std::size_t i = 0; i < stage->slotChances.size(); ++i)
            if (const float chance = stage->slotChances[i]; !(chance >= 0.0f && chance <= 1.0f))
                problems.push_back(fmt::format("{}: slotChances[{}]: must be 0 to 1, is {}", stage->metaID(), i, chance));
        const std::pair<const char*, int32_t> rewards[] = {{"unitExpReward", stage->unitExpReward},
                                                           {"expReward", stage->expReward},
                                                           {"expToPick", stage->expToPick},
                                                           {"goldReward", stage->goldReward},
                                                           {"goldToPick", stage->goldToPick}};
        for (const auto& [name, value] : rewards)
            if (value < 0) problems.push_back(stage->metaID() + ": " + name + ": must not be negative, is " + std::to_string(value));
        // What a win can give in all must itself be a count the game can hold.
        const auto tooLarge = [&](const char* a, int32_t x, const char* b, int32_t y) {
            // Adds in 64 bits, since an int32 sum could overflow before it was compared. For
            // example 2147483647 and 1 give 2147483648, which is reported as that number.
            if (static_cast<int64_t>(x) + y > std::numeric_limits<int32_t>::max())
                problems.push_back(stage->metaID() + ": " + a + ", " + b + ": together must be at most " +
                                   std::to_string(std::numeric_limits<int32_t>::max()) + ", are " +
                                   std::to_string(static_cast<int64_t>(x) + y));
        };
        tooLarge("expReward", stage->expReward, "expToPick", stage->expToPick);
        tooLarge("goldReward", stage->goldReward, "goldToPick", stage->goldToPick);
        // More chests than the rewards screen shows could never be opened, fewer would leave
        // its slots empty: either way the screen cannot show the win as it is.
        const auto chests = static_cast<int32_t>(stage->slotLoots.size());
        if (chests != 0 && chests != RewardChestSlots)
            problems.push_back(stage->metaID() + ": slotLoots: must hold 0 or " + std::to_string(RewardChestSlots) +
                               " chests, holds " + std::to_string(chests));
    }
    const std::vector<std::string> numbering = NumberingProblems(stages);
    problems.insert(problems.end(), numbering.begin(), numbering.end());
    return problems;
}

void MetaStage::MetaStaticAwake() {
    // Cleared before anything can return, so a start without a hub or with refused data leaves no
    // stages of an earlier hub in the table.
    s_globalStages.clear();
    if (!Meta::Instantiated()) return;
    Meta* hub = Meta::EarlyInstance();
    const std::vector<MetaStage*> all = hub->FindObjects<MetaStage>();
    const std::vector<std::string> problems = CheckData(all);
    // Returns before any link is set: the chain building needs what CheckData has established,
    // such as a chapter on each stage.
    if (!problems.empty()) {
        RefuseToStart(problems);
        return;
    }
    for (const std::string& warning : DataWarnings(all)) Engine::Log::Warning(warning);
    const std::vector<MetaLocation*> chapters = hub->FindObjects<MetaLocation>();
    for (StageDifficulty difficulty : AllStageDifficulties) {
        std::vector<MetaStage*> chain;
        for (MetaStage* stage : all)
            if (stage->difficulty == difficulty) chain.push_back(stage);
        // Orders by chapter first and by stage number within the chapter. The sort is stable, so
        // stages equal in both keep the order in which the hub returned them.
        std::stable_sort(chain.begin(), chain.end(), [](const MetaStage* a, const MetaStage* b) {
            if (a->ChapterIndex() != b->ChapterIndex()) return a->ChapterIndex() < b->ChapterIndex();
            return a->stageNumber < b->stageNumber;
        });
        std::vector<Engine::Handle<MetaStage>>& global = s_globalStages[difficulty];
        for (std::size_t i = 0; i < chain.size(); ++i) {
            MetaStage* stage = chain[i];
            stage->m_globalIndex = static_cast<int32_t>(i);
            // The links cross chapter borders: the first stage of a chapter follows the last stage
            // of the chapter before it. The two ends of the chain get empty handles.
            stage->m_PrevStage = i > 0 ? Engine::Handle<MetaStage>(chain[i - 1]) : Engine::Handle<MetaStage>();
            stage->m_NextStage = i + 1 < chain.size() ? Engine::Handle<MetaStage>(chain[i + 1]) : Engine::Handle<MetaStage>();
            stage->m_PrevDifficultyLastStage = {};
            // Reads the list that SetStages stored for the easier difficulty in an earlier round
            // of the outer loop, so AllStageDifficulties must run from easier to harder. In
            // another order the list would not yet be this start's.
            if (difficulty != StageDifficulty::Normal) {
                const auto below = static_cast<StageDifficulty>(static_cast<int32_t>(difficulty) - 1);
                const auto& own = stage->chapter->StagesOf(below);
                // The last entry is the chapter's highest stage number, because the list was cut
                // from the sorted chain. A chapter with no easier stages leaves the handle empty,
                // which the unlock check takes as no condition.
                if (!own.empty()) stage->m_PrevDifficultyLastStage = own.back();
            }
            global.emplace_back(stage);
        }
        // Goes over all chapters, not just those met in the chain, so a chapter without stages of
        // this difficulty gets an empty list instead of keeping an old one.
        for (MetaLocation* chapter : chapters) {
            std::vector<Engine::Handle<MetaStage>> own;
            for (MetaStage* stage : chain)
                if (stage->chapter.Get() == chapter) own.emplace_back(stage);
            chapter->SetStages(difficulty, std::move(own));
        }
    }
    // The cars a stage's chests can give learn where to find them, each stage once however many
    // of its chests hold the car.
    for (MetaStage* stage : all)
        for (const auto& reward : stage->slotRewards)
            if (auto* car = dynamic_cast<MetaCar*>(reward.Get())) {
                const Engine::Handle<VL::MetaSystem::MetaObject> handle(stage);
                if (std::find(car->stagesToFind.begin(), car->stagesToFind.end(), handle) == car->stagesToFind.end())
                    car->stagesToFind.push_back(handle);
            }
    const auto& normal = s_globalStages[StageDifficulty::Normal];
    // The first Normal stage has no stage before it to earn a star on, so it is opened here. The
    // field is written directly, without going through SetUnlocked.
    if (!normal.empty()) normal.front()->_unlocked = true;
}

// Builds both preview lists again even if one was already made by an earlier call of the getters,
// so they match the asset data at this point.
void MetaStage::MetaAwake() {
    _rewards = BuildPossibleRewards();
    _enemies = BuildEnemies();
}

void MetaStage::MetaStart() {
    // An unlocked stage registers no dependencies, so later star changes elsewhere do not make it
    // check its conditions again.
    if (unlocked()) return;
    SetUnlocked(CheckUnlockConditions());
    if (unlocked()) return;
    // Registered only while the stage is still locked; a change on either stage then reaches
    // OnDependencyChanged. The two links are set by MetaStaticAwake and may be null, at the start
    // of a chain or on Normal difficulty.
    if (MetaStage* previous = PrevStage()) DependsOn(*previous);
    if (MetaStage* below = PrevDifficultyLastStage()) DependsOn(*below);
}

void MetaStage::OnDependencyChanged(MetaObject& metaObject, const std::string& propertyName, const MetaValue& before,
                                    const MetaValue& after) {
    MetaObject::OnDependencyChanged(metaObject, propertyName, before, after);
    // Compares the sender by address and does not look at the property name, so any change on
    // either stage repeats the check. The check only reads stars, so repeating it is harmless.
    if (&metaObject == PrevStage() || &metaObject == PrevDifficultyLastStage()) SetUnlocked(CheckUnlockConditions());
}

bool MetaStage::CheckUnlockConditions() const {
    // Both conditions must hold. Stage 3 of a harder difficulty needs a star on stage 2 of its own
    // chain and also on the last stage of the same chapter one difficulty below. A missing link
    // counts as met.
    if (const MetaStage* below = PrevDifficultyLastStage(); below && below->stars() < 1) return false;
    const MetaStage* previous = PrevStage();
    return !previous || previous->stars() >= 1;
}

int32_t MetaStage::ChapterIndex() const { return chapter ? chapter->order : 0; }

std::string MetaStage::FindIcon() const { return chapter ? chapter->findIcon : std::string(); }

// Builds the list on first use when the awake message has not done so, and hands out the stored
// one afterwards. The reference is into this stage, and MetaAwake replaces what it points to.
const MetaStage::Links& MetaStage::PossibleRewards() {
    if (!_rewards) _rewards = BuildPossibleRewards();
    return *_rewards;
}

const MetaStage::Links& MetaStage::Enemies() {
    if (!_enemies) _enemies = BuildEnemies();
    return *_enemies;
}

MetaResource* MetaStage::RaidCostResource() { return MetaResource::boost(); }

std::string MetaStage::RaidCostText() const {
    const MetaResource* boost = RaidCostResource();
    return boost ? boost->PriceText(RaidCost, true) : std::string();
}

bool MetaStage::RaidPossible() const {
    const MetaResource* boost = RaidCostResource();
    return _stars >= RaidStarsRequired && boost && boost->count() > 0;
}

// Pays first and records second. A false return means the boost amount and its spent total are as
// they were before the call.
bool MetaStage::Raid() {
    if (!RaidPossible() || !MetaFight::Initialized()) return false;
    MetaResource* boost = RaidCostResource();
    // Lowering the count also adds the cost to `_spent`, through the resource's OnPropertyChanged.
    boost->SetCount(boost->count() - RaidCost);
    if (!MetaFight::Instance()->Raid(this)) {
        // The record refused the raid: the boost goes back, and does not count as spent.
        boost->SetCount(boost->count() + RaidCost);
        // Raising the count does not reduce `_spent`, so the amount added by the payment has to be
        // taken off by hand.
        boost->_spent -= RaidCost;
        return false;
    }
    // Reported only after the record has accepted the raid, so a refunded boost never shows up as
    // spent in analytics.
    IProgressionHooks::Current().ResourceSink(boost->analyticsID(), static_cast<float>(RaidCost), "Raid", DifficultyText());
    return true;
}

// The order is difficulty, chapter, stage. A stage without a chapter still yields an empty middle
// entry, so the stage id stays in third place.
std::vector<std::string> MetaStage::EventLevels() const {
    return {DifficultyText(), chapter ? chapter->analyticsID() : std::string(), metaID()};
}

void MetaStage::NotifyAttempt(bool raid, int32_t unitsUsed) {
    ++_attempts;
    if (!raid) IFightHooks::Current().Progression(AnalyticsProgression::Start, EventLevels(), std::nullopt);
    // Tested after the increment, so it holds for the very first attempt alone. A raid counts as
    // an attempt here, although it sends no Start event.
    if (_attempts == 1)
        IFightHooks::Current().Milestone(AnalyticsMilestone::Started, EventLevels(), CarEventFigures(), unitsUsed);
}

void MetaStage::NotifyFinished(bool raid, bool win, const FightResultStats* stats) {
    if (win) {
        // Stars only rise: a win with 1 star on a stage that has 3 leaves 3. Without stats the
        // stars stay as they are, but the win is still counted.
        if (stats) SetStars(std::max(stars(), stats->Stars));
        ++_grinds;
    }
    if (!raid) {
        std::optional<int32_t> score;
        // The score has two meanings: on a win it is the number of allies lost, on a defeat the
        // wave index reached. Without stats the event carries no score.
        if (stats) score = win ? stats->AlliesDied : stats->WaveIndex;
        IFightHooks::Current().Progression(win ? AnalyticsProgression::Complete : AnalyticsProgression::Fail, EventLevels(),
                                           score);
    }
    // True only for the first win, since `_grinds` was raised above; a lost fight after it is kept
    // out by the test of `win`.
    if (win && _grinds == 1)
        IFightHooks::Current().Milestone(AnalyticsMilestone::Beaten, EventLevels(), CarEventFigures(),
                                         stats ? std::optional<int32_t>(stats->AlliesUsed) : std::nullopt);
}

// Only builds links and changes no amounts. An amount of zero, or a currency that is not bound,
// adds no entry.
MetaStage::Links MetaStage::CalculateRewards(const std::vector<Engine::Handle<MetaCar>>& team) const {
    Links rewards;
    if (expReward > 0)
        if (MetaResource* exp = MetaResource::exp()) rewards.push_back(CountLink(exp, expReward));
    if (goldReward > 0)
        if (MetaResource* gold = MetaResource::gold()) rewards.push_back(CountLink(gold, goldReward));
    // Every car of the team gets the full amount; it is not divided among them. Empty team slots
    // are passed over.
    if (unitExpReward > 0)
        for (const auto& member : team)
            if (MetaCar* car = member.Get())
                rewards.emplace_back(car, MetaCar::experienceProperty, MetaValue(unitExpReward));
    return rewards;
}

std::vector<MetaStage::Links> MetaStage::PickChestContents() const {
    std::vector<Links> chests;
    const int32_t n = static_cast<int32_t>(slotLoots.size());
    if (n == 0) return chests;
    // Integer shares lose the remainder, so it is kept apart and given to the first chest. With
    // 100 experience and 3 chests the share is 33 and the rest 1, giving 34, 33 and 33.
    const int32_t expShare = expToPick / n;
    const int32_t goldShare = goldToPick / n;
    const int32_t expRest = expToPick - n * expShare;
    const int32_t goldRest = goldToPick - n * goldShare;
    for (int32_t c = 0; c < n; ++c) {
        const auto slot = static_cast<std::size_t>(c);
        Links chest;
        // The three slot lists may differ in length, and the chest count follows slotLoots alone.
        // A missing reward reads as none and a missing chance as 0.
        MetaObject* reward = slot < slotRewards.size() ? slotRewards[slot].Get() : nullptr;
        const float chance = slot < slotChances.size() ? slotChances[slot] : 0.0f;
        bool special = false;
        if (reward) {
            const float u = Rand::uniformExclusive();
            // The strict comparison keeps a chance of 0 from winning even against a draw of 0. No
            // number is drawn for a slot without a reward.
            if (chance > u) {
                special = true;
                if (dynamic_cast<MetaCar*>(reward)) {
                    chest.emplace_back(reward, MetaCar::tokensProperty, MetaValue(1));
                } else if (dynamic_cast<MetaItem*>(reward)) {
                    chest.push_back(CountLink(reward, 1));
                }
            }
        }
        // The loot table is the fallback, so a chest gives its special reward or a loot pick,
        // never both. The pick may come back empty, and the chest then holds only its currency
        // shares.
        if (!special)
            if (const MetaLoot* loot = slotLoots[slot].Get())
                if (std::optional<MetaLink> picked = loot->PickReward()) chest.push_back(*picked);
        const int32_t experience = expShare + (c == 0 ? expRest : 0);
        if (experience > 0)
            if (MetaResource* exp = MetaResource::exp()) chest.push_back(CountLink(exp, experience));
        const int32_t gold = goldShare + (c == 0 ? goldRest : 0);
        if (gold > 0)
            if (MetaResource* coins = MetaResource::gold()) chest.push_back(CountLink(coins, gold));
        // Added even when it is empty, so that a chest's index in the result stays equal to its
        // slot.
        chests.push_back(std::move(chest));
    }
    return chests;
}

MetaStage::Links MetaStage::BuildPossibleRewards() const {
    Links possible;
    for (const auto& reward : slotRewards) possible.emplace_back(reward.Get());
    // Shows the fixed amount and the chest amount together: 50 for winning and 100 in the chests
    // appear as one entry of 150.
    if (TotalPossibleExp() > 0)
        if (MetaResource* exp = MetaResource::exp()) possible.push_back(CountLink(exp, TotalPossibleExp()));
    if (TotalPossibleGold() > 0)
        if (MetaResource* gold = MetaResource::gold()) possible.push_back(CountLink(gold, TotalPossibleGold()));
    return possible;
}

// Lists each enemy car once over all waves, strongest first. The entry is gathered in a plain
// struct because the might can only be worked out when the maxima are final.
MetaStage::Links MetaStage::BuildEnemies() const {
    struct Entry {
        MetaCar* car;
        int32_t level, stars, tier, might;
    };
    std::vector<Entry> entries;
    for (const auto& wavePtr : waves) {
        const MetaWave* wave = wavePtr.Get();
        if (!wave) continue;
        for (std::size_t i = 0; i < wave->Enemies().size(); ++i) {
            MetaCar* car = wave->Enemies()[i].Get();
            if (!car) continue;
            const auto index = static_cast<int32_t>(i);
            const int32_t level = wave->GetEnemyLevel(index), starLevel = wave->GetEnemyStars(index),
                          tier = wave->GetEnemyTier(index);
            auto group = std::find_if(entries.begin(), entries.end(), [car](const Entry& e) { return e.car == car; });
            if (group == entries.end()) {
                entries.push_back({car, level, starLevel, tier, 0});
            } else {
                // Each maximum is taken by itself, so the entry may describe a car that appears in
                // no wave: level 5 with 1 star and level 3 with 4 stars become level 5 with 4
                // stars.
                group->level = std::max(group->level, level);
                group->stars = std::max(group->stars, starLevel);
                group->tier = std::max(group->tier, tier);
            }
        }
    }
    for (Entry& e : entries) e.might = e.car->CalculateMight(e.level, e.stars, e.tier, false, true);
    // Cars of equal might keep the order of their first appearance in the waves.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.might > b.might; });
    Links enemies;
    for (const Entry& e : entries) {
        MetaLink link(e.car);
        link.Add("carLevel", MetaValue(e.level));
        link.Add("starLevel", MetaValue(e.stars));
        link.Add("tier", MetaValue(e.tier));
        enemies.push_back(std::move(link));
    }
    return enemies;
}
