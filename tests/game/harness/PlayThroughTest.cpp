#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "framework/meta_system/Meta.h"
#include "game/progression/MetaStage.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/battle/Car.h"
#include "game/battle/MatchManager.h"
#include "game/combat/CarAbility.h"
#include "game/combat/CarWeapons.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaCarBattleData.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaWave.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaItem.h"
#include "harness/HeadlessGame.h"
#include "harness/MetaPlaythrough.h"
#include "harness/TestPlayer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tests/game/tutorial/TutorialPlayer.h"

namespace {

using Role = CanvasScreenManager::ScreenRole;

// A new player's game played only through taps on what the screens show, with battles stepped
// at a coarse fixed step so that a whole chapter takes seconds.
class PlayThroughTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Runner().Boot());
        player.frameSeconds = 1.0f / 30.0f;
        StageRunner::SeedRandomSources(7);
    }

    std::vector<MetaStage*> ChapterStages(int chapter, std::string_view difficulty) {
        std::vector<MetaStage*> stages;
        for (MetaStage* stage : StageRunner::Stages(difficulty))
            if (stage->ChapterIndex() == chapter) stages.push_back(stage);
        return stages;
    }

    TestSupport::LogCapture quiet;
    TestSupport::TempDir data;
    HeadlessGame game{data.Path()};
    TestPlayer player{game.Runtime()};
    MetaPlaythrough play{player};
};

TEST_F(PlayThroughTest, ANewPlayerWinsTheFirstThreeStagesAndOpensTheirChests) {
    const std::vector<MetaStage*> stages = StageRunner::Stages("Normal");
    ASSERT_GE(stages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        MetaStage* stage = stages[static_cast<std::size_t>(i)];
        SCOPED_TRACE(stage->metaID());
        EXPECT_TRUE(stage->unlocked());
        const MetaPlaythrough::Fight fight = play.PlayStage(*stage);
        ASSERT_EQ(fight.error, "");
        EXPECT_TRUE(fight.played);
        EXPECT_TRUE(fight.win);
        EXPECT_GT(stage->stars(), 0);
        EXPECT_GT(fight.chestsOpened, 0) << "a won fight's chests open on the rewards screen";
        EXPECT_TRUE(play.GoToHub()) << player.lastError;
    }
    EXPECT_TRUE(stages[3]->unlocked()) << "the fourth stage opens after the third is won";
}

// A new installation starts in the battle tutorial: the player taps through its lines and the
// skill it shows, the tutorial gives way to the meta scene, whose own tutorial leads the player
// from the hub into the first stage; it is won, and its rewards are collected.
TEST(PlayThroughFromTheTutorialTest, TheBattleTutorialPlayedThroughEndsOnTheHubAndTheFirstStageIsWon) {
    TestSupport::LogCapture quiet;
    TestSupport::TempDir data;
    HeadlessGame game(data.Path());
    TestPlayer player(game.Runtime());
    MetaPlaythrough play(player);
    game.Runner().Start(false);
    TutorialTests::TutorialPlayer taps([&] { player.Step(); });
    for (int i = 0; i < 20000 && !player.InMetaAndIdle(); ++i) taps.Play();
    ASSERT_TRUE(player.InMetaAndIdle()) << player.DescribeClickable();
    EXPECT_GT(taps.dialogueTaps, 0) << "the tutorial's lines were tapped";
    EXPECT_TRUE(MetaFight::Instance()->IsGameplayTutorialCompleted());
    player.frameSeconds = 1.0f / 30.0f;
    // The meta tutorial leads from the hub to the first fight: its lines are tapped away and
    // what its arrow shows is tapped, until the fight starts.
    ASSERT_TRUE(play.AwaitTutorial()) << "the meta tutorial's fade shows over the hub";
    EXPECT_GT(play.FollowTutorial(), 0);
    MetaStage* first = StageRunner::Stages("Normal").front();
    const MetaPlaythrough::Fight fight = play.WinStage(*first, 1);
    ASSERT_EQ(fight.error, "");
    EXPECT_TRUE(fight.win);
    EXPECT_GT(first->stars(), 0);
    EXPECT_TRUE(play.GoToHub()) << player.lastError;
}

