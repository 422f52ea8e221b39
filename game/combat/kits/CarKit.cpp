#include "game/combat/kits/CarKit.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarAnimationEvents.h"
#include "game/battle/CarAudio.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarMovement.h"
#include "game/battle/CarTeamPaint.h"

CarBodyParts BuildCarBody(const CarBody& body) {
    CarBodyParts parts;
    parts.root = Engine::GameObject::CreateTemplate(CarModelName(body.model));
    parts.scripts = Engine::GameObject::Create("Scripts", parts.root->GetTransform());
    Engine::GameObject* modelNode = Engine::GameObject::Create("Model", parts.root->GetTransform());
    parts.model = modelNode;
    parts.container = parts.root->AddComponent<CarContainer>();
    parts.container->m_deactivateInMeta.emplace_back(parts.scripts);
    parts.car = parts.scripts->AddComponent<Car>();
    parts.scripts->AddComponent<CarAnimation>();
    parts.scripts->AddComponent<CarAudio>();
    parts.scripts->AddComponent<CarMovement>();
    CarModelBuilder::Create(body.model, Engine::Color::White(), modelNode->GetTransform())->AddComponent<CarTeamPaint>();
    RegisterCarAnimationBehaviours();
    if (!body.controllerAsset.empty())
        if (auto controller = Engine::AnimatorController::Load(body.controllerAsset)) {
            parts.animator = modelNode->AddComponent<Engine::Animator>();
            parts.animator->SetController(controller);
        }
    modelNode->AddComponent<CarAnimationEvents>();
    auto* collider = modelNode->AddComponent<Engine::BoxCollider>();
    collider->SetSize(body.colliderSize);
    collider->SetCenter({0.0f, body.colliderSize.y * 0.5f, 0.0f});
    return parts;
}
