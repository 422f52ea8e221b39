/*
 * Runs a car whose laser hits at once, without a projectile, and whose special heals its own side
 * in waves. Both are driven by animation events: AttackTarget only starts the clip, and the clip's
 * shoot message comes back through OnAnimationEventNotify to Shoot, which deals the damage. The
 * special marks the weapons as casting on activation, heals on each heal message and clears the
 * mark on the finish message or an interrupt. The build functions at the end assemble the
 * templates for both.
 */
#include "game/combat/kits/CarWeaponsVoduZired.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarAudio.h"
#include "game/combat/AbilityParams.h"
#include "game/combat/kits/CarKit.h"
#include "game/combat/kits/KitSupport.h"

// ---------------------------------------------------------------------------------------------
// Weapons

CarWeaponsVoduZired::CarWeaponsVoduZired(const CarWeaponsVoduZired& other)
    : CarWeapons(other),
      m_attackSourceTransform(other.m_attackSourceTransform),
      m_laserFX(other.m_laserFX),
      m_attackSourceFX(other.m_attackSourceFX),
      m_rotateSourceFXTowardsTarget(other.m_rotateSourceFXTowardsTarget),
      m_attackHitFX(other.m_attackHitFX),
      m_rotateHitFXTowardsSource(other.m_rotateHitFXTowardsSource),
      m_hitSFX(other.m_hitSFX),
      m_shootTriggerName(other.m_shootTriggerName) {}

bool CarWeaponsVoduZired::ShouldChangeTarget() { return CarWeapons::ShouldChangeTarget(); }

// Besides the base conditions the car has to be in idle, so a new attack clip is not triggered
// while the car is in another state.
bool CarWeaponsVoduZired::CanAttack() {
    const Car* car = CarManager();
    return CarWeapons::CanAttack() && car && car->InIdle();
}

void CarWeaponsVoduZired::AttackTarget() {
    // Remembered so that Shoot can tell a late event: an attack begun in wave 2 whose shoot
    // message arrives in wave 3 does nothing.
    m_shootWaveNumber = KitMatch::CurrentWaveNumber();
    if (Car* car = CarManager())
        if (CarAnimation* animation = car->Animation()) animation->SetTrigger(m_shootTriggerName);
}

void CarWeaponsVoduZired::OnAnimationEventNotify(const std::string& message) {
    CarWeapons::OnAnimationEventNotify(message);
    if (message == shootMessage) Shoot();
}

void CarWeaponsVoduZired::Shoot() {
    if (KitMatch::CurrentWaveNumber() != m_shootWaveNumber) return;
    const double now = Engine::Time::ScaledTimeAsDouble();
    // Drops a shoot message that follows the previous one too closely. Before the first shot there
    // is no stored time, so that one always passes.
    if (m_lastShootTime && now - *m_lastShootTime < minTimeBetweenShooting) return;
    // Stamped before the checks below, so a shot that then finds no car, emitter or valid target
    // still starts the gap.
    m_lastShootTime = now;
    Car* car = CarManager();
    Engine::Transform* emitter = m_attackSourceTransform.Get();
    Car* target = CurrentTarget();
    if (!car || !emitter || !target) return;
    if (!target->IsValidTarget()) {
        // A target that died or turned untargetable since the attack began is spared.
        SetForceTargetSwitch(true);
        return;
    }
    const Engine::Vector3 source = emitter->Position();
    const Engine::Collider* collider = target->Collider();
    // The point is taken on the collider's bounds as seen from the emitter; a target without a
    // collider is hit at its centre. The beam and the hit effect both end here.
    const Engine::Vector3 hit = collider ? collider->ClosestPointOnBounds(source) : target->PositionWorldCenter();
    if (StalwartParticleSystem* fx = m_attackSourceFX.Get())
        if (auto* instance = fx->GetPooledInstance<StalwartParticleSystem>(car)) {
            instance->GetTransform()->SetParent(emitter, false);
            // The position is set after the parenting, so the effect starts at the emitter's world
            // point and then moves along with it.
            instance->GetTransform()->SetPosition(source);
            if (m_rotateSourceFXTowardsTarget) instance->GetTransform()->LookAt(hit);
            instance->Activate();
        }
    if (StalwartParticleSystem* fx = m_attackHitFX.Get())
        if (auto* instance = fx->GetPooledInstance<StalwartParticleSystem>(car)) {
            instance->GetTransform()->SetPosition(hit);
            if (m_rotateHitFXTowardsSource) instance->GetTransform()->LookAt(source);
            instance->Activate();
        }
    if (LaserFX* laser = m_laserFX.Get())
        if (auto* beam = laser->GetPooledInstance<LaserFX>()) beam->Set(emitter, hit);
    // Taking damage can set off code that destroys these weapons. The handle is checked after the
    // call, before any member is touched again.
    Engine::Handle<CarWeaponsVoduZired> self(this);
    target->TakeDamage(car, BasicAttackAbility(), BasicAttackDamageType(), BasicAttackMultiplier(), true, true, true);
    if (!self) return;
    PlayHitSFX();
    SetForceTargetSwitch(true);
}