// With the gold of a new game and its first wins, the player buys an offer of the shop for
// gold: the first offer of the Reinforcements or the Supplies whose price the player can pay,
// tapping away the missing-resources window of those that cost more.
TEST_F(PlayThroughTest, AfterTheFirstWinsThePlayerBuysAShopOffer) {
    const std::vector<MetaStage*> stages = StageRunner::Stages("Normal");
    for (int i = 0; i < 2; ++i) ASSERT_EQ(play.PlayStage(*stages[static_cast<std::size_t>(i)]).error, "");
    ASSERT_TRUE(play.GoToHub()) << player.lastError;
    ASSERT_TRUE(player.Click("Shop")) << player.lastError;
    ASSERT_TRUE(player.StepUntil([&] { return player.OnScreen(Role::Shop); }, 600)) << player.DescribeClickable();
    bool bought = false;
    std::string tried;
    for (const char* tab : {"Reinforcements", "Supplies"}) {
        if (bought) break;
        player.Click(tab, 30);
        player.Step(30);
        const std::size_t offers = player.FindAll("Buy").size();
        for (std::size_t i = 0; i < offers && !bought; ++i) {
            const std::vector<Engine::Selectable*> buttons = player.FindAll("Buy");
            if (i >= buttons.size() || !TestPlayer::Reachable(buttons[i]->GetGameObject())) continue;
            const std::string before = MetaPlaythrough::Progress();
            ASSERT_TRUE(player.ClickObject(buttons[i]->GetGameObject())) << player.lastError;
            player.Step(30);
            tried += std::string(" ") + tab + "#" + std::to_string(i) + (player.TopWindow().empty() ? "" : "->" + player.TopWindow());
            // The purchase asks first: the player says yes.
            if (player.TopWindow().rfind("QuestionWindow", 0) == 0) {
                tried += " (" + player.DescribeClickable() + ")";
                for (const char* yes : {"PositiveDesired", "PositiveDefault", "PositiveWarning"})
                    if (player.Click(yes, 0)) break;
                player.Step(30);
            }
            while (!player.TopWindow().empty()) ASSERT_TRUE(play.DismissTopWindow()) << player.lastError;
            bought = MetaPlaythrough::Progress() != before;
        }
    }
    EXPECT_TRUE(bought) << "no offer could be bought; tried" << tried;
}

// After the first wins the player trains a car: from the hub's Collection to a car's vehicle
// screen, Train, and a tap on a training tile of an item the player holds; the car's experience
// (or its level) rises. The second stage is played again until its chests have given an
// experience item and a car has room to grow.
TEST_F(PlayThroughTest, AfterTheFirstWinsThePlayerTrainsACar) {
    const std::vector<MetaStage*> stages = StageRunner::Stages("Normal");
    const auto heldXp = [] {
        int held = 0;
        for (MetaXpItem* item : VL::MetaSystem::Meta::Instance()->FindObjects<MetaXpItem>()) held += item->count();
        return held;
    };
    const auto trainable = []() -> MetaCar* {
        for (MetaCar* car : VL::MetaSystem::Meta::Instance()->FindObjects<MetaCar>())
            if (car->unlocked() && !car->LevelFull()) return car;
        return nullptr;
    };
    for (std::size_t i = 0; i < 2; ++i) ASSERT_EQ(play.WinStage(*stages[i]).error, "");
    // Short of an experience item, the player plays the second stage again for its chests.
    int replays = 0;
    for (; replays < 12 && (heldXp() == 0 || !trainable()); ++replays) ASSERT_EQ(play.PlayStage(*stages[1]).error, "");
    ASSERT_GT(heldXp(), 0) << "after " << replays << " more fights the chests gave no experience item";
    MetaCar* car = trainable();
    ASSERT_NE(car, nullptr) << "every car's level is full";
    const int levelBefore = car->carLevel(), expBefore = car->experience(), heldBefore = heldXp();
    ASSERT_TRUE(play.OpenCar(*car)) << player.lastError;
    EXPECT_GT(play.TrainShownCar(), 0) << player.DescribeClickable();
    EXPECT_TRUE(car->carLevel() > levelBefore || car->experience() > expBefore) << "the training changed nothing";
    EXPECT_LT(heldXp(), heldBefore) << "the items fed were spent";
}

