#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/Screen.h"
#include "game/battle/MatchManager.h"
#include "harness/StageRunner.h"
#include "ArenaSceneSupport.h"
#include "BattleFraming.h"

namespace ShellTests {
namespace {

// The shipped first stage, whose enemies come from behind, or a stage of the same enemies coming
// from ahead, fought by the starting team on a window of the given size; or the shipped sixth
// stage, five enemies from behind, fought by a team of five.
class BattleFramingTest : public ArenaSceneTest, public ::testing::WithParamInterface<std::tuple<int, int, std::string>> {
protected:
    void SetUp() override {
        ArenaSceneTest::SetUp();
        WriteMeta("Wave_Ahead", "MetaWave",
                  {{"approach", "Front"}, {"enemies", {"Car_Catapult", "Car_Ballista", "Car_Catapult"}}});
        WriteMeta("Stage_Ahead", "MetaStage",
                  {{"chapter", "Chapter_Forest"},
                   {"stageNumber", 2},
                   {"goldReward", 50},
                   {"waves", {"Wave_Ahead"}},
                   {"chunks", {"Chunk_Country1"}}});
    }
    void TearDown() override {
        Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
        ArenaSceneTest::TearDown();
    }
};

TEST_P(BattleFramingTest, EveryCarAndTextStaysClearOfTheInterfaceAndOfEachOtherForTheWholeFight) {
    const auto& [width, height, stage] = GetParam();
    Engine::Screen::SetSize(width, height);
    // The same fight on every run. In this one two allies drive closer at 3840x2160 than their
    // bars are wide at their narrowest.
    StageRunner::SeedRandomSources(67u);
    std::vector<MetaCar*> team;
    const std::vector<std::string> five{"Car_Ironstride", "Car_Tanking", "Car_VoduZired", "Car_Bomblin", "Car_Reradaduvuv"};
    ASSERT_NO_FATAL_FAILURE(FightTheShippedFirstStage(team, stage, stage == "Stage_Outskirts6" ? five : std::vector<std::string>{}));
    MatchManager* match = MatchManager::Instance();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->CurrentWaveApproach(), stage == "Stage_Ahead" ? ApproachDirection::Front : ApproachDirection::Back);
    BattleFramingWatch watch;
    ASSERT_TRUE(watch.Ready());
    // Two minutes of the fight, or all of it if it ends before.
    for (int frame = 0; frame < 120 * 60 && !match->HasMatchEnded() && MatchManager::Initialized(); ++frame) {
        Step();
        if (MatchManager::Initialized()) watch.Look(*match);
    }
    EXPECT_GT(watch.frames, 60) << "the cars stood in place for a while";
    EXPECT_EQ(watch.outside, 0) << watch.firstOutside << "; last: " << watch.lastOutside;
    EXPECT_GT(watch.textsSeen, 0) << "the fight showed combat texts";
    EXPECT_EQ(watch.textsCrossing, 0) << watch.firstTextFault;
    EXPECT_EQ(watch.textsOutside, 0) << watch.firstTextFault;
    EXPECT_EQ(watch.textsOnCars, 0) << watch.firstTextFault;
    EXPECT_EQ(watch.barsOutside, 0) << watch.firstBarFault;
    EXPECT_EQ(watch.barsCrossing, 0) << watch.firstBarFault;
    EXPECT_GT(watch.carDraws, 0);
    EXPECT_EQ(watch.drawnOver, 0) << watch.firstDrawnOver;
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BattleFramingTest,
                         ::testing::Values(std::tuple{1280, 720, std::string("Stage_Outskirts1")},
                                           std::tuple{1920, 1080, std::string("Stage_Outskirts1")},
                                           std::tuple{3840, 2160, std::string("Stage_Outskirts1")},
                                           std::tuple{1280, 720, std::string("Stage_Ahead")},
                                           std::tuple{1920, 1080, std::string("Stage_Ahead")},
                                           std::tuple{1024, 576, std::string("Stage_Outskirts6")},
                                           std::tuple{1280, 720, std::string("Stage_Outskirts6")},
                                           std::tuple{1920, 1080, std::string("Stage_Outskirts6")},
                                           std::tuple{3840, 2160, std::string("Stage_Outskirts6")}),
                         [](const auto& info) {
                             return std::to_string(std::get<0>(info.param)) + "x" + std::to_string(std::get<1>(info.param)) +
                                    "_" + std::get<2>(info.param);
                         });

}  // namespace
}  // namespace ShellTests
