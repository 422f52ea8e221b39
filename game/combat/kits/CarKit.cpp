/*
 * Assembles the object tree that the cars' battle templates start from, and the tire smoke
 * template they share. BuildCarBody makes a root with two children, one for the gameplay
 * components and one for the look, animator and collider, and hands back pointers into that tree
 * so a kit's builder can add its own weapons before returning the root. The effects component is
 * wired last, to markers on the model and to the smoke template, which is fetched through a
 * runtime service.
 */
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
#include "game/effects/CarFXManager.h"
#include "game/effects/CarMaterialManager.h"
#include "game/effects/Fadeable.h"
#include "game/combat/kits/KitSupport.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"

namespace {

// One emitter of pale dust blown back along the road from under a wheel.
Engine::Transform* SmokeEmitter(const char* name, Engine::Transform* parent, float size) {
    Engine::GameObject* object = Engine::GameObject::Create(name, parent);
    // The cone opens backwards (-z of the car).
    object->GetTransform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    auto* particles = object->AddComponent<Engine::ParticleSystem>();
    particles->SetLoop(true);
    particles->SetDuration(1.0f);
    // At 14 particles a second living 0.7 seconds, about 10 are alive at a time; at speed 4 each
    // drifts roughly 2.8 units before it disappears.
    particles->SetRateOverTime(14.0f);
    particles->SetStartLifetime(0.7f);
    particles->SetStartSize(size);
    particles->SetStartSpeed(4.0f);
    particles->SetStartColor(Engine::Color(0.78f, 0.75f, 0.7f, 0.45f));
    particles->SetShapeType(Engine::ParticleSystemShapeType::Cone);
    particles->SetShapeAngle(20.0f);
    particles->SetShapeRadius(0.2f);
    // World space leaves the dust where it was emitted while the car drives on; in local space the
    // puffs would be dragged along with the wheels.
    particles->SetSimulationSpace(Engine::ParticleSystemSimulationSpace::World);
    particles->SetPlayOnAwake(true);
    KitContent::DrawParticles(object);
    return object->GetTransform();
}

// The tire smoke every car shares, made once per engine: a template outside the scenes.
class TireSmokeTemplate : public Engine::RuntimeService {
public:
    TireSmokeFX* Get() {
        // Built on the first call, and again if the template object has been destroyed since,
        // because the handle then no longer resolves.
        if (!m_template) {
            Engine::GameObject* root = Engine::GameObject::CreateTemplate("TireSmokeFX");
            auto* smoke = root->AddComponent<TireSmokeFX>();
            smoke->m_leftWheelSmoke = SmokeEmitter("LeftWheelSmoke", root->GetTransform(), 0.7f);
            smoke->m_rightWheelSmoke = SmokeEmitter("RightWheelSmoke", root->GetTransform(), 0.7f);
            smoke->m_middleSmoke = SmokeEmitter("MiddleSmoke", root->GetTransform(), 1.0f);
            m_template = smoke;
        }
        return m_template.Get();
    }

private:
    Engine::Handle<TireSmokeFX> m_template;
};

// The reference points of the tire smoke on the model: the rear wheels and the middle behind.
Engine::Transform* Marker(const char* name, Engine::Transform* parent, Engine::Vector3 at) {
    Engine::GameObject* object = Engine::GameObject::Create(name, parent);
    object->GetTransform()->SetLocalPosition(at);
    return object->GetTransform();
}

}  // namespace

TireSmokeFX* CarTireSmokeTemplate() { return Engine::Runtime::Current()->GetService<TireSmokeTemplate>().Get(); }

