#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Screen.h"
#include "game/battle/MatchManager.h"
#include "ArenaSceneSupport.h"
#include "BattleFraming.h"

namespace ShellTests {
namespace {

// The shipped first stage, fought by the starting team, on a window of the given size.
class BattleFramingTest : public ArenaSceneTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void TearDown() override {
        Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
        ArenaSceneTest::TearDown();
    }
};

TEST_P(BattleFramingTest, EveryCarInPlaceStaysBetweenThePortraitBarAndTheWaveCounterForTheWholeFight) {
    Engine::Screen::SetSize(GetParam().first, GetParam().second);
    std::vector<MetaCar*> team;
    ASSERT_NO_FATAL_FAILURE(FightTheShippedFirstStage(team));
    MatchManager* match = MatchManager::Instance();
    ASSERT_NE(match, nullptr);
    BattleFramingWatch watch;
    ASSERT_TRUE(watch.Ready());
    // Two minutes of the fight, or all of it if it ends before.
    for (int frame = 0; frame < 120 * 60 && !match->HasMatchEnded() && MatchManager::Initialized(); ++frame) {
        Step();
        if (MatchManager::Initialized()) watch.Look(*match);
    }
    EXPECT_GT(watch.frames, 60) << "the cars stood in place for a while";
    EXPECT_EQ(watch.outside, 0) << watch.firstOutside << "; last: " << watch.lastOutside;
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BattleFramingTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace ShellTests
