#include "game/scenes/GameScenes.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/audio_system/AudioScene.h"
#include "game/battle/RoadChunkScenes.h"
#include "game/meta_tutorial/MetaTutorialScript.h"
#include "game/scenes/ArenaScene.h"
#include "framework/meta_system/Meta.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/scenes/MetaShowroom.h"
#include "game/scenes/SceneTemplateOwner.h"
#include "game/scenes/ScreenTemplates.h"
#include "game/scenes/StartScene.h"
#include "game/scenes/SyncScene.h"
#include "game/scenes/TutorialScene.h"
#include "game/shell/Sync.h"
#include "game/ui_kit/KitPictures.h"

namespace {

// The scene's music: an AudioScene on an object of its own.
void AddSceneMusic(const char* musicSample) {
    Engine::GameObject* object = Engine::GameObject::Create("AudioScene");
    object->AddComponent<VL::AudioSystem::AudioScene>()->SetMusic(VL::AudioSystem::AudioSample::Load(musicSample));
}

}  // namespace

std::vector<Engine::SceneBuildEntry> GameScenes::BuildList() {
    std::vector<Engine::SceneBuildEntry> list{
        {StartScene, &GameScenes::BuildStartScene},
        {SyncScene, &SyncScene::Build},
        {MetaScene, &GameScenes::BuildMetaScene},
        {ArenaScene, &GameScenes::BuildArenaScene},
        {TutorialScene, &GameScenes::BuildTutorialScene},
    };
    for (Engine::SceneBuildEntry& entry : list)
        entry.build = [build = std::move(entry.build)](Engine::Scene& scene) {
            if (Engine::UiSystem* ui = Engine::UiSystem::Current()) ui->SetDefaultCanvasScaling(InterfaceScaling());
            build(scene);
        };
    // The road's chunk scenes, which the arena loads additively.
    for (Engine::SceneBuildEntry& entry : RoadChunkScenes::BuildList()) list.push_back(std::move(entry));
    return list;
}

Engine::CanvasScaling GameScenes::InterfaceScaling() {
    Engine::CanvasScaling scaling;
    scaling.mode = Engine::CanvasScaleMode::ScaleWithScreenSize;
    scaling.referenceResolution = {InterfaceWidth, InterfaceHeight};
    scaling.screenMatchMode = Engine::ScreenMatchMode::Expand;
    return scaling;
}

void GameScenes::Register() { Engine::SceneManager::SetBuildList(BuildList()); }

void GameScenes::BuildStartScene(Engine::Scene& scene) {
    // The interface kit's pictures are made once, before any screen needs them.
    KitPictures::EnsureAll();
    ::StartScene::Build(scene);
}

void GameScenes::BuildMetaScene(Engine::Scene&) {
    AddSceneMusic(MetaMusic);
    MetaShowroom::Build();
    // The cars' and abilities' templates are the game's, built once and kept across scenes;
    // bound before, they are not among those the screens' build makes.
    if (VL::MetaSystem::Meta::Initialized()) CarTemplateLibrary::BindMeta(*VL::MetaSystem::Meta::Instance());
    SceneTemplateOwner::BuildOwning([] {
        ScreenTemplates::BuildManager();
        // The first screens' tutorial, over the screens the manager was given.
        MetaTutorialScript::Build();
    });
}

void GameScenes::BuildArenaScene(Engine::Scene& scene) {
    AddSceneMusic(BattleMusic);
    ArenaScene::Build(scene);
}

void GameScenes::BuildTutorialScene(Engine::Scene& scene) {
    AddSceneMusic(BattleMusic);
    TutorialScene::Build(scene);
}

int GameScenes::FirstSceneIndex(const std::string& scene) {
    if (scene.empty()) return StartSceneIndex;
    for (const char* needsTheShell : {MetaScene, ArenaScene, TutorialScene})
        if (scene == needsTheShell) {
            Sync::FirstScene = scene;
            return StartSceneIndex;
        }
    return Engine::SceneManager::BuildIndexOf(scene);
}
