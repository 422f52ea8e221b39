/*
 * Checks the campaign: the order of stages and chapters, what opens them, what a fight pays and
 * reports, how chests are filled, raids, and the checks made on the data at load. Stages of one
 * difficulty form a single chain over all chapters, and the stars on it help decide which stages
 * are open; chapters derive their state from their stages. Random results are checked by setting
 * the seed of Rand and comparing its state afterwards, so a changed number of draws fails too.
 * Tests write their own definitions before LoadCampaign, since the load reads them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "CampaignTestSupport.h"

namespace ProgressionTests {
namespace {

using VL::Utils::Rand;

std::vector<std::string> Names(const std::vector<Engine::Handle<MetaStage>>& stages) {
    std::vector<std::string> names;
    // An empty handle becomes a visible entry, so a gap in a chain shows up in the comparison
    // instead of crashing the test.
    for (const auto& stage : stages) names.push_back(stage ? stage->metaID() : "<none>");
    return names;
}

TEST_F(CampaignTest, ChainsRunAcrossChaptersInMapOrderForEachDifficulty) {
    LoadCampaign();

    EXPECT_EQ(Names(MetaStage::globalStages(StageDifficulty::Normal)),
              (std::vector<std::string>{"Stage_Forest1", "Stage_Forest2", "Stage_Forest3", "Stage_Desert1", "Stage_Desert2",
                                        "Stage_Desert3"}));
    EXPECT_EQ(Names(MetaStage::globalStages(StageDifficulty::Hard)),
              (std::vector<std::string>{"Stage_ForestHard1", "Stage_ForestHard2", "Stage_DesertHard1"}));
    const auto& normal = MetaStage::globalStages(StageDifficulty::Normal);
    // The index runs on across the chapter border: Stage_Desert1 has 3, not 0.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(normal[static_cast<std::size_t>(i)]->globalIndex(), i);
    EXPECT_EQ(Stage("Stage_Desert1")->PrevStage(), Stage("Stage_Forest3")) << "the chain crosses the chapter border";
    EXPECT_EQ(Stage("Stage_Forest3")->NextStage(), Stage("Stage_Desert1"));
    EXPECT_EQ(Stage("Stage_Forest1")->PrevStage(), nullptr);
    EXPECT_EQ(Stage("Stage_Desert3")->NextStage(), nullptr);
    EXPECT_EQ(Stage("Stage_DesertHard1")->PrevStage(), Stage("Stage_ForestHard2"));
    // For a hard stage this is the last normal stage of the same chapter, not of the chain:
    // Stage_ForestHard1 gets Stage_Forest3 although the normal stages go on in Desert.
    EXPECT_EQ(Stage("Stage_DesertHard1")->PrevDifficultyLastStage(), Stage("Stage_Desert3"));
    EXPECT_EQ(Stage("Stage_ForestHard1")->PrevDifficultyLastStage(), Stage("Stage_Forest3"));
    EXPECT_EQ(Stage("Stage_Forest2")->PrevDifficultyLastStage(), nullptr);

    auto* forest = Object<MetaLocation>("Chapter_Forest");
    auto* desert = Object<MetaLocation>("Chapter_Desert");
    EXPECT_EQ(Names(forest->StagesOf(StageDifficulty::Hard)),
              (std::vector<std::string>{"Stage_ForestHard1", "Stage_ForestHard2"}));
    EXPECT_EQ(Names(desert->StagesOf(StageDifficulty::Normal)),
              (std::vector<std::string>{"Stage_Desert1", "Stage_Desert2", "Stage_Desert3"}));
    EXPECT_EQ(forest->NextLocation(), desert);
    EXPECT_EQ(desert->PrevLocation(), forest);
    EXPECT_EQ(Stage("Stage_Desert2")->ChapterIndex(), 2);
    EXPECT_EQ(Stage("Stage_Forest2")->FindIcon(), "Icons/Forest");
    EXPECT_EQ(Stage("Stage_ForestHard1")->DifficultyText(), "Hard");
    // The cars a chest can give know the stage.
    ASSERT_EQ(Car("Car_Alpha")->StagesToFind().size(), 1u);
    EXPECT_EQ(Car("Car_Alpha")->StagesToFind()[0].Get(), Stage("Stage_Forest1"));
}

TEST_F(CampaignTest, ACarInTwoChestsOfAStageListsThatStageOnce) {
    WriteStage("Stage_Forest2", "Chapter_Forest", 2, "Normal",
               {{"slotRewards", {"Car_Alpha", nullptr, "Car_Alpha"}}, {"slotChances", {0.5, 0.0, 0.5}}});
    LoadCampaign();
    std::vector<std::string> stages;
    for (const auto& stage : Car("Car_Alpha")->StagesToFind()) stages.push_back(stage->metaID());
    EXPECT_EQ(stages, (std::vector<std::string>{"Stage_Forest1", "Stage_Forest2"}));
}

TEST_F(CampaignTest, APartLearnsTheStagesWhoseChestsGiveItWhenTheGameLoads) {
    WriteStage("Stage_Desert2", "Chapter_Desert", 2, "Normal",
               {{"slotRewards", {"Part_Bolt", "Part_Bolt", nullptr}}, {"slotChances", {0.5, 0.5, 0.0}}});
    WriteMeta("Part_Nut", "MetaPartItem", {});
    LoadCampaign();
    std::vector<std::string> stages;
    // Load order is not map order, so Desert comes first here although Forest is the first
    // chapter.
    for (const auto& stage : Object<MetaPartItem>("Part_Bolt")->StagesToFind()) stages.push_back(stage->metaID());
    EXPECT_EQ(stages, (std::vector<std::string>{"Stage_Desert2", "Stage_Forest1"})) << "in load order, each stage once";
    EXPECT_TRUE(Object<MetaPartItem>("Part_Nut")->StagesToFind().empty());
}

TEST_F(CampaignTest, ChaptersTakeTheirIndexFromTheirOrder) {
    // The names run against the order values, so an index taken from the name or the load order
    // would fail. Forest and Desert hold 0 and 1; orders 10, 20 and 30 then give Y 2, Z 3 and X 4.
    WriteMeta("Chapter_X", "MetaLocation", {{"order", 30}});
    WriteMeta("Chapter_Y", "MetaLocation", {{"order", 10}});
    WriteMeta("Chapter_Z", "MetaLocation", {{"order", 20}});
    LoadCampaign();

    EXPECT_EQ(Object<MetaLocation>("Chapter_X")->globalIndex(), 4);
    EXPECT_EQ(Object<MetaLocation>("Chapter_Y")->globalIndex(), 2);
    EXPECT_EQ(Object<MetaLocation>("Chapter_Z")->globalIndex(), 3);
    EXPECT_EQ(Object<MetaLocation>("Chapter_Y")->PrevLocation(), Object<MetaLocation>("Chapter_Desert"));
    EXPECT_EQ(Object<MetaLocation>("Chapter_Z")->NextLocation(), Object<MetaLocation>("Chapter_X"));
    EXPECT_EQ(MetaLocation::globalLocations().size(), 5u);
    // Chapters without stages are open and completed as far as the one before them.
    EXPECT_EQ(Object<MetaLocation>("Chapter_Y")->unlockedDifficulty(), std::nullopt);
}

TEST_F(CampaignTest, StarsOpenTheNextStagesAndTheChaptersFollow) {
    LoadCampaign();
    auto* forest = Object<MetaLocation>("Chapter_Forest");
    auto* desert = Object<MetaLocation>("Chapter_Desert");
    EXPECT_TRUE(Stage("Stage_Forest1")->unlocked());
    EXPECT_FALSE(Stage("Stage_Forest2")->unlocked());
    EXPECT_FALSE(Stage("Stage_ForestHard1")->unlocked());
    // A chapter shows its highest open difficulty and its highest completed one. An empty optional
    // means none, which differs from Normal.
    EXPECT_EQ(forest->unlockedDifficulty(), StageDifficulty::Normal);
    EXPECT_EQ(forest->completedDifficulty(), std::nullopt);
    EXPECT_EQ(desert->unlockedDifficulty(), std::nullopt) << "the chapter before it is not completed";
    EXPECT_EQ(desert->completedDifficulty(), std::nullopt);

    // One star is enough to open the next stage; two or three add nothing here.
    Stage("Stage_Forest1")->SetStars(1);
    EXPECT_TRUE(Stage("Stage_Forest2")->unlocked()) << "within the call that raised the stars";
    EXPECT_FALSE(Stage("Stage_Forest3")->unlocked());
    Stage("Stage_Forest2")->SetStars(2);
    Stage("Stage_Forest3")->SetStars(3);
    EXPECT_TRUE(Stage("Stage_Desert1")->unlocked()) << "across the chapter border";
    EXPECT_TRUE(Stage("Stage_ForestHard1")->unlocked()) << "the last normal stage of its chapter has a star";
    EXPECT_FALSE(Stage("Stage_ForestHard2")->unlocked());
    EXPECT_EQ(forest->completedDifficulty(), StageDifficulty::Normal);
    EXPECT_EQ(forest->unlockedDifficulty(), StageDifficulty::Hard);
    EXPECT_EQ(desert->unlockedDifficulty(), StageDifficulty::Normal);

    // A hard stage of Desert stays locked while Desert's last normal stage has no star, however
    // many stars the hard stage before it has.
    Stage("Stage_ForestHard1")->SetStars(3);
    Stage("Stage_ForestHard2")->SetStars(3);
    EXPECT_FALSE(Stage("Stage_DesertHard1")->unlocked());
    EXPECT_EQ(forest->completedDifficulty(), StageDifficulty::Hard);
    EXPECT_EQ(desert->unlockedDifficulty(), StageDifficulty::Normal) << "its first hard stage is locked";
    Stage("Stage_Desert1")->SetStars(1);
    Stage("Stage_Desert2")->SetStars(1);
    // The second condition is met with this star, so the hard stage has to watch two predecessors,
    // not only the one in its chain.
    Stage("Stage_Desert3")->SetStars(1);
    EXPECT_TRUE(Stage("Stage_DesertHard1")->unlocked());
    EXPECT_EQ(desert->unlockedDifficulty(), StageDifficulty::Hard);
    EXPECT_EQ(desert->completedDifficulty(), StageDifficulty::Normal);
}

TEST_F(CampaignTest, SavedProgressOpensTheStagesAtTheNextStart) {
    LoadCampaign();
    Stage("Stage_Forest1")->SetStars(2);
    Stage("Stage_Forest2")->SetStars(1);
    // The star on Stage_Forest2 opens Stage_Forest3 at load, without a call to SetStars.
    Relaunch();

    EXPECT_EQ(Stage("Stage_Forest1")->stars(), 2);
    EXPECT_TRUE(Stage("Stage_Forest3")->unlocked());
    EXPECT_FALSE(Stage("Stage_Desert1")->unlocked());
    Stage("Stage_Forest3")->SetStars(1);
    EXPECT_TRUE(Stage("Stage_Desert1")->unlocked()) << "a stage locked at start watches its predecessor";
}

TEST_F(CampaignTest, ResultsRaiseStarsOnlyAndReportEachFightOnce) {
    LoadCampaign();
    MetaStage* stage = Stage("Stage_Forest1");
    // The first attempt sends both a Started milestone and a progression event, the second only
    // the progression event. The 3 units passed here reappear as UnitsUsed 3.
    stage->NotifyAttempt(false, 3);
    stage->NotifyAttempt(false, 2);
    EXPECT_EQ(stage->Attempts(), 2);

    // The last of the four figures is the stars, 2 here and 3 below. The score in the events is
    // the second figure for a win, 1 and then 0, and the first for the loss, 2.
    FightResultStats win{0, 1, 3, 2};
    stage->NotifyFinished(false, true, &win);
    EXPECT_EQ(stage->stars(), 2);
    EXPECT_TRUE(Stage("Stage_Forest2")->unlocked());
    FightResultStats better{1, 0, 3, 3};
    stage->NotifyFinished(false, true, &better);
    FightResultStats loss{2, 3, 3, 1};
    stage->NotifyFinished(false, false, &loss);
    // Without figures a loss is still reported, but with no score.
    stage->NotifyFinished(false, false, nullptr);

    EXPECT_EQ(stage->stars(), 3) << "a loss never lowers the stars";
    EXPECT_EQ(stage->Grinds(), 2);
    EXPECT_EQ(MetaAnalytics::Grinds(), 2) << "the analytics figure sums the stages' wins";
    EXPECT_EQ(fightHooks.calls,
              (std::vector<std::string>{
                  "progression Start Normal Forest Stage_Forest1",
                  "milestone Started Normal Forest Stage_Forest1 [9 figures] UnitsUsed 3",
                  "progression Start Normal Forest Stage_Forest1",
                  "progression Complete Normal Forest Stage_Forest1 score 1",
                  "milestone Beaten Normal Forest Stage_Forest1 [9 figures] UnitsUsed 3",
                  "progression Complete Normal Forest Stage_Forest1 score 0",
                  "progression Fail Normal Forest Stage_Forest1 score 2",
                  "progression Fail Normal Forest Stage_Forest1",
              }));
}

TEST_F(CampaignTest, RewardsOfAWinAreExperienceGoldThenEachCarsExperience) {
    LoadCampaign();
    // The empty handle is an unfilled place in the team: it is skipped and earns nothing, and the
    // cars keep the order of the team.
    const std::vector<Engine::Handle<MetaCar>> team{Engine::Handle<MetaCar>(Car("Car_Beta")), Engine::Handle<MetaCar>(),
                                                    Engine::Handle<MetaCar>(Car("Car_Alpha"))};
    const int32_t before = Rand::seed();
    EXPECT_EQ(Describe(Stage("Stage_Forest1")->CalculateRewards(team)),
              (std::vector<std::string>{"Resource_Exp count=20", "Resource_Gold count=50", "Car_Beta experience=5",
                                        "Car_Alpha experience=5"}));
    EXPECT_EQ(Rand::seed(), before) << "no draws";
    EXPECT_TRUE(Stage("Stage_Forest3")->CalculateRewards(team).empty());
    // These are upper totals: 20 experience plus 10 from the chests gives 30, and 50 gold plus 31
    // gives 81. The empty entry is the chest without a reward of its own.
    EXPECT_EQ(Describe(Stage("Stage_Forest1")->PossibleRewards()),
              (std::vector<std::string>{"Car_Alpha", "<none>", "Part_Bolt", "Resource_Exp count=30", "Resource_Gold count=81"}));
}

TEST_F(CampaignTest, ChestsShareOutTheirExperienceAndGoldAndDrawOncePerSlot) {
    LoadCampaign();
    Rand::SetSeed(12345);
    const std::vector<MetaStage::Links> chests = Stage("Stage_Forest1")->PickChestContents();

    ASSERT_EQ(chests.size(), 3u);
    // The chests share 10 experience and 31 gold. Each gets a third, 3 and 10, and the first also
    // takes what is left over: 4, 3, 3 and 11, 10, 10.
    EXPECT_EQ(Describe(chests[0]), (std::vector<std::string>{"Car_Alpha tokens=1", "Resource_Exp count=4", "Resource_Gold count=11"}))
        << "a reward of chance 1 always comes up and the loot is not consulted";
    EXPECT_EQ(Describe(chests[1]),
              (std::vector<std::string>{"Resource_Gold count=7", "Resource_Exp count=3", "Resource_Gold count=10"}));
    EXPECT_EQ(Describe(chests[2]), (std::vector<std::string>{"Resource_Exp count=3", "Resource_Gold count=10"}))
        << "a missing chance is 0; the empty loot gives nothing";
    // The three draws are the chance of the first chest, the loot of the second, which has no
    // reward of its own, and the chance of the third. An extra draw would shift the later random
    // results of a seeded game.
    EXPECT_EQ(Rand::seed(), StateAfter(12345, 3));
}

TEST_F(CampaignTest, SmallSharesGoToTheFirstChestAndEmptyStagesHaveNoChests) {
    // 2 experience among 3 chests is 0 each with 2 over, and the first chest takes both. A share
    // of 0 adds no entry, so the other two chests are empty.
    WriteStage("Stage_Forest2", "Chapter_Forest", 2, "Normal",
               {{"expToPick", 2}, {"slotLoots", {"Loot_Empty", "Loot_Empty", "Loot_Empty"}}});
    LoadCampaign();
    const int32_t before = Rand::seed();
    const std::vector<MetaStage::Links> chests = Stage("Stage_Forest2")->PickChestContents();
    ASSERT_EQ(chests.size(), 3u);
    EXPECT_EQ(Describe(chests[0]), (std::vector<std::string>{"Resource_Exp count=2"}));
    EXPECT_TRUE(chests[1].empty());
    EXPECT_TRUE(chests[2].empty());
    EXPECT_EQ(Rand::seed(), before) << "no reward and no items: no draws";
    EXPECT_TRUE(Stage("Stage_Forest3")->PickChestContents().empty());
}

TEST_F(CampaignTest, LootTablesDrawAsTheirItemsAndChanceSay) {
    LoadCampaign();
    const std::vector<std::string> common{"Xp_A", "Xp_B", "Xp_C"};
    auto* items = Object<MetaLoot>("Loot_Items");
    ASSERT_EQ(items->Contents().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(items->Contents()[static_cast<std::size_t>(i)]->metaID(), common[static_cast<std::size_t>(i)]);
    // The item depends on the seed, so any of the three will do; the number of draws does not, and
    // is compared exactly.
    for (int32_t seed : {1, 777, 99991, 2147483000}) {
        Rand::SetSeed(seed);
        const std::optional<MetaLink> pick = items->PickReward();
        ASSERT_TRUE(pick.has_value());
        const std::string text = Describe(*pick);
        EXPECT_TRUE(text == "Xp_A count=1" || text == "Xp_B count=1" || text == "Xp_C count=1") << text;
        EXPECT_EQ(Rand::seed(), StateAfter(seed, 2)) << "the chance and the item";
    }
    Rand::SetSeed(4242);
    ASSERT_TRUE(Object<MetaLoot>("Loot_Gold")->PickReward().has_value());
    EXPECT_EQ(Rand::seed(), StateAfter(4242, 1));
    Rand::SetSeed(4242);
    EXPECT_EQ(Describe(*Object<MetaLoot>("Loot_Gold")->PickReward()), "Resource_Gold count=7");
    Rand::SetSeed(4242);
    EXPECT_FALSE(Object<MetaLoot>("Loot_Empty")->PickReward().has_value());
    EXPECT_EQ(Rand::seed(), 4242) << "no items: no draw";
}

TEST_F(CampaignTest, EnemySummaryKeepsEachCarOnceAtItsStrongestByMight) {
    LoadCampaign();
    // Alpha: level 5 tier 2 in wave one, level 7 tier 1 in wave two; Beta: the defaults.
    EXPECT_EQ(Describe(Stage("Stage_Forest1")->Enemies()),
              (std::vector<std::string>{"Car_Beta carLevel=1 starLevel=1 tier=1", "Car_Alpha carLevel=7 starLevel=1 tier=2"}));
    auto* two = Object<MetaWave>("Wave_Two");
    EXPECT_EQ(two->approach, ApproachDirection::Front);
    EXPECT_EQ(Object<MetaWave>("Wave_One")->approach, ApproachDirection::Back);
}

TEST_F(CampaignTest, WaveValuesBeyondTheirArraysAreOneAndEnergyZero) {
    // Four enemies with arrays of 3, 1 and 2 entries and no tiers, so the same index is inside one
    // array and outside another: index 2 has level 5 but energy 0.
    WriteMeta("Wave_Four", "MetaWave",
              {{"enemies", {"Car_Alpha", "Car_Beta", "Car_Alpha", "Car_Beta"}},
               {"enemyLevels", {3, 4, 5}},
               {"enemyStars", {2}},
               {"enemyEnergies", {25.0, 50.0}},
               {"damageMultiplier", 1.5}});
    LoadCampaign();
    const MetaWave* wave = Object<MetaWave>("Wave_Four");
    ASSERT_EQ(wave->Enemies().size(), 4u);
    const std::vector<float> energies{wave->GetEnemyStartEnergy(0), wave->GetEnemyStartEnergy(1),
                                      wave->GetEnemyStartEnergy(2), wave->GetEnemyStartEnergy(3)};
    EXPECT_EQ(energies, (std::vector<float>{25.0f, 50.0f, 0.0f, 0.0f}));
    EXPECT_EQ(wave->GetEnemyLevel(3), 1);
    EXPECT_EQ(wave->GetEnemyLevel(2), 5);
    EXPECT_EQ(wave->GetEnemyStars(1), 1);
    EXPECT_EQ(wave->GetEnemyTier(0), 1);
    EXPECT_EQ(wave->damageMultiplier, 1.5f);
    EXPECT_EQ(wave->healthMultiplier, 1.0f);
}

TEST_F(CampaignTest, AShortWaveArrayIsPlayedWithOneWarningNamingEachStageThatSendsTheWaveOnce) {
    WriteMeta("Wave_Four", "MetaWave", {{"enemies", {"Car_Alpha", "Car_Beta", "Car_Alpha"}}, {"enemyLevels", {3, 4}}});
    WriteMeta("Wave_Unsent", "MetaWave", {{"enemies", {"Car_Alpha", "Car_Beta"}}, {"enemyTiers", {2}}});
    // Wave_Four is sent twice by one stage and once by another, yet gives one warning with both
    // names. A wave no stage sends has none to name and is reported under its own name.
    WriteStage("Stage_Forest4", "Chapter_Forest", 4, "Normal", {{"waves", {"Wave_Four", "Wave_One", "Wave_Four"}}});
    WriteStage("Stage_DesertHard2", "Chapter_Desert", 2, "Hard", {{"waves", {"Wave_Four"}}});
    LoadCampaign();
    // The missing entries have defaults, so this is a warning and the game still starts, unlike
    // the errors in the data checks below.
    EXPECT_FALSE(runtime.QuitRequested());
    EXPECT_EQ(log.Warnings(),
              (std::vector<std::string>{
                  "Stage_DesertHard2, Stage_Forest4: Wave_Four.enemyLevels: 2 entries for 3 enemies; the enemies beyond "
                  "them fight at level 1",
                  "Wave_Unsent: enemyTiers: 1 entries for 2 enemies; the enemies beyond them fight at tier 1"}));
}

TEST_F(CampaignTest, RaidsNeedThreeStarsAndABoost) {
    LoadCampaign();
    MetaStage* stage = Stage("Stage_Forest1");
    MetaResource* boost = Resource("Resource_Boost");
    struct Case {
        int stars, boosts;
        bool allowed, possible;
    };
    for (const Case& c : {Case{2, 1, false, false}, Case{3, 0, true, false}, Case{3, 1, true, true}}) {
        // Written to the fields, so each case is set up without opening stages or booking spent
        // boosts, as SetStars and SetCount would.
        stage->_stars = c.stars;
        boost->_count = c.boosts;
        EXPECT_EQ(stage->RaidAllowed(), c.allowed) << c.stars << " stars, " << c.boosts << " boosts";
        // It leaves out only the boost, so it has to match RaidAllowed: three stars and no boost
        // give true here and false for RaidPossible.
        EXPECT_EQ(stage->RaidPossibleWithoutCost(), c.allowed);
        EXPECT_EQ(stage->RaidPossible(), c.possible);
    }
    stage->_stars = 3;
    boost->_count = 0;
    // Refused before the fight record is touched, so its state stays Empty.
    EXPECT_FALSE(stage->Raid());
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Empty);
}

TEST_F(CampaignTest, ARaidGrantsAtOnceDrawsChestsAndLeavesTheStars) {
    LoadCampaign();
    MetaStage* stage = Stage("Stage_Forest1");
    stage->_stars = 3;
    MetaResource* boost = Resource("Resource_Boost");
    boost->SetCount(2);
    const int32_t spent = boost->spent();
    hooks.calls.clear();

    ASSERT_TRUE(stage->Raid());

    EXPECT_EQ(boost->count(), 1);
    EXPECT_EQ(boost->spent(), spent + 1);
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Win);
    EXPECT_TRUE(fight->IsRaid());
    EXPECT_FALSE(fight->RewardsPending()) << "granted at once";
    // Gold rises from 100 to 150 and experience from 0 to 20, the fixed rewards alone. What the
    // chests hold is drawn but not added yet.
    EXPECT_EQ(Resource("Resource_Gold")->count(), 150);
    EXPECT_EQ(Resource("Resource_Exp")->count(), 20);
    EXPECT_EQ(fight->ChestCount(), 3);
    EXPECT_TRUE(fightHooks.winWindows.empty()) << "no result window";
    EXPECT_EQ(stage->stars(), 3);
    EXPECT_EQ(stage->Grinds(), 1);
    EXPECT_EQ(stage->Attempts(), 1);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"source Exp 20 Raid Normal", "source Gold 50 Raid Normal",
                                                     "sink Boost 1 Raid Normal"}));
    EXPECT_EQ(fightHooks.calls,
              (std::vector<std::string>{"milestone Started Normal Forest Stage_Forest1 [9 figures] UnitsUsed 0",
                                        "milestone Beaten Normal Forest Stage_Forest1 [9 figures]"}))
        << "a raid sends no progression event";
}

TEST_F(CampaignTest, ARaidWithoutTheFightRecordTakesNoBoost) {
    LoadCampaign();
    MetaStage* stage = Stage("Stage_Forest1");
    stage->_stars = 3;
    MetaResource* boost = Resource("Resource_Boost");
    boost->SetCount(1);
    // Destroyed after the boost is given, so the raid fails on the record alone. Raid has to find
    // this out before it takes the boost or counts an attempt.
    Engine::Object::DestroyImmediate(fight);

    EXPECT_FALSE(stage->Raid());
    EXPECT_EQ(boost->count(), 1);
    EXPECT_EQ(boost->spent(), 0);
    EXPECT_EQ(stage->Attempts(), 0);
}

TEST_F(CampaignTest, AStageWithoutAChapterRefusesTheStart) {
    // WriteMeta is used because WriteStage takes a chapter, which this stage must lack.
    WriteMeta("Stage_Lost", "MetaStage", {{"stageNumber", 1}});
    LoadCampaign();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Stage_Lost: chapter: is missing"));
    EXPECT_TRUE(runtime.QuitRequested());
}

TEST_F(CampaignTest, TheDataCheckRefusesNegativeRewardsAndTotalsBeyondAWholeNumber) {
    // The limits are on sums: 2147483647 plus 1 and twice 2000000000 do not fit 32 bits, though
    // each value alone does, so the check has to add them in a wider type.
    WriteStage("Stage_Broken", "Chapter_Forest", 4, "Normal",
               {{"unitExpReward", -1}, {"goldReward", 2147483647}, {"goldToPick", 1}, {"expReward", 2000000000},
                {"expToPick", 2000000000}});
    // A second broken stage shows that the check goes on after the first and lists all it finds
    // before the game quits with status 1.
    WriteStage("Stage_Meagre", "Chapter_Forest", 5, "Normal", {{"expToPick", -3}});
    LoadCampaign();
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{
                  "Stage_Broken: unitExpReward: must not be negative, is -1",
                  "Stage_Broken: expReward, expToPick: together must be at most 2147483647, are 4000000000",
                  "Stage_Broken: goldReward, goldToPick: together must be at most 2147483647, are 2147483648",
                  "Stage_Meagre: expToPick: must not be negative, is -3"}));
    EXPECT_EQ(runtime.ExitStatus(), 1);
}

// The rewards screen has a slot per chest: a stage with another number of chests could not be
// shown after a win, so the game refuses to start with it.
TEST_F(CampaignTest, TheDataCheckRefusesAChestCountTheRewardsScreenCannotShow) {
    // 0 chests pass as well, which Stage_Forest3 in the campaign data relies on.
    WriteStage("Stage_TwoChests", "Chapter_Forest", 4, "Normal", {{"slotLoots", {"Loot_Gold", "Loot_Gold"}}});
    LoadCampaign();
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"Stage_TwoChests: slotLoots: must hold 0 or 3 chests, holds 2"}));
    EXPECT_EQ(runtime.ExitStatus(), 1);
}

TEST_F(CampaignTest, ThePossibleTotalsStopAtTheLargestWholeNumber) {
    LoadCampaign();
    MetaStage* stage = Stage("Stage_Forest1");
    EXPECT_EQ(stage->TotalPossibleGold(), 81);
    EXPECT_EQ(stage->TotalPossibleExp(), 30);
    // Set after loading, because the data check would refuse these values. 2147483647 plus the 31
    // gold of the chests would wrap to a negative total; the sum has to stop at the maximum.
    stage->goldReward = 2147483647;
    stage->expReward = 2147483000;
    stage->expToPick = 2147483000;
    EXPECT_EQ(stage->TotalPossibleGold(), 2147483647);
    EXPECT_EQ(stage->TotalPossibleExp(), 2147483647);
}

TEST(MetaChunkTest, ValidationNamesWhatIsWrong) {
    // This test builds its own runtime and log capture, as it does not use the CampaignTest
    // fixture that gives them to the others.
    Engine::Runtime runtime;
    TestSupport::LogCapture log;
    // With no object to ask for a name, the second argument supplies the one in the warning.
    EXPECT_FALSE(MetaChunk::ValidateChunk(nullptr, "Chunk_Road"));
    Engine::GameObject* bare = Engine::GameObject::Create("Road");
    // The object lacks the collider and is on the wrong layer too, but the check stops at the
    // first fault, so the collider alone is reported.
    EXPECT_FALSE(MetaChunk::ValidateChunk(bare));
    bare->AddComponent<Engine::BoxCollider>();
    EXPECT_FALSE(MetaChunk::ValidateChunk(bare));
    bare->SetLayer(Engine::LayerMask::NameToLayer("Chunk"));
    // Passes and logs nothing, which is why the list below has three warnings for four calls.
    EXPECT_TRUE(MetaChunk::ValidateChunk(bare));
    EXPECT_EQ(log.Warnings(),
              (std::vector<std::string>{"Chunk Chunk_Road does not have a template set.",
                                        "Chunk Road does not have a BoxCollider component.",
                                        "Chunk Road does is not on layer Chunk - it is instead on layer " +
                                            Engine::LayerMask::LayerToName(0)}));
}

}  // namespace
}  // namespace ProgressionTests