// What the player buys on the vehicle screen fights in the arena: a car trained, given its six
// parts, moved to its second tier, given a part of it, promoted and with its abilities raised,
// all through the screens, enters the next fight with
// exactly the level, stars, tier, stats, hit points and ability levels the model holds for it,
// the part's bonus among its stats; and each enemy with the stats of its wave's level, stars
// and tier and its abilities at its own level.
TEST_F(PlayThroughTest, WhatThePlayerBuysOnTheVehicleScreenFightsInTheArena) {
    const std::vector<MetaStage*> stages = StageRunner::Stages("Normal");
    ASSERT_EQ(play.WinStage(*stages[0]).error, "");
    VL::MetaSystem::Meta* meta = VL::MetaSystem::Meta::Instance();
    MetaCar* car = StageRunner::LineUp().front();
    ASSERT_NE(car, nullptr);
    // What the player would have gathered by now: experience enough for the second tier's
    // parts, gold, the car's tokens for a promotion, experience items and the car's six parts.
    MetaResource::exp()->SetCount(MetaResource::exp()->count() + 1700);
    MetaResource::gold()->SetCount(MetaResource::gold()->count() + 20000);
    car->SetTokens(car->PromoteTokensRequired());
    for (MetaXpItem* item : meta->FindObjects<MetaXpItem>()) item->SetCount(item->count() + 3);
    ASSERT_TRUE(car->RequiredItems());
    const MetaCar::ItemArray tierOneParts = *car->RequiredItems();
    for (const Engine::Handle<MetaPartItem>& part : tierOneParts)
        if (part) part->SetCount(part->count() + 1);
    ASSERT_GT(car->MaxLevel(), 1);

    const int starsBefore = car->starLevel();
    ASSERT_TRUE(play.OpenCar(*car)) << player.lastError;
    EXPECT_GT(play.TrainShownCar(), 0);
    play.InstallPartsOnShownCar();
    ASSERT_TRUE(car->TierUpPossible()) << "the six parts are in";
    ASSERT_TRUE(play.TierUpShownCar()) << player.DescribeClickable();
    ASSERT_EQ(car->tier(), 2);
    // One part of the second tier, installed in its slot.
    ASSERT_TRUE(car->RequiredItems() && (*car->RequiredItems())[0]);
    MetaPartItem* part = (*car->RequiredItems())[0].Get();
    part->SetCount(part->count() + 1);
    ASSERT_GE(car->carLevel(), part->requiredLevel);
    EXPECT_EQ(play.InstallPartsOnShownCar(), 1);
    EXPECT_EQ(play.PromoteShownCar(), 1);
    EXPECT_GT(play.UpgradeAbilitiesOnShownCar(), 0);
    ASSERT_GT(car->carLevel(), 1);
    ASSERT_EQ(car->starLevel(), starsBefore + 1);
    ASSERT_TRUE(car->HasInstalledItem(part));
    for (const Engine::Handle<MetaAbility>& ability : car->abillities) EXPECT_GT(ability->level(), 1) << ability->metaID();

    // Each fighting car as the arena set it up, beside what the model holds for it at that
    // moment (the fight's rewards change the model once it is over).
    struct Seen {
        std::string id;
        bool ally = false;
        bool trained = false;
        int level = 0, stars = 0, tier = 0;
        int modelLevel = 0, modelStars = 0, modelTier = 0;
        MetaCarStatsValue stats, expected, withoutParts;
        float hitPointsMax = 0.0f;
        std::vector<std::pair<std::string, int>> abilities;
        int basicLevel = 0, modelBasicLevel = 0, modelSpecialLevel = 0;
    };
    const auto abilityLevel = [](const MetaCar& owner, MetaAbilityType type) {
        for (const Engine::Handle<MetaAbility>& ability : owner.abillities)
            if (ability && ability->abilityType == type) return ability->level();
        return 0;
    };
    std::vector<Seen> seen;
    play.onFightFrame = [&] {
        if (!seen.empty() || !MatchManager::Initialized()) return;
        MatchManager* director = MatchManager::Instance();
        const std::vector<Car*> cars = director->AllCars();
        if (director->AllyCarsCount() == 0 || director->EnemyCarsCount() == 0) return;
        for (Car* fighter : cars)
            if (!fighter->Initialized()) return;
        for (Car* fighter : cars) {
            const MetaCar* model = MetaCarBattleData::CarOf(fighter->MetaCar());
            if (!model) continue;
            Seen s;
            s.id = model->metaID();
            s.ally = fighter->IsAlly();
            s.trained = model == car;
            s.level = fighter->CarLevel();
            s.stars = fighter->StarLevel();
            s.tier = fighter->TierLevel();
            s.modelLevel = model->carLevel();
            s.modelStars = model->starLevel();
            s.modelTier = model->tier();
            s.stats = fighter->MetaStats() ? fighter->MetaStats()->BaseStats() : MetaCarStatsValue::Zero;
            s.expected = s.ally ? model->CalculateStatsValue(std::nullopt, std::nullopt, std::nullopt, true)
                                : model->CalculateStatsValue(s.level, s.stars, s.tier, false);
            s.withoutParts = model->CalculateStatsValue(std::nullopt, std::nullopt, std::nullopt, false);
            s.hitPointsMax = fighter->HitPointsMax();
            for (ICarAbility* skill : fighter->InstantiatedSkills())
                if (auto* ability = dynamic_cast<CarAbility*>(skill); ability && ability->MetaAbility())
                    s.abilities.emplace_back(ability->MetaAbility()->record ? ability->MetaAbility()->record->metaID() : "", ability->Level());
            if (auto* weapons = dynamic_cast<CarWeapons*>(fighter->Weapons())) s.basicLevel = weapons->BasicAttackAbilityLevel();
            s.modelBasicLevel = abilityLevel(*model, MetaAbilityType::Basic);
            s.modelSpecialLevel = abilityLevel(*model, MetaAbilityType::Special);
            seen.push_back(s);
        }
    };
    // The second stage's wave holds an enemy above level 1 and one star.
    const MetaStage& fought = *stages[1];
    const MetaPlaythrough::Fight fight = play.PlayStage(fought);
    play.onFightFrame = nullptr;
    ASSERT_EQ(fight.error, "");
    ASSERT_FALSE(seen.empty()) << "the fighting cars were never seen";

    bool sawCar = false;
    for (const Seen& s : seen) {
        SCOPED_TRACE(std::string(s.ally ? "ally " : "enemy ") + s.id);
        if (s.ally) {
            EXPECT_EQ(s.level, s.modelLevel);
            EXPECT_EQ(s.stars, s.modelStars);
            EXPECT_EQ(s.tier, s.modelTier);
            // The basic attack reads the saved level of the car's basic ability; the special
            // fights at the level the player raised it to.
            EXPECT_EQ(s.basicLevel, s.modelBasicLevel);
            for (const auto& [id, level] : s.abilities) EXPECT_EQ(level, s.modelSpecialLevel) << id;
        } else {
            // The first wave's entry of the car gives its level, stars and tier.
            const MetaWave* wave = fought.waves.front().Get();
            ASSERT_NE(wave, nullptr);
            int index = -1;
            for (std::size_t j = 0; j < wave->Enemies().size(); ++j)
                if (wave->Enemies()[j] && wave->Enemies()[j]->metaID() == s.id) index = static_cast<int>(j);
            ASSERT_GE(index, 0) << "no enemy of the first wave";
            EXPECT_EQ(s.level, wave->GetEnemyLevel(index));
            EXPECT_EQ(s.stars, wave->GetEnemyStars(index));
            EXPECT_EQ(s.tier, wave->GetEnemyTier(index));
            for (const auto& [id, level] : s.abilities) EXPECT_EQ(level, s.level) << id;
        }
        for (int i = 0; i < MetaCarStatsValue::StatsCount; ++i) EXPECT_FLOAT_EQ(s.stats[i], s.expected[i]) << "stat " << i;
        EXPECT_FLOAT_EQ(s.hitPointsMax, s.expected[CarStat::Health]);
        if (s.ally && s.trained) {
            sawCar = true;
            // The levels, the star and the parts each show in the stats the car fought with.
            const MetaCarStatsValue bare = car->CalculateStatsValue(1, starsBefore, 1, false);
            MetaCarStatsValue parts = MetaCarStatsValue::Zero;
            for (const Engine::Handle<MetaPartItem>& installed : car->installedItems())
                if (installed) parts = parts + installed->ToMetaStatsObject();
            for (int i = 0; i < MetaCarStatsValue::StatsCount; ++i)
                EXPECT_NEAR(s.stats[i] - s.withoutParts[i], parts[i], 1e-3f * std::max(1.0f, std::fabs(parts[i]))) << "the parts' stat " << i;
            EXPECT_GT(s.withoutParts[CarStat::Health], bare[CarStat::Health]);
            // The first tier's set counts in full at the second tier.
            const MetaCarStatsValue tierOne = car->CalculateStatsValue(s.level, s.stars, 1, false);
            MetaCarStatsValue set = MetaCarStatsValue::Zero;
            for (const Engine::Handle<MetaPartItem>& installed : tierOneParts)
                if (installed) set = set + installed->ToMetaStatsObject();
            for (int i = 0; i < MetaCarStatsValue::StatsCount; ++i)
                EXPECT_NEAR(s.withoutParts[i] - tierOne[i], set[i], 1e-3f * std::max(1.0f, std::fabs(set[i]))) << "the first tier's stat " << i;
            EXPECT_GT(s.modelSpecialLevel, 1);
            EXPECT_FALSE(s.abilities.empty());
        }
    }
    EXPECT_TRUE(sawCar) << car->metaID() << " did not fight";
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const Seen& s) { return !s.ally && s.level > 1 && s.stars > 1; }))
        << "no enemy above level 1 and one star fought";
}