void CarWeaponsVoduZired::PlayHitSFX() {
    if (Car* car = CarManager())
        if (CarAudio* audio = car->Audio()) audio->Play(m_hitSFX, false);
}

// Limits how often the shot is heard, apart from the gap in Shoot. A sound exactly ShootSoundGap
// after the last is still dropped, while Shoot accepts a shot exactly at its own minimum. The time
// is stored only when a sound is played, so dropped requests do not extend the silence.
void CarWeaponsVoduZired::PlayShootSFX() {
    Car* car = CarManager();
    CarAudio* audio = car ? car->Audio() : nullptr;
    if (!audio) return;
    const double now = Engine::Time::ScaledTimeAsDouble();
    if (m_lastShootSFXTime && now - *m_lastShootSFXTime <= ShootSoundGap) return;
    m_lastShootSFXTime = now;
    audio->Play(m_shootSFX, true);
}

// ---------------------------------------------------------------------------------------------
// Special

AbilityVoduZiredSpecial::AbilityVoduZiredSpecial(const AbilityVoduZiredSpecial& other)
    : CarAbility(other),
      m_alsoHealsSelf(other.m_alsoHealsSelf),
      m_canCastWhileAlreadyActive(other.m_canCastWhileAlreadyActive),
      m_healWaveCount(other.m_healWaveCount),
      m_healWaveFX(other.m_healWaveFX),
      m_healTargetFX(other.m_healTargetFX) {}

void AbilityVoduZiredSpecial::Start() {
    CarAbility::Start();
    // The lookup is done once and kept as a handle. It stays empty when the car has other weapons,
    // which is why each use below checks it.
    if (Car* car = CarManager()) m_weapons = car->GetGameObject()->GetComponent<CarWeaponsVoduZired>();
}

bool AbilityVoduZiredSpecial::CanCast() {
    return CarAbility::CanCast() && (m_canCastWhileAlreadyActive || !m_wavesRoutine.IsRunning());
}

bool AbilityVoduZiredSpecial::Cast(bool forceCast) {
    // The base cast decides first: a refused cast leaves the shoot sound playing.
    if (!CarAbility::Cast(forceCast)) return false;
    Car* car = CarManager();
    CarWeaponsVoduZired* weapons = m_weapons.Get();
    if (car && weapons)
        if (CarAudio* audio = car->Audio()) audio->InterruptSounds({weapons->ShootSample()});
    return true;
}

void AbilityVoduZiredSpecial::AbilityActivation() {
    // From here the mark has to be cleared by the finish message or by Interrupt; heal messages in
    // between leave it set.
    if (CarWeaponsVoduZired* weapons = m_weapons.Get()) weapons->SetIsCastingUlt(true);
}

