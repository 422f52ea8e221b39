#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarAnimationEvents.h"
#include "game/battle/CarAudio.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarMovement.h"
#include "game/battle/MatchManager.h"
#include "game/combat/kits/CarKit.h"
#include "game/models/CarModels.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaStage.h"
#include "framework/meta_system/Meta.h"
#include "FightShellSupport.h"

namespace ShellTests {

// The game over the shipped assets plus a stage of two waves of one enemy each, fought by one car
// whose battle template the test builds.
class ArenaSceneTest : public FightShellTest {
protected:
    void SetUp() override {
        FightShellTest::SetUp();
        WriteMeta("Wave_A", "MetaWave", {{"enemies", {"Car_Scout"}}, {"enemyLevels", {2}}});
        WriteMeta("Wave_B", "MetaWave", {{"approach", "Front"}, {"enemies", {"Car_Scout"}}});
        WriteMeta("Stage_Forest1", "MetaStage",
                  {{"chapter", "Chapter_Forest"},
                   {"stageNumber", 1},
                   {"goldReward", 50},
                   {"waves", {"Wave_A", "Wave_B"}},
                   {"chunks", {"Chunk_Country1"}}});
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
        scripts->AddComponent<CarAudio>();
        scripts->AddComponent<CarMovement>();
        model->AddComponent<CarAnimationEvents>();
        model->AddComponent<Engine::BoxCollider>();
        return root;
    }

    // Starts the game, and from the meta scene the stage with the car of BuildTemplate.
    void FightWithTheScout() {
        ASSERT_NO_FATAL_FAILURE(StartInTheMetaScene());
        Scout()->template_ = BuildTemplate();
        Fight()->Run(Stage(), {Scout()}, true);
        Settle();
        ASSERT_EQ(ActiveScene(), "Arena");
    }
    void StartInTheMetaScene() {
        RegisterScenes();
        Boot();
        Settle();
        ASSERT_EQ(ActiveScene(), "Meta");
    }

    // Starts the game, and from the meta scene the shipped first stage (or the named one) with
    // the team a new game starts with, or the cars named, unlocked for it (filled into team).
    void FightTheShippedFirstStage(std::vector<MetaCar*>& team, const std::string& stageName = "Stage_Outskirts1",
                                   const std::vector<std::string>& teamIds = {}) {
        ASSERT_NO_FATAL_FAILURE(StartInTheMetaScene());
        auto* stage = dynamic_cast<MetaStage*>(VL::MetaSystem::Meta::Instance()->FindObject(stageName));
        ASSERT_NE(stage, nullptr);
        for (const std::string& id : teamIds) {
            auto* car = dynamic_cast<MetaCar*>(VL::MetaSystem::Meta::Instance()->FindObject(id));
            ASSERT_NE(car, nullptr) << id;
            car->SetUnlocked(true);
            team.push_back(car);
        }
        if (teamIds.empty())
            for (MetaCar* car : VL::MetaSystem::Meta::Instance()->FindObjects<MetaCar>())
                if (car->inLastTeam()) team.push_back(car);
        ASSERT_FALSE(team.empty());
        // A car whose kit does not exist yet fights with the common body of its model, bound here
        // as the kit would bind its own template.
        std::vector<MetaCar*> fighters = team;
        for (const char* enemy : {"Car_Catapult", "Car_Ballista"})
            fighters.push_back(dynamic_cast<MetaCar*>(VL::MetaSystem::Meta::Instance()->FindObject(enemy)));
        for (MetaCar* car : fighters) {
            ASSERT_NE(car, nullptr);
            const bool kitExists = std::any_of(AllCarKits().begin(), AllCarKits().end(),
                                               [&](const CarKit& kit) { return kit.carTemplate == car->templateName; });
            if (kitExists) continue;
            const auto model = CarModelFromName(car->templateName);
            ASSERT_TRUE(model) << car->templateName;
            car->template_ = BuildCarBody(CarBody{*model}).root;
        }

        Fight()->Run(stage, team, true);
        Settle();
        ASSERT_EQ(ActiveScene(), "Arena");
    }

    // Steps until the director has released its current wave.
    bool RunUntilReleased(MatchManager* match, int frames = 1500) {
        for (int i = 0; i < frames && (!match->HasMatchStarted() || match->IsBetweenWaves()); ++i) Step();
        return match->HasMatchStarted() && !match->IsBetweenWaves();
    }
};

}  // namespace ShellTests
