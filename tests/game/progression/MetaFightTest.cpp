/*
 * Follows a fight's record from Run through Finish or Abort to rewards, chests and Clear,
 * including restarts in between. Finish is accepted only for a running fight; a win on a stage
 * with chest slots stores a seed, the chest contents and a shuffled order, and the rewards stay
 * pending until ApplyRewards grants them once. The tests drive the shared random stream with fixed
 * seeds, and they read the window and analytics calls from recording hooks. Several edit the save
 * file to see how damaged values are handled at load.
 */
#include <gtest/gtest.h>

#include <any>
#include <numeric>
#include <string>
#include <vector>

#include "framework/meta_system/MetaSaveFile.h"
#include "CampaignTestSupport.h"

namespace ProgressionTests {
namespace {

using VL::Utils::Rand;
using State = MetaFight::State;
using Action = MetaFight::Action;

// Unlike a fixture that loads in SetUp, this one leaves LoadCampaign to each test, so that a test
// can write its own assets before anything is read.
class MetaFightTest : public CampaignTest {
protected:
    // A fight of Alpha and Beta on Stage_Forest1, owned as every car the line-up sends is.
    void RunForest(bool canExit = true) {
        for (const char* car : {"Car_Alpha", "Car_Beta"}) Car(car)->SetUnlocked(true);
        fight->Run(Stage("Stage_Forest1"), {Car("Car_Alpha"), Car("Car_Beta")}, canExit);
    }
    std::vector<std::vector<std::string>> ShownChests() {
        std::vector<std::vector<std::string>> shown;
        for (int i = 0; i < fight->ChestCount(); ++i) {
            const MetaFight::Links* contents = fight->GetChestContent(i);
            shown.push_back(contents ? Describe(*contents) : std::vector<std::string>{"<none>"});
        }
        return shown;
    }
    // The saved document with the text of one field replaced.
    void EditSave(const std::string& field, const std::string& value) {
        // Saves first, so the file holds the state the test has just built. The ASSERT macros
        // return from the function they stand in, which is why this helper returns void.
        hub->ForceSave();
        VL::MetaSystem::MetaSaveFile::ReadResult read = VL::MetaSystem::MetaSaveFile::Read(Meta::SaveFilePath());
        ASSERT_FALSE(read.document.empty()) << read.error;
        std::string edited = read.document;
        // The first value after the field's opening tag is the one replaced; 7 is the length of
        // "<value>", so start points at the text itself.
        const std::size_t start = edited.find("<value>", edited.find("<field id=\"" + field + "\">")) + 7;
        edited.replace(start, edited.find("</value>", start) - start, value);
        // Fails if the document did not change, which also rules out passing the value that is
        // already saved.
        ASSERT_NE(edited, read.document) << read.document;
        ASSERT_TRUE(VL::MetaSystem::MetaSaveFile::Write(Meta::SaveFilePath(), edited));
    }
    // A second launch reading the save file as it is, without writing it first.
    void RelaunchFromFile() {
        hub->FinishSaves();
        Engine::Object::DestroyImmediate(hub->GetGameObject());
        MetaResource::ClearWellKnown();
        LoadCampaign();
    }
};

TEST_F(MetaFightTest, StarsFollowTheAlliesLost) {
    // Three stars less one for each ally lost, but never under one for a win: 2 lost gives 1, and
    // so does 5. A negative count gives 0.
    const std::vector<std::pair<int, int>> table{{-1, 0}, {0, 3}, {1, 2}, {2, 1}, {5, 1}};
    for (const auto& [died, stars] : table) EXPECT_EQ(MetaFight::GetStageStars(died), stars) << died;
}

TEST_F(MetaFightTest, RunRecordsTheFightMarksTheLineUpAndCountsTheAttempt) {
    WriteMeta("Car_Gamma", "MetaCar", {{"firstStarLevel", 1}, {"_inLastTeam", true}});
    LoadCampaign();
    // Marks a car that is not in the new line-up, so that the test can see Run clear the flag as
    // well as set it.
    Car("Car_Test")->SetInLastTeam(true);
    RunForest(false);

    EXPECT_EQ(fight->CurrentState(), State::Running);
    EXPECT_EQ(fight->Stage(), Stage("Stage_Forest1"));
    ASSERT_EQ(fight->Team().size(), 2u);
    EXPECT_EQ(fight->Team()[0].Get(), Car("Car_Alpha"));
    EXPECT_EQ(fight->Team()[1].Get(), Car("Car_Beta"));
    EXPECT_TRUE(Car("Car_Alpha")->inLastTeam());
    EXPECT_TRUE(Car("Car_Beta")->inLastTeam());
    EXPECT_FALSE(Car("Car_Test")->inLastTeam());
    EXPECT_EQ(Stage("Stage_Forest1")->Attempts(), 1);
    EXPECT_TRUE(hub->SaveNeeded());
    EXPECT_EQ(fightHooks.calls, (std::vector<std::string>{"progression Start Normal Forest Stage_Forest1",
                                                          "milestone Started Normal Forest Stage_Forest1 [9 figures] UnitsUsed 2"}));
    const ArenaContext context = fight->MakeArenaContext();
    // The context holds the stage through its interface. Converting the expected pointer to the
    // same type makes the comparison one of equal types, even if the interface sits at another
    // address inside the stage.
    EXPECT_EQ(context.selectedStage, static_cast<const IMetaStageData*>(Stage("Stage_Forest1")));
    EXPECT_EQ(context.selectedTeam.size(), 2u);
    EXPECT_TRUE(context.useSave);
    EXPECT_FALSE(context.canExit);
    EXPECT_FALSE(context.tutorial);
}

TEST_F(MetaFightTest, AWinRecordsRewardsAndChestsAndTheWinWindowGrantsThemOnce) {
    LoadCampaign();
    RunForest();
    // Seeded after Run and just before Finish, so that the seed stored for the chests is this
    // number and the draws made by Finish can be counted from it.
    Rand::SetSeed(424242);
    // Both recorders are emptied after Run, so the calls compared below come from Finish and from
    // the granting of rewards alone.
    fightHooks.calls.clear();
    hooks.calls.clear();

    fight->Finish(true, 2, 1);

    EXPECT_EQ(fight->CurrentState(), State::Win);
    ASSERT_TRUE(fight->Stats().has_value());
    EXPECT_EQ(fight->Stats()->WaveIndex, 2);
    EXPECT_EQ(fight->Stats()->AlliesDied, 1);
    EXPECT_EQ(fight->Stats()->AlliesUsed, 2);
    EXPECT_EQ(fight->Stats()->Stars, 2);
    const std::vector<std::string> rewards{"Resource_Exp count=20", "Resource_Gold count=50", "Car_Alpha experience=5",
                                           "Car_Beta experience=5"};
    EXPECT_EQ(Describe(fight->Rewards()), rewards);
    EXPECT_EQ(fight->ChestSeed(), 424242);
    // Each of the three chests takes one draw, and shuffling three entries takes two swaps with
    // one draw each: 3 + 2 = 5. An extra draw anywhere in Finish would break this.
    EXPECT_EQ(Rand::seed(), StateAfter(424242, 5)) << "three chests and the shuffle's two draws, nothing else";
    ASSERT_EQ(fight->ChestCount(), 3);
    EXPECT_EQ(fight->ChestCountClosed(), 3);
    // The shuffled order depends on the seed, so a copy is sorted to check only that each chest
    // appears exactly once.
    std::vector<int32_t> order = fight->ChestShuffle();
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2}));
    ASSERT_EQ(fightHooks.winWindows.size(), 1u);
    EXPECT_EQ(fightHooks.winWindows[0].Stars, 2);
    EXPECT_EQ(Describe(fightHooks.winWindows[0].Rewards), rewards);
    EXPECT_EQ(Stage("Stage_Forest1")->stars(), 2);
    EXPECT_TRUE(Stage("Stage_Forest2")->unlocked());
    EXPECT_EQ(fightHooks.calls, (std::vector<std::string>{"progression Complete Normal Forest Stage_Forest1 score 1",
                                                          "milestone Beaten Normal Forest Stage_Forest1 [9 figures] UnitsUsed 2"}));
    EXPECT_EQ(Resource("Resource_Gold")->count(), 100) << "nothing granted before the window";
    EXPECT_TRUE(hub->SaveNeeded());

    // The window grants as it opens; a second call grants nothing.
    fight->ApplyRewards();
    fight->ApplyRewards();
    EXPECT_EQ(Resource("Resource_Gold")->count(), 150);
    EXPECT_EQ(Resource("Resource_Exp")->count(), 20);
    // Counts ten points for each level above the first on top of the points in the current level,
    // so level 1 with 5 points gives 5 + 10 * 0 = 5.
    EXPECT_EQ(Car("Car_Alpha")->experience() + 10 * (Car("Car_Alpha")->carLevel() - 1), 5);
    EXPECT_FALSE(fight->RewardsPending());
    // Only the two resources are reported as sources, in reward order; the experience given to the
    // cars is not. One pair of entries also shows that the second ApplyRewards reported nothing.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"source Exp 20 Progression Normal", "source Gold 50 Progression Normal"}));

    fightHooks.lastClosed(std::any(std::string("not an action")));
    EXPECT_EQ(fight->UserAction(), Action::None) << "a value of another kind is ignored";
    fightHooks.lastClosed(std::any(Action::Upgrade));
    EXPECT_EQ(fight->UserAction(), Action::Upgrade);
    EXPECT_EQ(Resource("Resource_Gold")->count(), 150) << "closing grants nothing more";
}