void AbilityVoduZiredSpecial::OnAnimationEventNotifySkills(const std::string& message) {
    CarAbility::OnAnimationEventNotifySkills(message);
    if (message == healMessage) {
        Heal();
    } else if (message == finishMessage) {
        if (CarWeaponsVoduZired* weapons = m_weapons.Get()) weapons->SetIsCastingUlt(false);
    }
}

bool AbilityVoduZiredSpecial::Interrupt() {
    // Cleared before the base class is asked, so the weapons are released whatever Interrupt
    // returns.
    if (CarWeaponsVoduZired* weapons = m_weapons.Get()) weapons->SetIsCastingUlt(false);
    return CarAbility::Interrupt();
}

// One wave's share of the whole heal: parameter 1 times the damage stat, times the car's damage
// multiplier, divided by the wave count. With parameter 1 at 1.5, a stat of 200, a multiplier of 1
// and 3 waves, the total is 300 and each wave heals 100. Without ability or car data the total is
// 1 before the multiplier.
float AbilityVoduZiredSpecial::HealPerWave() {
    // Guards the division below. The error is logged once per instance, since this runs again for
    // each wave.
    if (m_healWaveCount < 1) {
        if (!m_reportedWaveCount)
            Engine::Log::Error("AbilityVoduZiredSpecial '" + m_skillName + "': a heal-wave count of " +
                                   std::to_string(m_healWaveCount) + " is refused; the waves heal nothing",
                               GetGameObject());
        m_reportedWaveCount = true;
        return 0.0f;
    }
    const Car* car = CarManager();
    if (!car) return 0.0f;
    float total = 1.0f;
    const MetaAbilityData* meta = MetaAbility().get();
    if (meta && car->HasMetaData()) {
        // Only the Special damage type reads the special stat; every other type heals by the
        // physical one.
        const CarStat stat = AbilityDamageType() == MetaAbilityDamageType::Special ? CarStat::SpecDmg : CarStat::PhysDmg;
        total = AbilityParam(meta, 1, Level(), 1.0f) * car->MetaStats()->Item(stat);
    }
    return total * car->DamageMultiplier() / static_cast<float>(m_healWaveCount);
}

void AbilityVoduZiredSpecial::Heal() {
    // Unscaled time, unlike in Shoot: on a scaled clock that stands still, every wave after the
    // first would measure a gap of 0 and be dropped.
    const double now = Engine::Time::UnscaledTimeAsDouble();
    if (m_lastHealTime && now - *m_lastHealTime < MIN_TIME_BETWEEN_HEALS) return;
    m_lastHealTime = now;
    Car* caster = CarManager();
    if (!caster) return;
    if (StalwartParticleSystem* fx = m_healWaveFX.Get())
        if (auto* instance = fx->GetPooledInstance<StalwartParticleSystem>(caster)) {
            if (Engine::Transform* model = caster->Model()) instance->GetTransform()->SetParent(model, false);
            instance->GetTransform()->SetPosition(caster->PositionWorld());
            instance->Activate();
        }
    // Worked out once before the loop, so all recipients of a wave are offered the same amount.
    const float amount = HealPerWave();
    // The recipients are gathered before anyone is healed, so whatever a heal sets off cannot
    // disturb the walk over the side. Each handle is resolved again in its turn, and a car that is
    // gone by then is skipped.
    std::vector<Engine::Handle<Car>> recipients;
    for (Car* c : KitMatch::SideOf(caster))
        if (c && c->IsValidTarget() && (c != caster || m_alsoHealsSelf)) recipients.emplace_back(c);
    for (const auto& handle : recipients) {
        Car* c = handle.Get();
        if (!c) continue;
        c->Heal(caster, amount);
        if (StalwartParticleSystem* fx = m_healTargetFX.Get())
            if (auto* instance = fx->GetPooledInstance<StalwartParticleSystem>(c)) {
                if (Engine::Transform* model = c->Model()) instance->GetTransform()->SetParent(model, false);
                instance->GetTransform()->SetLocalPosition(Engine::Vector3::Zero());
                instance->Activate();
            }
    }
}

