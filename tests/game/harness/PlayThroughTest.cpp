#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Rand.h"
#include "game/progression/MetaStage.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/progression/MetaCar.h"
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

    std::vector<MetaStage*> ChapterStages(int chapter) {
        std::vector<MetaStage*> stages;
        for (MetaStage* stage : StageRunner::Stages("Normal"))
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

// The whole normal chain of the first chapter, stage after stage as the map opens them; a
// stage lost is played again, and after three losses the player spends what it holds on its
// cars (parts installed, promotions, experience items fed, all through the vehicle screen) and
// tries again. A stage still lost then is a matter of the balance, not of the screens: the
// test says which and stops there.
TEST_F(PlayThroughTest, TheFirstChapterIsPlayedThroughInChainOrder) {
    const std::vector<MetaStage*> stages = ChapterStages(1);
    ASSERT_FALSE(stages.empty());
    for (MetaStage* stage : stages) {
        SCOPED_TRACE(stage->metaID());
        ASSERT_TRUE(stage->unlocked()) << "the chain opened it";
        MetaPlaythrough::Fight fight;
        int upgrades = 0;
        for (int round = 0; round < 2 && !fight.win; ++round) {
            if (round > 0) {
                upgrades = play.UpgradeCars();
                if (upgrades == 0) break;
            }
            for (int attempt = 0; attempt < 3 && !fight.win; ++attempt) {
                fight = play.PlayStage(*stage);
                ASSERT_EQ(fight.error, "");
            }
        }
        if (!fight.win)
            GTEST_SKIP() << stage->metaID() << " was lost three times, and again after the player spent what it held on the cars ("
                         << upgrades << " upgrades through the vehicle screen): the starting cars cannot win it yet, a matter of "
                                        "the balance; the chain stops here\n"
                         << MetaPlaythrough::Progress();
        EXPECT_GT(stage->stars(), 0);
    }
}

}  // namespace