TEST_F(MetaFightTest, ASecondEndOfTheSameMatchChangesNothing) {
    LoadCampaign();
    RunForest();
    fight->Finish(true, 0, 0);
    const std::vector<std::vector<std::string>> chests = ShownChests();
    const int32_t seed = fight->ChestSeed();
    const int32_t stream = Rand::seed();
    // Granting the rewards before the repeated calls lets the loop show that Finish does not make
    // them pending again.
    fight->ApplyRewards();

    for (bool win : {true, false}) {
        // Two allies lost would mean one star, so stars staying at 3 show that the first result is
        // kept, whichever outcome the later call claims.
        fight->Finish(win, 3, 2);
        EXPECT_EQ(fight->CurrentState(), State::Win);
        EXPECT_EQ(fight->Stats()->Stars, 3);
        EXPECT_FALSE(fight->RewardsPending()) << "no second reward list";
        EXPECT_EQ(fight->ChestSeed(), seed);
        EXPECT_EQ(ShownChests(), chests);
    }
    EXPECT_EQ(Rand::seed(), stream) << "nothing redrawn";
    EXPECT_EQ(fightHooks.winWindows.size(), 1u);
    EXPECT_EQ(fightHooks.loseWindows, 0);
    EXPECT_EQ(Resource("Resource_Gold")->count(), 150);
    EXPECT_EQ(Stage("Stage_Forest1")->Grinds(), 1);
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"MetaFight: a fight that is not running cannot finish (state Win)",
                                                        "MetaFight: a fight that is not running cannot finish (state Win)"}));
}

