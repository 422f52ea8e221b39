/*
 * Sets up the tutorial battle by building the arena scene and then changing what differs.
 * BuildStage finds the arena's managers by object name and overwrites single fields, so it has to
 * run after ArenaScene::Build; a manager that is not found is skipped silently. Build adds the
 * script last, on top of the finished stage.
 */
#include "game/scenes/TutorialScene.h"

#include "engine/core/GameObject.h"
#include "game/battle/Car.h"
#include "game/battle/ChunkManager.h"
#include "game/battle/RoadChunkScenes.h"
#include "game/battle/TimeManager.h"
#include "game/battle_ui/NotificationManager.h"
#include "game/scenes/ArenaScene.h"
#include "game/tutorial/TutorialScript.h"
#include "game/tutorial/TutorialStepHighlightSkill.h"
#include "game/tutorial/TutorialTemplates.h"

void TutorialScene::Build(Engine::Scene& scene) {
    BuildStage(scene);
    TutorialScript::Build();
}

void TutorialScene::BuildStage(Engine::Scene& scene) {
    ArenaScene::Build(scene);
    if (Engine::GameObject* time = Engine::GameObject::Find("TimeManager"))
        if (auto* manager = time->GetComponent<TimeManager>()) manager->m_unpauseOnSkillCast = false;
    // The tutorial fights without a stage, so the road is its own: the countryside's pieces.
    if (Engine::GameObject* road = Engine::GameObject::Find("ChunkManager"))
        if (auto* chunks = road->GetComponent<ChunkManager>()) chunks->m_overrideMetaChunks = Road();
    // Has to come before the lookup below, which searches by name for the tap bubble's canvas.
    TutorialTemplates::BuildSceneInterface();
    // The combat texts keep off the special's tap bubble.
    if (Engine::GameObject* notes = Engine::GameObject::Find("NotificationManager"))
        if (auto* manager = notes->GetComponent<NotificationManager>())
            manager->m_keptClear = Engine::GameObject::Find(TutorialStepHighlightSkill::s_tapAbilityCanvasNamedObject);
}

std::vector<MetaChunkData> TutorialScene::Road() {
    std::vector<MetaChunkData> road;
    // Each piece gets its own name from its index, the first ending in "_0", while all of them
    // refer to the same scene.
    for (int i = 0; i < RoadChunkScenes::ChunksPerScene; ++i)
        road.push_back({std::string("Tutorial_") + RoadChunkScenes::CountrySceneName + "_" + std::to_string(i),
                        RoadChunkScenes::CountrySceneName, i});
    return road;
}
