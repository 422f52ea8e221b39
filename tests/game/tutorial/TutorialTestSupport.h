#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "framework/utils/Rand.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarToSpawn.h"
#include "game/battle/MatchManager.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaCarBattleData.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaResource.h"
#include "game/scenes/ArenaScene.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/TutorialScene.h"
#include "game/tutorial/GameplayTutorial.h"
#include "game/tutorial/TutorialStep.h"
#include "game/tutorial/TutorialStepSpawnCars.h"
#include "game/tutorial/TutorialTemplates.h"
#include "tests/game/scenes/ShellTestSupport.h"

namespace TutorialTests {

// A step that records its calls ("<name> activate", "<name> finish") and finishes when told.
class ProbeStep : public TutorialStep {
public:
    std::vector<std::string>* log = nullptr;
    bool canFinish = false;
    bool throwOnActivate = false;
    int activations = 0;
    int activatedFrame = -1;

protected:
    void OnActivate() override {
        ++activations;
        activatedFrame = static_cast<int>(Engine::Time::FrameCount());
        if (log) log->push_back(GetGameObject()->Name() + " activate");
        if (throwOnActivate) throw std::runtime_error("probe failed");
    }
    void OnUpdate() override {}
    bool CanFinish() override { return canFinish; }
    void OnFinish() override {
        if (log) log->push_back(GetGameObject()->Name() + " finish");
    }
};

// The game booted from a fresh save into a tutorial scene whose script the test writes: the
// arena's battle, the tutorial's canvases and a runner (activation delay 0) that `script` fills.
class TutorialSceneTest : public ShellTests::ShellTest {
protected:
    using Script = std::function<void(GameplayTutorial*)>;

    void TearDown() override {
        ShellTests::ShellTest::TearDown();
        MetaResource::ClearWellKnown();
    }

    // Boots into the tutorial scene built from `script` (null: the game's own script).
    void StartTutorial(Script script) {
        auto list = GameScenes::BuildList();
        for (auto& entry : list) {
            if (entry.name != GameScenes::TutorialScene || !script) continue;
            entry.build = [script](Engine::Scene& scene) {
                TutorialScene::BuildStage(scene);
                Engine::GameObject* object = Engine::GameObject::Create("GameplayTutorial");
                Engine::DeferActivation defer;
                auto* runner = object->AddComponent<GameplayTutorial>();
                runner->m_activationDelay = 0.0f;
                script(runner);
            };
        }
        Engine::SceneManager::SetBuildList(std::move(list));
        Boot();
        Settle();
        VL::Utils::Rand::SetSeed(7);
    }

    template <class Step>
    static Step* AddStep(GameplayTutorial* runner, const std::string& name) {
        return Engine::GameObject::Create(name, runner->GetTransform())->AddComponent<Step>();
    }

    // Steps frames until the condition holds, at most `seconds` of frames; true when it did.
    bool RunUntil(const std::function<bool()>& condition, float seconds = 30.0f) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }

    // A step outside the runner's script, on an object of its own, for a test to drive.
    template <class Step>
    static Step* Loose(const std::string& name) {
        return Engine::GameObject::Create(name)->AddComponent<Step>();
    }
    // Activates the step and steps one frame (its first late step).
    void Run(TutorialStep* step) {
        step->Activate();
        Step();
    }
    // Spawns the allies (defender, attacker, support) through a spawn step, on their anchors.
    void SpawnAllies();
    // Spawns the enemies through a spawn step and waits until the fight has started.
    void SpawnEnemies(std::vector<CarToSpawn> enemies);

    static MatchManager* Director() { return MatchManager::Initialized() ? MatchManager::Instance() : nullptr; }
    static GameplayTutorial* Runner() {
        Engine::GameObject* object = Engine::GameObject::Find("GameplayTutorial");
        return object ? object->GetComponent<GameplayTutorial>() : nullptr;
    }
    static MetaCar* MetaCarNamed(const char* name) {
        return dynamic_cast<MetaCar*>(VL::MetaSystem::Meta::Instance()->FindObject(name));
    }
    static CarToSpawn Entry(const char* name, int level = 1) {
        CarToSpawn entry;
        entry.metaCar = MetaCarBattleData::For(MetaCarNamed(name));
        if (entry.metaCar) entry.template_ = entry.metaCar->Template();
        entry.carLevel = level;
        return entry;
    }
};

inline void TutorialSceneTest::SpawnAllies() {
    auto* step = Loose<TutorialStepSpawnCars>("SpawnAllies");
    step->m_areAllies = true;
    step->m_cars = {Entry("Car_Tanking", 4), Entry("Car_Ironstride", 4), Entry("Car_VoduZired", 4)};
    Run(step);
    StepFrames(3);
}

inline void TutorialSceneTest::SpawnEnemies(std::vector<CarToSpawn> enemies) {
    auto* step = Loose<TutorialStepSpawnCars>("SpawnEnemies");
    step->m_cars = std::move(enemies);
    step->Activate();
    RunUntil([step] { return step->IsFinished(); }, 30.0f);
}

}  // namespace TutorialTests