TEST_F(MetaFightTest, ALossDrawsNothingAndKeepsThePlayersChoice) {
    LoadCampaign();
    // An earlier result for the loss to leave alone: the stage's best stars must not fall back to
    // 0.
    Stage("Stage_Forest1")->SetStars(2);
    RunForest();
    // Read after Run, so the comparison covers only what Finish draws, which on a loss is nothing.
    const int32_t stream = Rand::seed();
    fightHooks.calls.clear();

    fight->Finish(false, 1, 2);

    EXPECT_EQ(fight->CurrentState(), State::Lose);
    EXPECT_EQ(Rand::seed(), stream);
    EXPECT_FALSE(fight->RewardsPending());
    EXPECT_EQ(fight->ChestCount(), 0);
    EXPECT_EQ(fightHooks.loseWindows, 1);
    EXPECT_EQ(Stage("Stage_Forest1")->stars(), 2);
    EXPECT_EQ(fightHooks.calls, (std::vector<std::string>{"progression Fail Normal Forest Stage_Forest1 score 1"}));
    fightHooks.lastClosed(std::any(Action::PlayAgain));
    EXPECT_EQ(fight->UserAction(), Action::PlayAgain);
    fightHooks.lastClosed(std::any());
    EXPECT_EQ(fight->UserAction(), Action::PlayAgain) << "the back key closes without a value";
}

