#include "game/combat/kits/CarKit.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarAnimationEvents.h"
#include "game/battle/CarAudio.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarMovement.h"
#include "game/battle/CarTeamPaint.h"
#include "game/battle_ui/BattleHud.h"
#include "game/battle_ui/CarHUD.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/battle_ui/HudPictures.h"
#include "game/combat/CarAbilityAutoCaster.h"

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
    parts.scripts->AddComponent<CarHUD>()->m_portraitTemplate = BattleHud::MakePortraitTemplate(CarModelName(body.model));
    parts.scripts->AddComponent<CarAbilityAutoCaster>();
    CarModelBuilder::Create(body.model, Engine::Color::White(), modelNode->GetTransform())->AddComponent<CarTeamPaint>();
    RegisterCarAnimationBehaviours();
    if (!body.controllerAsset.empty())
        if (auto controller = Engine::AnimatorController::Load(body.controllerAsset)) {
            parts.animator = modelNode->AddComponent<Engine::Animator>();
            parts.animator->SetController(controller);
        }
    modelNode->AddComponent<CarAnimationEvents>();
    Engine::GameObject* indicator = Engine::GameObject::Create("TeamIndicator", modelNode->GetTransform());
    indicator->GetTransform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    indicator->GetTransform()->SetLocalPosition({0.0f, 0.02f, 0.0f});
    auto* indicatorSprite = indicator->AddComponent<Engine::SpriteRenderer>();
    indicatorSprite->SetSprite("TeamIndicator");
    HudPictures::EnsureRing("TeamIndicator");
    indicatorSprite->SetSize({body.colliderSize.x * 1.6f, body.colliderSize.z * 1.3f});
    indicator->AddComponent<CarTeamIndicator>();
    auto* collider = modelNode->AddComponent<Engine::BoxCollider>();
    collider->SetSize(body.colliderSize);
    collider->SetCenter({0.0f, body.colliderSize.y * 0.5f, 0.0f});
    return parts;
}
