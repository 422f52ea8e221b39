#include "game/scenes/TutorialScene.h"

#include "engine/core/GameObject.h"
#include "game/battle/Car.h"
#include "game/battle/TimeManager.h"
#include "game/scenes/ArenaScene.h"
#include "game/tutorial/TutorialScript.h"
#include "game/tutorial/TutorialTemplates.h"

void TutorialScene::Build(Engine::Scene& scene) {
    BuildStage(scene);
    TutorialScript::Build();
}

void TutorialScene::BuildStage(Engine::Scene& scene) {
    ArenaScene::Build(scene);
    if (Engine::GameObject* time = Engine::GameObject::Find("TimeManager"))
        if (auto* manager = time->GetComponent<TimeManager>()) manager->m_unpauseOnSkillCast = false;
    TutorialTemplates::BuildSceneInterface();
}