TEST_F(MetaFightTest, AWinWhoseWindowCannotOpenIsGrantedAtOnceAndOnce) {
    LoadCampaign();
    // With no window to grant the rewards as it opens, Finish has to grant them itself; otherwise
    // they would stay pending. The later ApplyRewards calls, before and after a restart, must then
    // add nothing to the 150 gold.
    fightHooks.windowsOpen = false;
    RunForest();
    fight->Finish(true, 0, 0);

    EXPECT_EQ(fight->CurrentState(), State::Win);
    EXPECT_FALSE(fight->RewardsPending());
    EXPECT_EQ(Resource("Resource_Gold")->count(), 150);
    fight->ApplyRewards();
    Relaunch();
    fight->ApplyRewards();
    EXPECT_EQ(Resource("Resource_Gold")->count(), 150);
    EXPECT_EQ(fight->ChestCount(), 3) << "the chests wait for the rewards screen";
}

TEST_F(MetaFightTest, RewardsWonSurviveARestartBeforeTheWindowGrantsThem) {
    LoadCampaign();
    RunForest();
    fight->Finish(true, 0, 1);
    // Restarts between winning and granting. The list itself has to be in the save, since gold is
    // still 100 afterwards and the later ApplyRewards must bring it to 150 exactly once.
    Relaunch();

    EXPECT_EQ(fight->CurrentState(), State::Win);
    EXPECT_TRUE(fight->RewardsPending());
    EXPECT_EQ(Describe(fight->Rewards()),
              (std::vector<std::string>{"Resource_Exp count=20", "Resource_Gold count=50", "Car_Alpha experience=5",
                                        "Car_Beta experience=5"}));
    EXPECT_EQ(Resource("Resource_Gold")->count(), 100);
    fight->ApplyRewards();
    fight->ApplyRewards();
    EXPECT_EQ(Resource("Resource_Gold")->count(), 150);
}

TEST_F(MetaFightTest, AWinWithoutAStageGivesAnEmptyRewardListAndNoChests) {
    LoadCampaign();
    // A fight may have no stage. It still ends as a win with stars and a window, but with nothing
    // to draw from it stores no chests and leaves the random stream untouched.
    fight->Run(nullptr, {Car("Car_Alpha")}, true);
    const int32_t stream = Rand::seed();
    fight->Finish(true, 0, 0);

    EXPECT_EQ(fight->CurrentState(), State::Win);
    ASSERT_EQ(fightHooks.winWindows.size(), 1u);
    EXPECT_TRUE(fightHooks.winWindows[0].Rewards.empty());
    EXPECT_EQ(fightHooks.winWindows[0].Stars, 3);
    EXPECT_FALSE(fight->RewardsPending());
    EXPECT_EQ(fight->ChestCount(), 0);
    EXPECT_EQ(fight->GetChestContent(0), nullptr);
    EXPECT_EQ(Rand::seed(), stream);
}

TEST_F(MetaFightTest, TheChestsDrawnBeforeARestartAreTheChestsShownAfterIt) {
    LoadCampaign();
    RunForest();
    Rand::SetSeed(777);
    fight->Finish(true, 0, 0);
    fight->ApplyRewards();
    const std::vector<std::vector<std::string>> before = ShownChests();
    const std::vector<int32_t> order = fight->ChestShuffle();
    ASSERT_TRUE(fight->ApplyChest(1));
    Relaunch();

    // An unrelated seed after the restart shows two things: the contents come from the saved seed
    // and not from the current stream, and reading them puts the stream back at 31337.
    Rand::SetSeed(31337);
    EXPECT_EQ(fight->ChestShuffle(), order);
    EXPECT_EQ(ShownChests(), before) << "the same contents in the same order";
    EXPECT_EQ(Rand::seed(), 31337) << "the redraw leaves the program's stream where it was";
    // The opened flag is saved too, and is found again under the same shown position.
    EXPECT_TRUE(fight->GetChestOpen(1));
    EXPECT_FALSE(fight->GetChestOpen(0));
    EXPECT_FALSE(fight->GetChestOpen(2));
    EXPECT_EQ(fight->ChestCountClosed(), 2);
}

// The seed is kept as text because it is written straight into the saved document and quoted again
// in the expected warning.
struct BadSeedCase {
    const char* name;
    const char* seed;
};

