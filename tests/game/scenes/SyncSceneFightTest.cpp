/*
 * Checks how the saved fight record steers the game from the start scene through the sync scene
 * into the tutorial, the arena or the meta scene, and how a fight finds its way back.
 * PlayEarlierSession runs a complete earlier game, lets the test change its fight record, then
 * saves and quits; Start boots a new game over the same data folder, so the record reaches it
 * through the save file. Two tables cover the choice made from the record and the choice made by
 * an asked-for scene. The last tests play a fight up to its result window and follow what happens
 * after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/io/DataFolder.h"
#include "game/battle/ArenaContext.h"
#include "game/progression/FightHooks.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaStage.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenStage.h"
#include "game/scenes/SyncScene.h"
#include "game/shell/Sync.h"
#include "support/FakeDevice.h"
#include "support/LogCapture.h"
#include "FightShellSupport.h"

namespace ShellTests {
namespace {

using VL::MetaSystem::Meta;
using State = MetaFight::State;

// The game over the shipped assets plus one chapter with one stage (50 gold, one chest of 7
// gold) and one car, started again and again over the same save file.
class SyncSceneFightTest : public FightShellTest {
protected:
    // The records are written before any boot, so that the game finds them when it reads its data.
    // The stage refers to the loot by name, so "Loot_Gold" has to be the same in both.
    void SetUp() override {
        FightShellTest::SetUp();
        WriteMeta("Loot_Gold", "MetaLoot", {{"resource", "Resource_Gold"}, {"resourceCount", 7}});
        WriteMeta("Stage_Forest1", "MetaStage",
                  {{"chapter", "Chapter_Forest"}, {"stageNumber", 1}, {"goldReward", 50}, {"slotLoots", {"Loot_Gold"}}});
    }
    // One earlier run of the game in an engine of its own: boots into the meta scene, does
    // `play` with the fight record, then quits (which writes the save).
    void PlayEarlierSession(const std::function<void(Engine::Runtime&, MetaFight&)>& play) {
        {
            // This engine is stepped directly, because the fixture's Step drives the fixture's own
            // one. The inner block destroys it before the singletons are reset.
            Engine::Runtime earlier;
            RegisterScenes();
            Engine::SceneManager::LoadSceneAsync(GameScenes::StartSceneIndex);
            // Waits at most 300 frames for the meta scene. It is reached even with the tutorial
            // pending, because RegisterScenes skips the tutorial by default.
            for (int i = 0; i < 300 && !(Loader() && Loader()->inMeta() && !Loader()->loading()); ++i) earlier.Step(kFrame);
            ASSERT_TRUE(Loader() && Loader()->inMeta());
            play(earlier, *MetaFight::Instance());
            Meta::Instance()->ForceSave();
            earlier.Quit();
        }
        // Singletons and the well-known resources are static and would outlive the engine.
        // Clearing them makes the next boot build its own and read the save instead of reusing
        // objects of the ended run.
        VL::Utils::Singleton<>::ResetForTests();
        MetaResource::ClearWellKnown();
    }

    // Starts the game with the battle tutorial skipped, or as shipped (not skipped).
    void Start(bool skip = true) {
        // Runs after RegisterScenes has applied its own skipTutorial, so the value given here
        // wins: Start(false) undoes the default true. `skip` is captured by value because the
        // callback is kept in a member and outlives this call.
        afterSync = [this, skip](Engine::Scene&) {
            Engine::GameObject::Find("Meta")->GetComponent<MetaFight>()->m_skipGameplayTutorial = skip;
            IFightHooks::Install(&windows);
        };
        RegisterScenes();
        Boot();
    }

    int Gold() { return MetaResource::gold()->count(); }
};

// The first two flags go into the earlier session's record, while skipTutorial applies to the new
// run only.
struct RestartCase {
    const char* name;
    bool tutorialCompleted;
    bool fightRunning;
    bool skipTutorial;
    const char* expectedScene;
};

class RestartDecisionTest : public SyncSceneFightTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartDecisionTest, TheSavedRecordPicksTheFirstScene) {
    const RestartCase& c = GetParam();
    PlayEarlierSession([&](Engine::Runtime&, MetaFight& fight) {
        fight.SetGameplayTutorialCompleted(c.tutorialCompleted);
        if (c.fightRunning) {
            Scout()->SetUnlocked(true);
            // The session ends without a Finish, so the save holds a fight still under way.
            fight.Run(Stage(), {Scout()}, false);
        }
    });
    Start(c.skipTutorial);

    EXPECT_EQ(ActiveScene(), c.expectedScene);
    EXPECT_TRUE(log.Warnings().empty()) << ::testing::PrintToString(log.Warnings());
    const ArenaContext* context = Loader()->ContextAs<ArenaContext>();
    // Only a resumed fight carries a context; for the other scenes its absence is the whole
    // expectation.
    if (std::string(c.expectedScene) != "Arena") {
        EXPECT_EQ(context, nullptr);
        return;
    }
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->selectedStage, static_cast<const IMetaStageData*>(Stage()));
    EXPECT_EQ(context->selectedTeam.size(), 1u);
    EXPECT_TRUE(context->useSave);
    EXPECT_FALSE(context->canExit);
    EXPECT_EQ(Fight()->Team().front().Get(), Scout());
    EXPECT_EQ(Stage()->Attempts(), 1) << "a resumed fight is not counted again";
}

// A tutorial neither completed nor skipped comes first, even before a running fight. Once either
// flag is true, a running fight leads to the arena and otherwise the game opens in the meta scene:
// false, true, true gives "Arena". The names become part of the test names, which GoogleTest
// restricts to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RestartDecisionTest,
    ::testing::Values(RestartCase{"TutorialPending", false, false, false, "Tutorial"},
                      RestartCase{"TutorialPendingWinsOverAnInterruptedFight", false, true, false, "Tutorial"},
                      RestartCase{"InterruptedFight", true, true, false, "Arena"},
                      RestartCase{"NothingPending", true, false, false, "Meta"},
                      RestartCase{"TutorialSkipped", false, false, true, "Meta"},
                      RestartCase{"InterruptedFightWithTheTutorialSkipped", false, true, true, "Arena"}),
    [](const ::testing::TestParamInfo<RestartCase>& c) { return std::string(c.param.name); });

TEST_F(SyncSceneFightTest, AFreshInstallationStartsInTheBattleTutorialUnlessItIsSkipped) {
    Start(false);
    EXPECT_EQ(ActiveScene(), "Tutorial");
}

// A run asked to start in one of the game's scenes still goes through the start and sync
// scenes, whose managers that scene stands on; other scenes begin themselves.
TEST_F(SyncSceneFightTest, OnlyTheGameScenesAskedForBeginAtTheStartScene) {
    RegisterScenes();
    EXPECT_EQ(GameScenes::FirstSceneIndex(""), GameScenes::StartSceneIndex);
    EXPECT_EQ(GameScenes::FirstSceneIndex(GameScenes::SyncScene), GameScenes::SyncSceneIndex);
    EXPECT_EQ(GameScenes::FirstSceneIndex("NoSuchScene"), -1);
    EXPECT_TRUE(Sync::FirstScene.empty());
    // Asking for the arena has a side effect: the call returns the start scene's index and stores
    // the wish in Sync::FirstScene. The calls before it left that string empty.
    EXPECT_EQ(GameScenes::FirstSceneIndex(GameScenes::ArenaScene), GameScenes::StartSceneIndex);
    EXPECT_EQ(Sync::FirstScene, GameScenes::ArenaScene);
    // The request is static, so a leftover would send the next test's game to the arena.
    Sync::FirstScene.clear();
}

struct AskedSceneCase {
    const char* asked;
    bool tutorialCompleted;
};

class AskedSceneTest : public SyncSceneFightTest, public ::testing::WithParamInterface<AskedSceneCase> {};

// The scene asked for wins over what the record would choose, and is asked for once.
TEST_P(AskedSceneTest, TheSyncSceneSendsTheGameOnToTheSceneAskedFor) {
    const AskedSceneCase& c = GetParam();
    PlayEarlierSession([&](Engine::Runtime&, MetaFight& fight) { fight.SetGameplayTutorialCompleted(c.tutorialCompleted); });
    // The request is made after the earlier session, whose own sync scene would otherwise have
    // used it up.
    ASSERT_EQ(GameScenes::FirstSceneIndex(c.asked), GameScenes::StartSceneIndex);
    Start(false);
    Settle();
    EXPECT_EQ(ActiveScene(), c.asked);
    EXPECT_TRUE(Sync::FirstScene.empty()) << "the request is taken once";
    ASSERT_NE(Fight(), nullptr) << "the sync scene's managers stand";
    EXPECT_NE(Stage(), nullptr) << "the game data were read";
}

// Each row asks for the scene the record would not choose: the tutorial although it is completed,
// and the meta scene although the tutorial is pending. Passing therefore shows that the request
// won.
INSTANTIATE_TEST_SUITE_P(Table, AskedSceneTest,
                         ::testing::Values(AskedSceneCase{GameScenes::TutorialScene, true},
                                           AskedSceneCase{GameScenes::MetaScene, false}),
                         [](const ::testing::TestParamInfo<AskedSceneCase>& c) { return std::string(c.param.asked); });

TEST_F(SyncSceneFightTest, AFightRunsFromTheMetaSceneToTheArenaAndBackWithThePlayersChoice) {
    Start();
    Settle();
    ASSERT_EQ(ActiveScene(), "Meta");
    Fight()->Run(Stage(), {Scout()}, true);
    Settle();
    ASSERT_EQ(ActiveScene(), "Arena");
    ASSERT_NE(Loader()->ContextAs<ArenaContext>(), nullptr);
    EXPECT_EQ(device.ScreenSwitches(), (std::vector<bool>{true})) << "the screen stays on in the arena";

    Fight()->Finish(false, 1, 1);
    ASSERT_EQ(windows.opened, 1);
    EXPECT_EQ(ActiveScene(), "Arena") << "the window is up";
    // Hides the fixture's log, so the later check concerns only warnings from the window's closing
    // onwards.
    TestSupport::LogCapture log;
    windows.closed(std::any(MetaFight::Action::PlayAgain));
    // Slows time before the switch, so the final check proves that the way back restores the scale
    // to 1 and did not just find it there.
    Engine::Time::SetTimeScale(0.25f);
    Settle();

    EXPECT_EQ(ActiveScene(), "Meta");
    // The meta scene opens where the choice leads, the stage screen, and clears the lost
    // fight's record.
    EXPECT_EQ(Fight()->CurrentState(), State::Empty);
    ASSERT_TRUE(CanvasScreenManager::Initialized());
    EXPECT_TRUE(CanvasScreenManager::Instance()->IsScreenCurrent<CanvasScreenStage>()) << "play again opens the stage";
    EXPECT_TRUE(log.Warnings().empty()) << ::testing::PrintToString(log.Warnings());
    EXPECT_EQ(device.ScreenSwitches(), (std::vector<bool>{true, false}));
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f) << "the meta scene runs at full speed";
}

TEST_F(SyncSceneFightTest, AWinWhoseWindowNeverGrantedIsGrantedOnceInTheMetaSceneAfterARestart) {
    int goldBefore = 0;
    std::vector<std::string> chestsBefore;
    PlayEarlierSession([&](Engine::Runtime& earlier, MetaFight& fight) {
        goldBefore = Gold();
        fight.Run(Stage(), {Scout()}, true);
        // Steps the earlier engine until the arena has loaded; Settle would step the fixture's
        // engine instead.
        for (int i = 0; i < 120 && Loader()->loading(); ++i) earlier.Step(kFrame);
        fight.Finish(true, 0, 0);
        ASSERT_TRUE(fight.RewardsPending()) << "the window is up and has granted nothing";
        // Keeps the ids as strings, because the objects belong to a session that is gone by the
        // time of the comparison.
        for (const auto& link : *fight.GetChestContent(0)) chestsBefore.push_back(link.GetMetaObject()->metaID());
    });
    ASSERT_EQ(windows.opened, 1);
    Start();
    Settle();

    ASSERT_EQ(ActiveScene(), "Meta");
    EXPECT_EQ(Fight()->CurrentState(), State::Win);
    EXPECT_FALSE(Fight()->RewardsPending());
    // Only the stage's goldReward of 50 is added. The 7 gold of the chest are not part of it, so
    // 100 becomes 150 and not 157.
    EXPECT_EQ(Gold(), goldBefore + 50);
    std::vector<std::string> chestsAfter;
    for (const auto& link : *Fight()->GetChestContent(0)) chestsAfter.push_back(link.GetMetaObject()->metaID());
    // The chest has to hold the same loot after the restart, in the same order, so its content
    // comes through the save unchanged.
    EXPECT_EQ(chestsAfter, chestsBefore);

    Loader()->SwitchToMeta(SceneLoader::Priority::Default);
    Settle();
    EXPECT_EQ(Gold(), goldBefore + 50) << "a second meta load grants nothing";
}

}  // namespace
}  // namespace ShellTests