// The result points into one tree hanging from parts.root. Callers add their components to
// parts.scripts or parts.model and return the root, as BuildBallista does.
CarBodyParts BuildCarBody(const CarBody& body) {
    CarBodyParts parts;
    parts.root = Engine::GameObject::CreateTemplate(CarModelName(body.model));
    parts.scripts = Engine::GameObject::Create("Scripts", parts.root->GetTransform());
    Engine::GameObject* modelNode = Engine::GameObject::Create("Model", parts.root->GetTransform());
    parts.model = modelNode;
    parts.container = parts.root->AddComponent<CarContainer>();
    // Listing the whole child here means that a gameplay component added to it later is switched
    // off in the meta scene along with the rest.
    parts.container->m_deactivateInMeta.emplace_back(parts.scripts);
    parts.car = parts.scripts->AddComponent<Car>();
    parts.scripts->AddComponent<CarAnimation>();
    parts.scripts->AddComponent<CarAudio>();
    parts.scripts->AddComponent<CarMovement>();
    parts.scripts->AddComponent<CarHUD>()->m_portraitTemplate = BattleHud::MakePortraitTemplate(CarModelName(body.model));
    parts.scripts->AddComponent<CarAbilityAutoCaster>();
    parts.scripts->AddComponent<CarMaterialManager>();
    CarModelBuilder::Create(body.model, Engine::Color::White(), modelNode->GetTransform())->AddComponent<CarTeamPaint>();
    // Runs for every body and ahead of the controller load below, so the behaviours are already
    // registered when a controller is loaded and set.
    RegisterCarAnimationBehaviours();
    if (!body.controllerAsset.empty())
        if (auto controller = Engine::AnimatorController::Load(body.controllerAsset)) {
            // The animator is added only once a controller has loaded, so parts.animator stays
            // null for an empty path as well as for a failed load; callers must check it before
            // use.
            parts.animator = modelNode->AddComponent<Engine::Animator>();
            parts.animator->SetController(controller);
        }
    modelNode->AddComponent<CarAnimationEvents>();
    Engine::GameObject* indicator = Engine::GameObject::Create("TeamIndicator", modelNode->GetTransform());
    // A sprite stands upright in its own xy plane; the quarter turn about x lays it on the road,
    // and the small lift below keeps it from coinciding with the ground.
    indicator->GetTransform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    indicator->GetTransform()->SetLocalPosition({0.0f, 0.02f, 0.0f});
    auto* indicatorSprite = indicator->AddComponent<Engine::SpriteRenderer>();
    indicatorSprite->SetSprite("TeamIndicator");
    // A see-through ground mark that takes part in the fade: darkened with a faded car, shown
    // over the dark plane under the car that prepares its special.
    Engine::Material* ring = Engine::Material::Create("TeamIndicator", "Sprites/Default");
    ring->SetRenderQueue(Engine::Material::kTransparentQueue);
    ring->SetInt(StencilReferenceProperty, 0);
    indicatorSprite->SetSharedMaterial(ring);
    HudPictures::EnsureRing("TeamIndicator");
    // After the turn the sprite's height runs along the car's length, hence z as the second value.
    // The default 3.2 by 6.0 footprint gives a ring of 5.12 by 7.8.
    indicatorSprite->SetSize({body.colliderSize.x * 1.6f, body.colliderSize.z * 1.3f});
    indicator->AddComponent<CarTeamIndicator>();
    auto* collider = modelNode->AddComponent<Engine::BoxCollider>();
    collider->SetSize(body.colliderSize);
    // Raising the centre by half the height puts the bottom of the box at the model's origin: a
    // height of 4.0 gives a centre at 2.0 and a box from 0 to 4.
    collider->SetCenter({0.0f, body.colliderSize.y * 0.5f, 0.0f});
    auto* fx = parts.scripts->AddComponent<CarFXManager>();
    fx->m_tireSmokeFX = CarTireSmokeTemplate();
    // These offsets are fixed and do not follow body.colliderSize, so a model of quite another
    // size would need its own marker positions.
    fx->m_leftRearWheel = Marker("LeftRearWheel", modelNode->GetTransform(), {-1.1f, 0.15f, -1.5f});
    fx->m_rightRearWheel = Marker("RightRearWheel", modelNode->GetTransform(), {1.1f, 0.15f, -1.5f});
    fx->m_root = Marker("SmokeRoot", modelNode->GetTransform(), {0.0f, 0.2f, -1.9f});
    return parts;
}