class BadChestSeedTest : public MetaFightTest, public ::testing::WithParamInterface<BadSeedCase> {};

TEST_P(BadChestSeedTest, IsRefusedAtLoadAndTheChestsComeFromANewSeed) {
    LoadCampaign();
    RunForest();
    fight->Finish(true, 0, 0);
    fight->ApplyRewards();
    // The edit comes after the rewards are granted, so only the chests depend on the broken value
    // when the file is loaded.
    EditSave("m_ChestSeed", GetParam().seed);
    RelaunchFromFile();

    ASSERT_EQ(log.Warnings().size(), 1u);
    // rfind with position 0 tests for a prefix. The message ends with the new seed, which the test
    // cannot know in advance, so only the part before it is compared.
    EXPECT_EQ(log.Warnings()[0].rfind("MetaFight: the saved chest seed " + std::string(GetParam().seed) +
                                          " is not a valid generator state; the chests are drawn from the new seed ",
                                      0),
              0u)
        << log.Warnings()[0];
    // A valid state lies from 1 to 2147483646. The parameters 0 and 2147483647 sit just outside
    // either end, and -5 covers the negative range.
    EXPECT_GT(fight->ChestSeed(), 0);
    EXPECT_LT(fight->ChestSeed(), 2147483647);
    const int32_t stream = Rand::seed();
    const std::vector<std::vector<std::string>> shown = ShownChests();
    for (const auto& chest : shown) EXPECT_NE(chest, std::vector<std::string>{"<none>"});
    EXPECT_EQ(Rand::seed(), stream);
    EXPECT_EQ(ShownChests(), shown);
    // Opening a chest works with the new seed and does not alter the listed contents, so the same
    // list can be compared after the next restart.
    EXPECT_TRUE(fight->ApplyChest(0));
    Relaunch();
    EXPECT_EQ(ShownChests(), shown) << "the new seed is saved";
}

// The names replace the seeds in the test names, because GoogleTest accepts only letters, digits
// and underscores there and "-5" would be refused.
INSTANTIATE_TEST_SUITE_P(Seeds, BadChestSeedTest,
                         ::testing::Values(BadSeedCase{"Zero", "0"}, BadSeedCase{"Largest", "2147483647"},
                                           BadSeedCase{"Negative", "-5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MetaFightTest, ADamagedChestOrderIsReplacedByTheDrawnOrder) {
    LoadCampaign();
    RunForest();
    fight->Finish(true, 0, 0);
    fight->ApplyRewards();
    hub->ForceSave();
    VL::MetaSystem::MetaSaveFile::ReadResult read = VL::MetaSystem::MetaSaveFile::Read(Meta::SaveFilePath());
    // The order's last entry names chest 7, which does not exist.
    std::string edited = read.document;
    const std::size_t field = edited.find("<field id=\"m_ChestShuffle\">");
    ASSERT_NE(field, std::string::npos);
    // Searching backwards from the field's closing tag finds the last value that belongs to this
    // field, not one from a field further on.
    const std::size_t last = edited.rfind("<value>", edited.find("</field>", field));
    edited.replace(last, edited.find("</value>", last) - last, "<value>7");
    ASSERT_NE(edited, read.document);
    ASSERT_TRUE(VL::MetaSystem::MetaSaveFile::Write(Meta::SaveFilePath(), edited));
    RelaunchFromFile();

    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{
                                  "MetaFight: the saved chest order does not match its 3 chests; the chests are shown in "
                                  "their drawn order"}));
    // One bad entry discards the whole saved order, not just that entry, so no chest is shown
    // twice or left out.
    EXPECT_EQ(fight->ChestShuffle(), (std::vector<int32_t>{0, 1, 2}));
    for (int i = 0; i < 3; ++i) EXPECT_NE(fight->GetChestContent(i), nullptr);
}

