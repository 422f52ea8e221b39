#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/ui/Screen.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/meta_system/Meta.h"
#include "game/progression/MetaFight.h"
#include "game/shell/SceneLoader.h"
#include "game/tutorial/GameplayTutorial.h"
#include "tests/game/tutorial/TutorialPlayer.h"
#include "tests/game/tutorial/TutorialTestSupport.h"

namespace TutorialTests {
namespace {

class TutorialRunTest : public TutorialSceneTest {
protected:
    void SetUp() override {
        TutorialSceneTest::SetUp();
        skipTutorial = false;
    }

    // One session in an engine of its own, as a player who starts the game, does `play` and
    // quits (which writes the save).
    void Session(const std::function<void(Engine::Runtime&)>& play) {
        {
            Engine::Runtime session;
            RegisterScenes();
            Engine::SceneManager::LoadSceneAsync(GameScenes::StartSceneIndex);
            for (int i = 0; i < 600 && !(Loader() && Loader()->IsInitialized() && !Loader()->loading() &&
                                         !Loader()->isLoadingScreenVisible() && !Loader()->inSync());
                 ++i)
                session.Step(kFrame);
            play(session);
            session.Quit();
        }
        VL::Utils::Singleton<>::ResetForTests();
        MetaResource::ClearWellKnown();
    }
};

class TutorialRunAtScreenSizeTest : public TutorialRunTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void TearDown() override {
        Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
        TutorialRunTest::TearDown();
    }
};

// The window's size changes how much of the road the camera shows, and so where the waves come
// in: the tutorial must play through at every common size.
TEST_P(TutorialRunAtScreenSizeTest, AFreshInstallationPlaysTheWholeTutorialIntoTheMetaSceneAndRemembersIt) {
    Engine::Screen::SetSize(GetParam().first, GetParam().second);
    int dialogueTaps = 0, portraitTaps = 0;
    bool completed = false;
    Session([&](Engine::Runtime& session) {
        ASSERT_EQ(ActiveScene(), GameScenes::TutorialScene);
        TutorialPlayer player([&session] { session.Step(kFrame); });
        // At most five minutes of play.
        for (int i = 0; i < 5 * 60 * 60 && !(Loader()->inMeta() && !Loader()->loading()); ++i) player.Play();
        EXPECT_EQ(ActiveScene(), GameScenes::MetaScene);
        completed = MetaFight::Instance()->IsGameplayTutorialCompleted();
        dialogueTaps = player.dialogueTaps;
        portraitTaps = player.portraitTaps;
    });
    EXPECT_TRUE(completed);
    // Three lines, one, then two: every line shown took a tap (taps during the story's fade-out
    // land on the story canvas).
    EXPECT_GE(dialogueTaps, 6);
    EXPECT_EQ(portraitTaps, 1);
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());

    // The next start goes straight to the meta scene.
    RegisterScenes();
    Boot();
    Settle();
    EXPECT_EQ(ActiveScene(), GameScenes::MetaScene);
    EXPECT_TRUE(MetaFight::Instance()->IsGameplayTutorialCompleted());
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TutorialRunAtScreenSizeTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2560, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST_F(TutorialRunTest, ARestartDuringTheTutorialStartsItAgain) {
    Session([&](Engine::Runtime& session) {
        ASSERT_EQ(ActiveScene(), GameScenes::TutorialScene);
        session.StepSeconds(8.0f, kFrame);
    });
    RegisterScenes();
    Boot();
    Settle();
    EXPECT_EQ(ActiveScene(), GameScenes::TutorialScene);
    ASSERT_NE(Runner(), nullptr);
    EXPECT_FALSE(MetaFight::Instance()->IsGameplayTutorialCompleted());
}

TEST_F(TutorialRunTest, TheSkipSettingStillStartsInTheMetaScene) {
    skipTutorial = true;
    RegisterScenes();
    Boot();
    Settle();
    EXPECT_EQ(ActiveScene(), GameScenes::MetaScene);
}

}  // namespace
}  // namespace TutorialTests
