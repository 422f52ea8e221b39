#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/ui/Screen.h"
#include "game/battle/MatchManager.h"
#include "tests/game/scenes/BattleFraming.h"
#include "tests/game/tutorial/TutorialPlayer.h"
#include "tests/game/tutorial/TutorialTestSupport.h"

namespace TutorialTests {
namespace {

// The game's own tutorial scene, from a fresh save, played on a window of the given size.
class TutorialFramingTest : public TutorialSceneTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void TearDown() override {
        Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
        TutorialSceneTest::TearDown();
    }
};

// In the first wave the enemies come from behind and line up below the allies on the screen.
TEST_P(TutorialFramingTest, EveryCarAndTextStaysClearOfTheInterfaceAndOfEachOther) {
    Engine::Screen::SetSize(GetParam().first, GetParam().second);
    StartTutorial(nullptr);
    ASSERT_EQ(ActiveScene(), GameScenes::TutorialScene);
    ShellTests::BattleFramingWatch watch;
    ASSERT_TRUE(RunUntil([&watch] { return watch.Ready() && MatchManager::Initialized(); }, 10.0f));
    MatchManager* match = MatchManager::Instance();
    TutorialPlayer player([this] { Step(); });
    // A minute and a half of the tutorial: its first wave and what follows, or all of it if it ends before.
    for (int frame = 0; frame < 90 * 60 && ActiveScene() == GameScenes::TutorialScene && MatchManager::Initialized(); ++frame) {
        player.Play();
        if (!MatchManager::Initialized()) break;
        watch.Look(*match);
    }
    EXPECT_GT(watch.frames, 60) << "cars of the first wave stood in place";
    EXPECT_EQ(watch.outside, 0) << watch.firstOutside << "; last: " << watch.lastOutside;
    EXPECT_GT(watch.textsSeen, 0) << "the fight showed combat texts";
    EXPECT_EQ(watch.textsCrossing, 0) << watch.firstTextFault;
    EXPECT_EQ(watch.textsOutside, 0) << watch.firstTextFault;
    EXPECT_GT(watch.carDraws, 0);
    EXPECT_EQ(watch.drawnOver, 0) << watch.firstDrawnOver;
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TutorialFramingTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace TutorialTests