TEST_F(MetaFightTest, ChestsAreAddressedThroughTheShuffle) {
    LoadCampaign();
    RunForest();
    // A seed whose shuffle moves chest 1.
    int32_t seed = 1;
    for (; seed < 1000; ++seed) {
        const int32_t saved = Rand::seed();
        // Finish draws three chest contents before it shuffles, so the trial shuffle has to start
        // from the state three draws after the candidate seed. Starting from the seed itself would
        // predict another order.
        Rand::SetSeed(StateAfter(seed, 3));
        std::vector<int32_t> order{0, 1, 2};
        Rand::Shuffle(order);
        // Puts the stream back after every trial, so the search leaves no trace in the generator.
        Rand::SetSeed(saved);
        if (order[1] != 1) break;
    }
    Rand::SetSeed(seed);
    fight->Finish(true, 0, 0);
    fight->ApplyRewards();
    const int32_t content = fight->ChestShuffle()[1];
    // Stops the test if the search found no suitable seed; with chest 1 still in place, mixing up
    // the two kinds of index would go unnoticed.
    ASSERT_NE(content, 1);
    // Keys and gold are read after the rewards are granted, so the differences below come from the
    // chest alone.
    const int32_t keys = Resource("Resource_Keys")->count();
    const std::vector<std::string> shown = Describe(*fight->GetChestContent(1));
    const int32_t gold = Resource("Resource_Gold")->count();
    hooks.calls.clear();

    ASSERT_TRUE(fight->ApplyChest(1));

    // ChestOpens is indexed by drawn chest, while ApplyChest and GetChestOpen take the shown
    // position. With a shuffle of {0, 2, 1}, opening position 1 sets flag 2.
    std::vector<bool> expected(3, false);
    expected[static_cast<std::size_t>(content)] = true;
    EXPECT_EQ(fight->ChestOpens(), expected);
    EXPECT_TRUE(fight->GetChestOpen(1));
    EXPECT_EQ(Resource("Resource_Keys")->count(), keys - 1);
    int32_t gained = 0;
    // "Resource_Gold count=" has 20 characters, so "Resource_Gold count=50" leaves "50" to
    // convert. Summing handles contents with several gold links or none.
    for (const std::string& link : shown)
        if (link.rfind("Resource_Gold count=", 0) == 0) gained += std::stoi(link.substr(20));
    EXPECT_EQ(Resource("Resource_Gold")->count(), gold + gained);
    ASSERT_FALSE(hooks.calls.empty());
    EXPECT_EQ(hooks.calls[0], "sink Keys 1 Progression Normal");
    EXPECT_EQ(fight->ChestCountAbleToOpen(), 2);

    hooks.calls.clear();
    // Undoes the opened chest completely: the flag closes, the key comes back and the gold is
    // taken away. With nothing left to undo, a second call reports false.
    ASSERT_TRUE(fight->RollbackCurrentRewards());
    EXPECT_EQ(fight->ChestOpens(), std::vector<bool>(3, false));
    EXPECT_EQ(Resource("Resource_Keys")->count(), keys);
    EXPECT_EQ(Resource("Resource_Gold")->count(), gold);
    EXPECT_EQ(hooks.calls[0], "source Keys 1 Tutorial RollBack");
    EXPECT_FALSE(fight->RollbackCurrentRewards());
}

TEST_F(MetaFightTest, ChestOperationsRefuseWithoutChangingAnything) {
    LoadCampaign();
    // No chests at all.
    EXPECT_FALSE(fight->ApplyChest(0));
    EXPECT_FALSE(fight->RollBackChest(0));
    EXPECT_EQ(fight->GetChestContent(0), nullptr);
    EXPECT_FALSE(fight->GetChestOpen(0));
    EXPECT_FALSE(fight->RollbackCurrentRewards());

    RunForest();
    fight->Finish(true, 0, 0);
    fight->ApplyRewards();
    MetaResource* keys = Resource("Resource_Keys");
    const int32_t gold = Resource("Resource_Gold")->count();
    // One below, one above and far above the valid positions 0 to 2; each operation has to check
    // the range for itself.
    for (int32_t index : {-1, 3, 100}) {
        EXPECT_FALSE(fight->ApplyChest(index)) << index;
        EXPECT_FALSE(fight->RollBackChest(index)) << index;
        EXPECT_EQ(fight->GetChestContent(index), nullptr) << index;
        EXPECT_FALSE(fight->GetChestOpen(index)) << index;
    }
    EXPECT_FALSE(fight->RollBackChest(0)) << "not open";
    ASSERT_TRUE(fight->ApplyChest(0));
    EXPECT_FALSE(fight->ApplyChest(0)) << "already open";
    const int32_t afterOne = Resource("Resource_Gold")->count();
    // Removing the keys makes them the only obstacle, since chest 1 exists and is closed. The
    // able-to-open count drops to 0 too, though two chests remain closed.
    keys->SetCount(0);
    EXPECT_FALSE(fight->ApplyChest(1)) << "no key";
    EXPECT_EQ(keys->count(), 0);
    EXPECT_EQ(Resource("Resource_Gold")->count(), afterOne);
    // At least, not more than: the chest drawn here may hold no gold.
    EXPECT_GE(afterOne, gold);
    EXPECT_EQ(fight->ChestCountAbleToOpen(), 0);
}

