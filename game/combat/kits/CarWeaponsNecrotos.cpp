/*
 * Fires homing ghosts for one car and builds the templates of that car and its special.
 * AttackTarget takes a pooled ghost, places it at the spawn point and launches it at the target's
 * container; OnPostAttack then picks the target for the next shot. The ghost keeps a handle to the
 * weapons and reads the attacking car, ability, damage type and multiplier from them on arrival,
 * so weapons that are gone by then mean no damage. The two builders tie car and special together
 * through shared object names.
 */
#include "game/combat/kits/CarWeaponsNecrotos.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "game/battle/Car.h"
#include "game/battle/CarAudio.h"
#include "game/battle/CarContainer.h"
#include "game/combat/kits/AbilityNecrotosSpecial.h"
#include "game/combat/kits/CarKit.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/KitSupport.h"
#include "game/effects/StalwartParticleSystem.h"

using Engine::Vector3;

// The handle holds a plain component, so the cast brings the type back; the result is null when
// the weapons are gone, and callers must check it.
CarWeaponsNecrotos* NecrotosBasicGhost::Owner() const { return dynamic_cast<CarWeaponsNecrotos*>(m_owner.Get()); }
void NecrotosBasicGhost::SetOwner(CarWeaponsNecrotos* owner) { m_owner = Engine::Handle<Engine::Component>(owner); }

// The container is kept apart from the homing target because OnReach measures the distance to the
// container and asks it which car it holds at that moment.
void NecrotosBasicGhost::Launch(CarContainer* target) {
    m_targetContainer = target;
    SetTarget(target);
}

// Damage needs a living owner, its car and the container, while the sound needs only the car's
// audio, so a miss is still heard.
void NecrotosBasicGhost::OnReach() {
    CarWeaponsNecrotos* owner = Owner();
    Car* source = owner ? owner->CarManager() : nullptr;
    CarContainer* container = m_targetContainer.Get();
    // The comparison is strict: a ghost ending 4.9 units from the container hurts, one at exactly
    // 5.0 does not. An empty container takes no damage either.
    if (owner && source && container && Vector3::Distance(GetTransform()->Position(), container->GetTransform()->Position()) < DamageRadius)
        if (Car* victim = container->GetCar())
            victim->TakeDamage(source, owner->BasicAttackAbility(), owner->BasicAttackDamageType(), owner->BasicAttackMultiplier(),
                               true, true, true);
    if (CarAudio* audio = source ? source->Audio() : nullptr) {
        // The loaded sample stays in m_hitSFX, so later arrivals of this instance skip the load.
        // Without a battle audio port the field stays unset and the next arrival tries again.
        if (!m_hitSFX && !m_hitSoundPath.empty())
            if (IBattleAudio* port = BattleServices::Audio()) m_hitSFX = port->LoadSample(m_hitSoundPath);
        audio->Play(m_hitSFX, false);
    }
    // The container is dropped before the base ends the flight, so this instance does not carry
    // the old one into its next launch.
    m_targetContainer = {};
    HomingProjectile::OnReach();
}

void CarWeaponsNecrotos::Awake() {
    CarWeapons::Awake();
    if (!m_shootSFX && !m_shootSoundPath.empty())
        if (IBattleAudio* audio = BattleServices::Audio()) m_shootSFX = audio->LoadSample(m_shootSoundPath);
}

// The flag is set from outside through SetIsCastingUlt; while it is on, the base conditions alone
// are not enough to fire.
bool CarWeaponsNecrotos::CanAttack() { return CarWeapons::CanAttack() && !m_isCastingUlt; }

// A valid target is kept whatever the base rule says. The base is asked only when the target is
// missing or no longer valid, which protects the choice OnPostAttack has just made.
bool CarWeaponsNecrotos::ShouldChangeTarget() {
    const Car* target = CurrentTarget();
    return (!target || !target->IsValidTarget()) && CarWeapons::ShouldChangeTarget();
}

// Splits the base multiplier over the sequence: with 3 attacks and a base of 1.0, each ghost
// carries about 0.33. A count of zero or less returns the base undivided, which avoids dividing by
// zero.
float CarWeaponsNecrotos::BasicAttackMultiplier() {
    const int32_t attacks = m_attackSequence.AttacksPerSequence;
    const float base = CarWeapons::BasicAttackMultiplier();
    return attacks > 0 ? base / static_cast<float>(attacks) : base;
}

void CarWeaponsNecrotos::OnPostAttack(Car* target) {
    CarWeapons::OnPostAttack(target);
    SetCurrentTarget(GetTarget(true, nullptr));
}

// The target may be replaced before the launch, so the null check comes after the team switch:
// when GetTarget finds nobody on that team, the current target becomes null and no ghost leaves.
void CarWeaponsNecrotos::AttackTarget() {
    Car* car = CarManager();
    Car* target = CurrentTarget();
    const Car* last = LastAttackedTarget();
    // A charm changed sides inside the sequence: the next ghost goes to the target's team.
    if (target && last && CurrentSequenceAttackNumber() > 0 && last->IsAlly() != target->IsAlly())
        if (const std::vector<Car*>* team = target->Team()) {
            target = GetTarget(false, m_preferredTarget, team);
            SetCurrentTarget(target);
        }
    Engine::Transform* spawn = m_bulletSpawnTransform.Get();
    if (!car || !spawn || !m_bullet || !target) return;
    auto* ghost = m_bullet->GetPooledInstance<NecrotosBasicGhost>();
    if (!ghost) return;
    // The ghost is placed and given its owner before Launch, so it starts from the spawn point and
    // can already find its attacker when it arrives.
    ghost->GetTransform()->SetPositionAndRotation(spawn->Position(), spawn->Rotation());
    ghost->SetOwner(this);
    ghost->Launch(target->Container());
    PlayShootSFX();
}

