#pragma once
#include "engine/io/DataFolder.h"
#include "support/TempDir.h"
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "framework/meta_system/Meta.h"
#include "framework/scene_system/SceneInterfaces.h"
#include "framework/utils/Singleton.h"
#include "game/progression/MetaFight.h"
#include "game/scenes/GameScenes.h"
#include "game/shell/SceneLoader.h"
#include "game/shell/ShellServices.h"
#include "support/EngineTest.h"

namespace ShellTests {

// The game's build list, with optional additions to the sync scene before and after its own
// objects, and any extra scenes a test needs.
class ShellTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        VL::Utils::Singleton<>::ResetForTests();
        ShellServices::Reset();
        // The sync scene's meta hub reads and writes its save file here.
        Engine::DataFolder::SetPersistentDataPath(dataDir.Path());
    }
    void TearDown() override {
        runtime.Quit();
        ShellServices::Reset();
        VL::Utils::Singleton<>::ResetForTests();
        Engine::DataFolder::SetPersistentDataPath({});
    }

    TestSupport::TempDir dataDir;

    void RegisterScenes(std::vector<Engine::SceneBuildEntry> extra = {}) {
        auto list = GameScenes::BuildList();
        list[GameScenes::SyncSceneIndex].build = [this](Engine::Scene& scene) {
            if (beforeSync) beforeSync(scene);
            GameScenes::BuildList()[GameScenes::SyncSceneIndex].build(scene);
            if (skipTutorial)
                if (Engine::GameObject* meta = Engine::GameObject::Find("Meta"))
                    if (auto* fight = meta->GetComponent<MetaFight>()) fight->m_skipGameplayTutorial = true;
            if (afterSync) afterSync(scene);
        };
        for (auto& entry : extra) list.push_back(std::move(entry));
        Engine::SceneManager::SetBuildList(std::move(list));
    }

    // Starts the game at the start scene and steps until the first switch pass has ended
    // (its fade still running).
    void Boot(int maxFrames = 120) {
        Engine::SceneManager::LoadSceneAsync(GameScenes::StartSceneIndex);
        for (int i = 0; i < maxFrames; ++i) {
            Step();
            if (Loader() && Loader()->IsInitialized() && !Loader()->loading()) return;
        }
    }

    // Steps until the current pass and its fade have ended.
    void Settle(int maxFrames = 240) {
        for (int i = 0; i < maxFrames && Loader() && (Loader()->loading() || Loader()->isLoadingScreenVisible()); ++i)
            Step();
    }

    // The loader when one exists; never creates one.
    SceneLoader* Loader() { return SceneLoader::Instantiated() ? SceneLoader::EarlyInstance() : nullptr; }
    std::string ActiveScene() { return Engine::SceneManager::GetActiveScene()->Name(); }

    // The game as shipped starts a fresh installation in the battle tutorial; the tests of the
    // other scenes skip it unless they turn this off (afterSync may still set the fight record).
    bool skipTutorial = true;
    std::function<void(Engine::Scene&)> beforeSync;
    std::function<void(Engine::Scene&)> afterSync;
};

}  // namespace ShellTests