// How many rounds of effort (see MetaPlaythrough::WinWithEffort) a stage gets before the player
// gives up on it: AL_PLAYTHROUGH_ROUNDS when set, else a few.
int EffortRounds() {
    const char* rounds = std::getenv("AL_PLAYTHROUGH_ROUNDS");
    const int value = rounds ? std::atoi(rounds) : 0;
    return value > 0 ? value : 6;
}

// How many of the chapter's hard stages the player goes on to: AL_PLAYTHROUGH_HARD_STAGES when
// set (a number, or "all"), else the first three, which keeps the suite's run short.
std::size_t HardStagesToPlay() {
    const char* stages = std::getenv("AL_PLAYTHROUGH_HARD_STAGES");
    if (stages && std::string(stages) == "all") return std::numeric_limits<std::size_t>::max();
    const int value = stages ? std::atoi(stages) : 0;
    return value > 0 ? static_cast<std::size_t>(value) : 3u;
}

// The whole normal chain of the first chapter, stage after stage as the map opens them, each
// won as a sensible player wins it: a lost stage is tried again, the player spends what it
// holds on its strongest cars through the vehicle screen (parts, promotions, experience items,
// unlocks, ability levels) and replays the two stages it won last for their experience, gold,
// parts and tokens before trying again. Then the hard stages of the chapter that open, through
// the map's hard tab, as far as the player gets: a hard stage it cannot win after that effort
// is named in the output, and the hard chain ends there (see HardStagesToPlay for how far it
// goes).
TEST_F(PlayThroughTest, TheFirstChapterIsPlayedThroughInChainOrderAndThenItsHardStages) {
    const int rounds = EffortRounds();
    std::vector<MetaStage*> won;
    const auto grounds = [&] {
        return std::vector<MetaStage*>(won.end() - std::min<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(won.size())), won.end());
    };
    const std::vector<MetaStage*> normal = ChapterStages(1, "Normal");
    ASSERT_FALSE(normal.empty());
    for (MetaStage* stage : normal) {
        SCOPED_TRACE(stage->metaID());
        ASSERT_TRUE(stage->unlocked()) << "the chain opened it";
        const MetaPlaythrough::Effort effort = play.WinWithEffort(*stage, grounds(), rounds);
        ASSERT_EQ(effort.fight.error, "");
        std::cout << "[ playthrough ] " << stage->metaID() << ": " << effort.Describe() << std::endl;
        ASSERT_TRUE(effort.won) << stage->metaID() << " " << effort.Describe() << "\n" << MetaPlaythrough::Progress();
        EXPECT_GT(stage->stars(), 0);
        won.push_back(stage);
    }

    const std::vector<MetaStage*> hard = ChapterStages(1, "Hard");
    ASSERT_FALSE(hard.empty());
    EXPECT_TRUE(hard.front()->unlocked()) << "the last normal stage's star opens the first hard stage";
    const std::size_t hardToPlay = HardStagesToPlay();
    int hardWon = 0;
    for (std::size_t i = 0; i < hard.size() && i < hardToPlay; ++i) {
        MetaStage* stage = hard[i];
        SCOPED_TRACE(stage->metaID());
        if (!stage->unlocked()) {
            std::cout << "[ playthrough ] the hard chain ends at " << stage->metaID() << ", which did not open" << std::endl;
            ADD_FAILURE() << stage->metaID() << " did not open after the hard stage before it was won";
            break;
        }
        const MetaPlaythrough::Effort effort = play.WinWithEffort(*stage, grounds(), rounds);
        ASSERT_EQ(effort.fight.error, "");
        std::cout << "[ playthrough ] " << stage->metaID() << ": " << effort.Describe() << std::endl;
        if (!effort.won) {
            std::cout << "[ playthrough ] the hard chain ends at " << stage->metaID() << ", not won after " << rounds
                      << " rounds of effort (AL_PLAYTHROUGH_ROUNDS gives more)" << std::endl;
            break;
        }
        EXPECT_GT(stage->stars(), 0);
        ++hardWon;
        won.push_back(stage);
    }
    RecordProperty("hardStagesWon", hardWon);
    EXPECT_GT(hardWon, 0) << "not even the first hard stage was won";
}

}  // namespace