// ---- The templates -----------------------------------------------------------------------

namespace {

// A ghost: quick to leave, steering hard enough to arrive within a second or two.
template <class Ghost>
Ghost* MakeGhost(const std::string& name, Engine::Color color, float size) {
    // Shared by the basic and the special ghost, which differ only in type, name, colour and size.
    // The box is stretched along z: a size of 0.4 gives 0.4 by 0.4 by 0.64.
    Engine::GameObject* t = Engine::GameObject::CreateTemplate(name);
    KitContent::DrawBox(t, {size, size, size * 1.6f}, color);
    auto* ghost = t->AddComponent<Ghost>();
    ghost->m_linearVelocityStart = 8.0f;
    ghost->m_linearVelocityMax = 28.0f;
    ghost->m_linearSpeedAcceleration = 40.0f;
    ghost->m_angularVelocityStart = 4.0f;
    ghost->m_angularVelocityMax = 14.0f;
    ghost->m_angularVelocityAcceleration = 20.0f;
    ghost->m_minDistanceToHit = 1.0f;
    return ghost;
}

// BuildNecrotosCar creates objects under these names and BuildNecrotosSpecial passes the same
// names to the ability, so both sides must keep using the constants.
constexpr const char* kReturnPointName = "GhostReturn";
constexpr const char* kGlyphName = "DrainGlyph";

}  // namespace

Engine::GameObject* BuildNecrotosCar() {
    CarBodyParts parts = BuildCarBody({CarModel::Necrotos, "Game/Cars/Necrotos"});
    Car* car = parts.car;
    car->SetRange(4);
    car->SetCarLane(CarLane::Middle);

    Engine::Transform* model = parts.model->GetTransform();
    Engine::GameObject* spawn = Engine::GameObject::Create("GhostSpawn", model);
    spawn->GetTransform()->SetLocalPosition({0.0f, 3.4f, -1.0f});
    Engine::GameObject* returnPoint = Engine::GameObject::Create(kReturnPointName, model);
    returnPoint->GetTransform()->SetLocalPosition({0.0f, 3.0f, -1.0f});
    Engine::GameObject* glyph = Engine::GameObject::Create(kGlyphName, model);
    glyph->GetTransform()->SetLocalPosition({0.0f, 4.4f, -1.0f});
    KitContent::DrawBox(glyph, {1.4f, 0.1f, 1.4f}, Engine::Color(0.5f, 1.0f, 0.7f, 1.0f));
    // The glyph starts switched off; its name is handed to the special, which is the one meant to
    // activate it.
    glyph->SetActive(false);

    auto* weapons = parts.scripts->AddComponent<CarWeaponsNecrotos>();
    // BasicAttackMultiplier divides by this count, so raising it adds ghosts to a sequence but
    // does not raise the multiplier they carry in total.
    weapons->m_attackSequence.AttacksPerSequence = 3;
    weapons->m_attackSequence.TimeBetweenAttacks = 0.25f;
    weapons->m_attackSequence.TimeBetweenSequences = 1.6f;
    weapons->m_attackSequence.RandomTimeBetweenSequencesMax = 0.4f;
    weapons->m_preferredTarget = WeaponsTarget::RANDOM;
    weapons->m_bulletSpawnTransform = spawn->GetTransform();
    weapons->m_shootSoundPath = "Audio/Samples/FadeClick";
    NecrotosBasicGhost* ghost = MakeGhost<NecrotosBasicGhost>("NecrotosBasicGhost", Engine::Color(0.6f, 1.0f, 0.8f, 1.0f), 0.4f);
    ghost->m_hitSoundPath = "Audio/Samples/Click";
    ghost->m_spawnOnDestroy = KitContent::Burst("NecrotosGhostFade", 0.35f, Engine::Color(0.6f, 1.0f, 0.8f, 1.0f), 8);
    weapons->m_bullet = ghost;

    // The special is attached by name, which must match the template name used in
    // BuildNecrotosSpecial.
    KitContent::AttachSpecial(*car, "AbilityNecrotosSpecial");
    return parts.root;
}

Engine::GameObject* BuildNecrotosSpecial() {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate("AbilityNecrotosSpecial");
    auto* special = t->AddComponent<AbilityNecrotosSpecial>();
    special->m_skillName = "AbilityNecrotosSpecial";
    special->m_returnTransformName = kReturnPointName;
    special->m_glyphToActivateName = kGlyphName;
    special->m_endSoundPath = "Audio/Samples/Cancel";
    special->m_tickFX = KitContent::Burst("NecrotosDrainTick", 0.5f, Engine::Color(0.4f, 1.0f, 0.6f, 1.0f), 10);
    special->m_ghostTemplate = MakeGhost<NecrotosSpecialGhost>("NecrotosSpecialGhost", Engine::Color(0.3f, 0.9f, 0.5f, 1.0f), 0.35f);
    // The spire gathers for a moment while the battle is frozen, then its clip starts the drain.
    special->m_preparationChain = {
        {AbilityPreparationType::WAIT_REALTIME, 0.4f, {}},
        {AbilityPreparationType::START_ANIMATION, 0.0f, "AttackSpecial"},
    };
    return t;
}
