#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Time.h"
#include "engine/ui/Screen.h"
#include "game/battle/MatchManager.h"
#include "harness/StageRunner.h"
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

// In the first wave the enemies come from behind and line up below the allies on the screen; in
// the second they come from ahead.
TEST_P(TutorialFramingTest, EveryCarAndTextStaysClearOfTheInterfaceAndOfEachOther) {
    Engine::Screen::SetSize(GetParam().first, GetParam().second);
    // The same fight on every run.
    StageRunner::SeedRandomSources(7u);
    StartTutorial(nullptr);
    ASSERT_EQ(ActiveScene(), GameScenes::TutorialScene);
    ShellTests::BattleFramingWatch watch;
    ASSERT_TRUE(RunUntil([&watch] { return watch.Ready() && MatchManager::Initialized(); }, 10.0f));
    MatchManager* match = MatchManager::Instance();
    TutorialPlayer player([this] { Step(); });
    // Four minutes of the tutorial: both its waves, or all of it if it ends before.
    for (int frame = 0; frame < 240 * 60 && ActiveScene() == GameScenes::TutorialScene && MatchManager::Initialized(); ++frame) {
        player.Play();
        if (!MatchManager::Initialized()) break;
        watch.Look(*match);
    }
    EXPECT_GT(watch.frames, 60) << "cars of the first wave stood in place";
    EXPECT_EQ(watch.outside, 0) << watch.firstOutside << "; last: " << watch.lastOutside;
    EXPECT_GT(watch.textsSeen, 0) << "the fight showed combat texts";
    EXPECT_EQ(watch.textsCrossing, 0) << watch.firstTextFault;
    EXPECT_EQ(watch.textsOutside, 0) << watch.firstTextFault;
    EXPECT_EQ(watch.textsOnCars, 0) << watch.firstTextFault;
    EXPECT_GE(watch.wavesSeen, 2) << "the tutorial's second wave was watched";
    EXPECT_EQ(watch.barsOutside, 0) << watch.firstBarFault;
    EXPECT_EQ(watch.barsCrossing, 0) << watch.firstBarFault;
    EXPECT_GT(watch.carDraws, 0);
    EXPECT_EQ(watch.drawnOver, 0) << watch.firstDrawnOver;
}

// The tutorial's fight teaches by showing the team at work: from the moment the first wave has
// driven in, the allies hurt it within a few seconds, the special is ready and tapped soon after,
// and no ally is lost before that tap.
TEST_P(TutorialFramingTest, TheTeamFightsFromTheStartAndLosesNoCarBeforeTheSkillTap) {
    Engine::Screen::SetSize(GetParam().first, GetParam().second);
    StartTutorial(nullptr);
    ASSERT_EQ(ActiveScene(), GameScenes::TutorialScene);
    ASSERT_TRUE(RunUntil([] { return MatchManager::Initialized(); }, 10.0f));
    MatchManager* match = MatchManager::Instance();
    TutorialPlayer player([this] { Step(); });
    constexpr float kFirstHarmWithin = 5.0f, kTapWithin = 15.0f;
    double started = -1.0, firstHarm = -1.0, tapped = -1.0;
    int alliesAtStart = 0, fewestAllies = 0;
    auto living = [match] {
        return static_cast<int>(std::count_if(match->AllyCars().begin(), match->AllyCars().end(),
                                              [](const Car* car) { return car && car->IsAlive(); }));
    };
    for (int frame = 0; frame < 120 * 60 && tapped < 0.0 && MatchManager::Initialized(); ++frame) {
        player.Play();
        if (!MatchManager::Initialized()) break;
        const double now = Engine::Time::UnscaledTimeAsDouble();
        if (started < 0.0 && match->HasMatchStarted()) {
            started = now;
            alliesAtStart = fewestAllies = living();
        }
        if (started < 0.0) continue;
        for (Car* enemy : match->EnemyCars())
            if (firstHarm < 0.0 && enemy && enemy->HitPoints() < enemy->HitPointsMax()) firstHarm = now;
        fewestAllies = std::min(fewestAllies, living());
        if (player.portraitTaps > 0) tapped = now;
    }
    ASSERT_GE(started, 0.0) << "the first wave never drove in";
    ASSERT_GE(firstHarm, 0.0) << "no enemy was hurt before the skill tap";
    EXPECT_LE(firstHarm - started, kFirstHarmWithin);
    ASSERT_GE(tapped, 0.0) << "the special was never tapped";
    EXPECT_LE(tapped - started, kTapWithin);
    EXPECT_EQ(alliesAtStart, 3);
    EXPECT_EQ(fewestAllies, alliesAtStart) << "an ally was lost before the skill tap";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TutorialFramingTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{3840, 2160}, std::pair{1024, 576}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace TutorialTests