TEST_F(MetaFightTest, AStageWithoutSlotsGivesNoChests) {
    LoadCampaign();
    // This stage has a reward but no chest slots, so the chest lists are empty and not null, and
    // the reward list is formed without them.
    fight->Run(Stage("Stage_Forest2"), {Car("Car_Alpha")}, true);
    fight->Finish(true, 0, 0);
    EXPECT_EQ(fight->ChestCount(), 0);
    EXPECT_TRUE(fight->ChestOpens().empty());
    EXPECT_TRUE(fight->ChestShuffle().empty());
    EXPECT_EQ(fight->ChestCountClosed(), 0);
    EXPECT_FALSE(fight->ApplyChest(0));
    EXPECT_EQ(fight->GetChestContent(0), nullptr);
    EXPECT_EQ(Describe(fight->Rewards()), (std::vector<std::string>{"Resource_Gold count=10"}));
}

TEST_F(MetaFightTest, TheChestSequenceIsPresentedOnceUntilTheRecordIsCleared) {
    LoadCampaign();
    RunForest();
    fight->Finish(true, 0, 0);
    // The return value tells whether the sequence had already begun, so the first call gives false
    // and later ones true. The mark is saved across a restart and removed by Clear.
    EXPECT_FALSE(fight->BeginChestSequence());
    EXPECT_TRUE(fight->BeginChestSequence());
    Relaunch();
    EXPECT_TRUE(fight->BeginChestSequence());
    fight->Clear();
    EXPECT_FALSE(fight->BeginChestSequence());
}

TEST_F(MetaFightTest, AbortEmptiesTheRecordAndReportsAFailWithoutScore) {
    LoadCampaign();
    RunForest();
    fightHooks.calls.clear();
    fight->Abort();

    EXPECT_EQ(fight->CurrentState(), State::Empty);
    EXPECT_EQ(fight->Stage(), nullptr);
    EXPECT_TRUE(fight->Team().empty());
    EXPECT_EQ(Stage("Stage_Forest1")->Attempts(), 1) << "the attempt stays counted";
    EXPECT_EQ(Stage("Stage_Forest1")->Grinds(), 0);
    EXPECT_EQ(Stage("Stage_Forest1")->stars(), 0);
    // The report still names the stage although the record is empty by now, so those names have to
    // be read before the record is cleared.
    EXPECT_EQ(fightHooks.calls, (std::vector<std::string>{"progression Fail Normal Forest Stage_Forest1"}));
}

TEST_F(MetaFightTest, ClearKeepsTheTutorialFlagAndARestartFindsTheRunningFight) {
    LoadCampaign();
    fight->SetGameplayTutorialCompleted(true);
    RunForest(false);
    Relaunch();

    EXPECT_EQ(fight->CurrentState(), State::Running);
    EXPECT_EQ(fight->Stage(), Stage("Stage_Forest1"));
    ASSERT_EQ(fight->Team().size(), 2u);
    EXPECT_EQ(fight->Team()[1].Get(), Car("Car_Beta"));
    EXPECT_FALSE(fight->CanExit());
    EXPECT_TRUE(fight->IsGameplayTutorialCompleted());
    // Finding the running fight again after a restart must not count as another attempt.
    EXPECT_EQ(Stage("Stage_Forest1")->Attempts(), 1);
    fight->Clear();
    EXPECT_TRUE(fight->IsGameplayTutorialCompleted());
    EXPECT_EQ(fight->CurrentState(), State::Empty);
}

}  // namespace
}  // namespace ProgressionTests