// ---------------------------------------------------------------------------------------------
// Battle templates

namespace {
// Names the template and the skill, and is what the car is built with; sharing one constant keeps
// the three in step.
constexpr const char* SpecialName = "AbilityVoduZiredSpecial";
}

Engine::GameObject* BuildVoduZiredSpecial() {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate(SpecialName);
    auto* special = t->AddComponent<AbilityVoduZiredSpecial>();
    special->m_skillName = SpecialName;
    special->m_healWaveFX = KitContent::Effect("VoduZiredHealWave", 0.6f, false);
    special->m_healTargetFX = KitContent::Effect("VoduZiredHealed", 0.6f, false);
    // The clip starts; after its wind-up (real time, as the battle stands still meanwhile) the
    // special is active and the clip's "Heal" events heal.
    AbilityPreparationBlock start;
    start.m_type = AbilityPreparationType::START_ANIMATION;
    start.m_param2 = "AttackSpecial";
    AbilityPreparationBlock windUp;
    windUp.m_type = AbilityPreparationType::WAIT_REALTIME;
    windUp.m_param1 = 0.25f;
    // The order matters: the clip is started first and the wait follows it. Swapped, the clip
    // would begin only after the 0.25 s.
    special->m_preparationChain = {start, windUp};
    return t;
}

Engine::GameObject* BuildVoduZiredCar() {
    CarBody body;
    body.model = CarModel::VoduZired;
    body.controllerAsset = "Game/Cars/VoduZiredController";
    CarBodyParts parts = KitContent::CarWithSpecial(body, 4, SpecialName);

    Engine::Transform* look = parts.model->GetTransform()->GetChild(0);
    Engine::Transform* mast = look ? look->Find("Weapon") : nullptr;
    // The emitter hangs on the "Weapon" node if the look has one, and otherwise on the model
    // itself, so Shoot has a source transform either way.
    Engine::GameObject* emitter = Engine::GameObject::Create("LaserEmitter", mast ? mast : parts.model->GetTransform());
    emitter->GetTransform()->SetLocalPosition({0.0f, 0.9f, 0.45f});

    Engine::GameObject* laserObject = Engine::GameObject::CreateTemplate("VoduZiredLaser");
    // The line sits on a child object, while the LaserFX that is pooled sits on the root.
    auto* line = Engine::GameObject::Create("Beam", laserObject->GetTransform())->AddComponent<Engine::LineRenderer>();
    line->SetStartWidth(0.25f);
    line->SetEndWidth(0.15f);
    auto* laser = laserObject->AddComponent<LaserFX>();
    laser->m_startColor = Engine::Color(0.4f, 1.0f, 0.6f, 1.0f);
    laser->m_endColor = Engine::Color(0.4f, 1.0f, 0.6f, 0.0f);
    laser->m_fadeDuration = 0.25f;

    auto* weapons = parts.scripts->AddComponent<CarWeaponsVoduZired>();
    weapons->m_attackSequence.AttacksPerSequence = 3;
    // Three attacks 0.25 s apart, then a pause of 1.0 s plus a random part of up to 0.2 s. Keep
    // this spacing no shorter than minTimeBetweenShooting, or Shoot will drop attacks of the
    // sequence.
    weapons->m_attackSequence.TimeBetweenAttacks = 0.25f;
    weapons->m_attackSequence.TimeBetweenSequences = 1.0f;
    weapons->m_attackSequence.RandomTimeBetweenSequencesMax = 0.2f;
    weapons->m_preferredTarget = WeaponsTarget::CLOSEST;
    // Shoot returns without a hit when this is empty, so the emitter is required, while the laser
    // and the two effects are optional.
    weapons->m_attackSourceTransform = emitter->GetTransform();
    weapons->m_laserFX = laser;
    weapons->m_attackSourceFX = KitContent::Effect("VoduZiredMuzzle", 0.3f, false);
    weapons->m_attackHitFX = KitContent::Effect("VoduZiredLaserHit", 0.4f, false);
    return parts.root;
}
