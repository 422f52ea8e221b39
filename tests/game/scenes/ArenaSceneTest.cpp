#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/io/DataFolder.h"
#include "engine/physics/Collider.h"
#include "game/battle/CameraManager.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarAnimationEvents.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarMovement.h"
#include "game/battle/ChunkManager.h"
#include "game/battle/LaneManager.h"
#include "game/battle/MatchManager.h"
#include "game/battle/TimeManager.h"
#include "game/progression/FightHooks.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaStage.h"
#include "game/scenes/SyncScene.h"
#include "support/FakeDevice.h"
#include "FightShellSupport.h"

namespace ShellTests {
namespace {

// The game over the shipped assets plus a stage of two waves of one enemy each, fought by one car
// whose battle template the test builds.
class ArenaSceneTest : public FightShellTest {
protected:
    void SetUp() override {
        FightShellTest::SetUp();
        WriteMeta("Wave_A", "MetaWave", {{"enemies", {"Car_Scout"}}, {"enemyLevels", {2}}});
        WriteMeta("Wave_B", "MetaWave", {{"approach", "Front"}, {"enemies", {"Car_Scout"}}});
        WriteMeta("Stage_Forest1", "MetaStage",
                  {{"chapter", "Chapter_Forest"}, {"stageNumber", 1}, {"goldReward", 50}, {"waves", {"Wave_A", "Wave_B"}}});
    }

    // A car template (outside every scene, so it outlives the switches): the container, the car
    // with its movement, and a model with its collider.
    Engine::GameObject* BuildTemplate() {
        Engine::GameObject* root = Engine::GameObject::CreateTemplate("Scout");
        Engine::GameObject* scripts = Engine::GameObject::Create("Scripts", root->GetTransform());
        Engine::GameObject* model = Engine::GameObject::Create("Model", root->GetTransform());
        root->AddComponent<CarContainer>();
        scripts->AddComponent<Car>();
        scripts->AddComponent<CarAnimation>();
        scripts->AddComponent<CarMovement>();
        model->AddComponent<CarAnimationEvents>();
        model->AddComponent<Engine::BoxCollider>();
        return root;
    }
};

TEST_F(ArenaSceneTest, AFightPlaysTheStageToAResultAndReturnsToTheMetaScene) {
    RegisterScenes();
    Boot();
    Settle();
    ASSERT_EQ(ActiveScene(), "Meta");
    Scout()->template_ = BuildTemplate();
    Fight()->Run(Stage(), {Scout()}, true);
    Settle();
    ASSERT_EQ(ActiveScene(), "Arena");
    for (bool present : {LaneManager::Initialized(), CameraManager::Initialized(), ChunkManager::Initialized(),
                         MatchManager::Initialized(), TimeManager::Initialized()})
        EXPECT_TRUE(present);
    MatchManager* match = MatchManager::Instance();
    ASSERT_NE(match, nullptr);
    ASSERT_EQ(match->NumberOfWaves(), 2);

    // The first wave is released once every car stands on its place (or the wait runs out).
    for (int i = 0; i < 1500 && !match->HasMatchStarted(); ++i) Step();
    ASSERT_TRUE(match->HasMatchStarted());
    EXPECT_EQ(match->AllyCarsCount(), 1);
    EXPECT_EQ(match->EnemyCarsCount(), 1);
    EXPECT_EQ(match->CurrentWaveNumber(), 1);

    // Cars do not fight yet: skipping decides the match as a win on the last wave.
    match->SkipMatch(true);
    for (int i = 0; i < 300 && windows.opened == 0; ++i) Step();
    ASSERT_EQ(windows.opened, 1);
    EXPECT_EQ(Fight()->CurrentState(), MetaFight::State::Win);
    ASSERT_TRUE(Fight()->Stats());
    EXPECT_EQ(Fight()->Stats()->WaveIndex, 1);
    EXPECT_EQ(Fight()->Stats()->AlliesDied, 0);
    EXPECT_EQ(Stage()->stars(), 3);
    for (int i = 0; i < 120; ++i) Step();
    EXPECT_EQ(windows.opened, 1) << "one result per match";

    windows.closed(std::any(MetaFight::Action::None));
    Settle();
    Settle();
    EXPECT_EQ(ActiveScene(), "Meta");
}

}  // namespace
}  // namespace ShellTests
