#include "game/scenes/GameScenes.h"

#include "game/scenes/StartScene.h"
#include "game/scenes/SyncScene.h"

std::vector<Engine::SceneBuildEntry> GameScenes::BuildList() {
    return {
        {StartScene, &GameScenes::BuildStartScene},
        {SyncScene, &SyncScene::Build},
        {MetaScene, &GameScenes::BuildMetaScene},
        {ArenaScene, &GameScenes::BuildArenaScene},
        {TutorialScene, &GameScenes::BuildTutorialScene},
    };
}

void GameScenes::Register() { Engine::SceneManager::SetBuildList(BuildList()); }

void GameScenes::BuildStartScene(Engine::Scene& scene) { ::StartScene::Build(scene); }

void GameScenes::BuildMetaScene(Engine::Scene&) {}

void GameScenes::BuildArenaScene(Engine::Scene&) {}

void GameScenes::BuildTutorialScene(Engine::Scene&) {}
