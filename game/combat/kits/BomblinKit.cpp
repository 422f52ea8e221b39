/*
 * Assembles the Bomblin car and its bombing raid from templates. BuildCar puts a body, a turning
 * mortar and a bomb-throwing weapon together, while BuildSpecial prepares the raid with its plane
 * and falling bombs. Both only fill in fields and link templates; the weapon and ability classes
 * use them later. BomblinKit hands out the two builders as function pointers, so nothing is built
 * until they are called.
 */
#include "game/combat/kits/BomblinKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/BattleServices.h"
#include "game/battle/Car.h"
#include "game/combat/Turret.h"
#include "game/combat/kits/AbilityBomblinSpecial.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/CarWeaponsBomblin.h"
#include "game/combat/kits/KitSupport.h"
#include "game/effects/StalwartParticleSystem.h"

namespace {

// Shared by the car's attachment, the template, the skill name and the kit's entry, so that these
// can't drift apart.
constexpr const char* SpecialName = "AbilityBomblinSpecial";

// A pooled one-shot blast that returns itself `seconds` after it was activated; with
// playOnEnable it also activates itself when it is placed.
StalwartParticleSystem* MakeBlast(const char* name, float seconds, float size, bool playOnEnable) {
    StalwartParticleSystem* effect = KitContent::Effect(name, seconds, playOnEnable);
    auto* particles = effect->GetGameObject()->GetComponent<Engine::ParticleSystem>();
    particles->SetLoop(false);
    // Emission and particle life each take half the time, so the last particle fades as the effect
    // returns: for 0.8 seconds, particles start until 0.4 and live 0.4 more.
    particles->SetDuration(seconds * 0.5f);
    particles->SetStartLifetime(seconds * 0.5f);
    particles->SetStartSize(size);
    // Speed grows with size so that a bigger blast also spreads wider: size 1.2 gives speed 2.4.
    particles->SetStartSpeed(size * 2.0f);
    particles->SetStartColor(Engine::Color(1.0f, 0.6f, 0.15f, 1.0f));
    return effect;
}

BombProjectile* MakeBomb() {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate("BomblinBomb");
    KitContent::DrawBox(t, {0.5f, 0.5f, 0.7f}, Engine::Color(0.15f, 0.15f, 0.18f, 1.0f));
    KitContent::AddTrail(t, Engine::Color(0.55f, 0.55f, 0.55f, 0.6f), 0.45f, 0.5f, true);
    auto* bomb = t->AddComponent<BombProjectile>();
    // Both blasts are made without playOnEnable, so placing one does not set it off; it waits for
    // an explicit Activate.
    bomb->m_primaryBombExplosion = MakeBlast("BomblinBombBlast", 0.8f, 1.2f, false);
    bomb->m_secondaryBombExplosion = MakeBlast("BomblinBombSplash", 0.6f, 0.7f, false);
    bomb->m_primaryBombExplosionSFX = KitContent::Sound("Audio/Samples/Explosion");
    bomb->m_secondaryBombExplosionSFX = bomb->m_primaryBombExplosionSFX;
    return bomb;
}

Engine::GameObject* BuildCar() {
    CarBody body;
    body.model = CarModel::Bomblin;
    body.controllerAsset = BomblinControllerAsset;
    CarBodyParts parts = BuildCarBody(body);
    KitContent::AttachSpecial(*parts.car, SpecialName);

    // The mortar turns toward the target; the bomb leaves from its muzzle.
    Engine::Transform* weapon = parts.model->GetTransform()->Find("Bomblin/Weapon");
    auto* turret = parts.model->AddComponent<Turret>();
    turret->m_rotationMode = TurretRotationMode::OVER_TIME;
    turret->m_rotationSpeed = 240.0f;
    turret->m_resetRotationIfNoTarget = true;
    // The muzzle hangs on the weapon node so that it turns with the mortar. If the model lacks
    // that node, the muzzle sits on the model and the turret body stays unset.
    Engine::GameObject* muzzle = Engine::GameObject::Create("BombSpawn", weapon ? weapon : parts.model->GetTransform());
    muzzle->GetTransform()->SetLocalPosition({0.0f, 1.0f, 0.8f});
    if (weapon) turret->m_turretBody = weapon->GetGameObject();
    turret->m_barrelExit = muzzle;

    auto* weapons = parts.scripts->AddComponent<CarWeaponsBomblin>();
    weapons->m_attackSequence.AttacksPerSequence = 2;
    weapons->m_attackSequence.TimeBetweenAttacks = 0.9f;
    weapons->m_attackSequence.TimeBetweenSequences = 1.6f;
    weapons->m_attackSequence.RandomTimeBetweenAttacksMax = 0.2f;
    weapons->m_attackSequence.RandomTimeBetweenSequencesMax = 0.4f;
    weapons->m_preferredTarget = WeaponsTarget::CLOSEST;
    weapons->m_shootSFX = KitContent::Sound("Audio/Samples/Shot");
    weapons->m_bombProjectileTemplate = MakeBomb();
    weapons->m_projectileSpawnTransform = muzzle->GetTransform();
    weapons->m_arcHeight = 7.0f;
    weapons->m_secondaryBombArcHeight = 3.0f;
    weapons->m_projectileTravelTime = 1.1f;
    weapons->m_secondaryProjectileTravelTime = 0.5f;
    return parts.root;
}

// The raid's bomber as the camera sees it passing overhead: an olive airframe, nose along +z,
// with wings, engines, a tailplane and a fin. It spans exactly the 9 x 1.2 x 6 box the raid's
// timing was made with (the plane leaves once that box is out of view).
Engine::Mesh* BomberMesh() {
    const Engine::Color hull(0.33f, 0.39f, 0.27f, 1.0f), wing(0.38f, 0.44f, 0.3f, 1.0f), dark(0.18f, 0.2f, 0.18f, 1.0f),
        glass(0.3f, 0.42f, 0.5f, 1.0f);
    Engine::MeshBuilder b;
    // The fuselage and the wings, centred, give the box's extent exactly; the rest lies inside.
    b.SetColor(hull);
    // Gives the full height and length of the box: y from -0.6 to 0.6 and z from -3 to 3.
    b.AddBox({0.0f, 0.0f, 0.0f}, {1.0f, 1.2f, 6.0f});
    b.SetColor(wing);
    // Gives the full width, x from -4.5 to 4.5. Parts added later must stay within these limits,
    // or the extent changes.
    b.AddBox({0.0f, 0.0f, 0.75f}, {9.0f, 0.25f, 1.5f});
    b.AddBox({0.0f, 0.25f, -2.5f}, {3.5f, 0.125f, 0.75f});
    b.SetColor(dark);
    // One engine under each wing; at y from -0.5 to 0 they stay above the fuselage's underside at
    // -0.6.
    for (float side : {-1.0f, 1.0f}) b.AddBox({side * 2.25f, -0.25f, 1.0f}, {0.5f, 0.5f, 1.5f});
    b.SetColor(glass);
    // Slightly wider than the fuselage, so the glass shows as a strip of 0.0625 on each side; its
    // top at 0.5 lies beneath the hull's at 0.6.
    b.AddBox({0.0f, 0.375f, 2.0f}, {1.125f, 0.25f, 0.75f});
    return b.Build("Bomblin Bomber");
}

Engine::GameObject* BuildSpecial() {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate(SpecialName);
    auto* raid = t->AddComponent<AbilityBomblinSpecial>();
    raid->m_skillName = SpecialName;
    AbilityPreparationBlock start;
    start.m_type = AbilityPreparationType::START_ANIMATION;
    start.m_param2 = "AttackSpecial";
    // The wait names another clip than the one started: the chain goes on when TakeOff has
    // finished, not AttackSpecial.
    AbilityPreparationBlock takeOff;
    takeOff.m_type = AbilityPreparationType::WAIT_FOR_ANIMATION_TO_FINISH;
    takeOff.m_param2 = "TakeOff";
    raid->m_preparationChain = {start, takeOff};

    Engine::GameObject* plane = Engine::GameObject::CreateTemplate("BomblinRaidPlane");
    KitContent::Draw(plane, BomberMesh());
    auto* planeReturn = plane->AddComponent<DelayedDestroy>();
    // The plane must last for the whole flight, so its return does not begin at its first frame
    // but 0.1 seconds after it is activated.
    planeReturn->m_activateOnStart = false;
    planeReturn->m_destroyTime = 0.1f;
    raid->m_planeShadowTemplate = planeReturn;

    Engine::GameObject* bombObject = Engine::GameObject::CreateTemplate("BomblinRaidBomb");
    KitContent::DrawBox(bombObject, {0.6f, 0.6f, 1.2f}, Engine::Color(0.2f, 0.2f, 0.2f, 1.0f));
    auto* bomb = bombObject->AddComponent<RocketRaidBomb>();
    bomb->m_activateOnStart = false;
    bomb->m_destroyTime = 0.05f;
    // Unlike the mortar bomb's blasts, this one activates itself as soon as it is placed.
    bomb->m_explosionFX = MakeBlast("BomblinRaidBlast", 0.8f, 1.5f, true);
    bomb->m_bombExplosionSFX = KitContent::Sound("Audio/Samples/Explosion");
    raid->m_bombTemplate = bomb;

    raid->m_planeSpawnOffset = {0.0f, 26.0f, -40.0f};
    raid->m_timeToArrive = 1.5f;
    raid->m_timeToLeave = 1.5f;
    // Both curves run from 0 to 1 on both axes, so they shape the motion as fractions and the 1.5
    // second times can change without touching them.
    raid->m_arriveCurve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    raid->m_leaveCurve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    raid->m_minDelayBetweenBombs = 0.15f;
    raid->m_maxDelayBetweenBombs = 0.4f;
    // At a steady 30 units per second, a fall from 27.5 to height zero takes about 0.92 seconds;
    // changing either value shifts the impact.
    raid->m_bombSpawnAltitude = 27.5f;
    raid->m_bombDropSpeed = 30.0f;
    raid->m_bombDropSFX = KitContent::Sound("Audio/Samples/Shot");
    return t;
}

}  // namespace

CarKit BomblinKit() { return CarKit{"Bomblin", &BuildCar, {{SpecialName, &BuildSpecial}}}; }
