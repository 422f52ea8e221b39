/*
 * Runs a car that throws a single hammer, a special that buffs the car's side, and the buff
 * itself, and builds their templates. AttackTarget only starts a clip; the clip's event throws the
 * hammer, which moves itself towards the target, may bounce on to other cars and flies home, and
 * until then the weapons neither attack nor change target. The weapons keep one pooled hammer, and
 * the hammer reads its thrower and damage from them. Casting the special calls the hammer in and
 * cancels the attack; its activation then hands out pooled buffs, which undo their own stat and
 * cooldown changes when they run out.
 */
#include "game/combat/kits/CarWeaponsReradaduvuv.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshBuilder.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarAudio.h"
#include "game/battle/CarContainer.h"
#include "game/battle/LaneManager.h"
#include "game/combat/AbilityParams.h"
#include "game/combat/kits/CarKit.h"
#include "game/combat/Turret.h"
#include "game/combat/kits/KitSupport.h"
#include "game/effects/StalwartParticleSystem.h"

// ---------------------------------------------------------------------------------------------
// Weapons

CarWeaponsReradaduvuv::CarWeaponsReradaduvuv(const CarWeaponsReradaduvuv& other)
    : CarWeapons(other),
      m_hammerProjectile(other.m_hammerProjectile),
      m_projectileSpawnTransform(other.m_projectileSpawnTransform),
      m_transformToHide(other.m_transformToHide),
      m_projectileSpeed(other.m_projectileSpeed),
      m_attackAnimationTrigger(other.m_attackAnimationTrigger),
      m_setThrowbackBlend(other.m_setThrowbackBlend),
      m_turretThrowBackBlendParameter(other.m_turretThrowBackBlendParameter),
      m_throwbackTriggerName(other.m_throwbackTriggerName) {}

// Maps the turret angle in degrees to an animation blend. Positive angles rise from -1 at 0
// through -0.75 at 45 and -0.5 at 90 to 0 at 180. Negative angles go from -1 through -0.25 at -45
// to 0.5 at -90, then back to 0 at -180. The branches meet at 0, at 90, at -90 and at the half
// turn, so the blend does not jump as the turret crosses them.
float CarWeaponsReradaduvuv::ThrowbackBlend(float a) {
    if (a > 0.0f && a < 90.0f) return a * 0.5f / 90.0f - 1.0f;
    if (a >= 90.0f) return (a - 90.0f) * 0.5f / 90.0f - 0.5f;
    if (a > -90.0f) return a * (-1.5f) / 90.0f - 1.0f;
    return (-90.0f - a) * 0.5f / (-90.0f) + 0.5f;
}

// One hammer is taken from the pool here and reused for every throw. It stays inactive between
// throws, and without a template or a pooled instance the weapons have nothing to throw.
void CarWeaponsReradaduvuv::Awake() {
    CarWeapons::Awake();
    HammerProjectile* hammerTemplate = m_hammerProjectile.Get();
    if (!hammerTemplate) return;
    HammerProjectile* hammer = hammerTemplate->GetPooledInstance<HammerProjectile>();
    if (!hammer) return;
    m_projectileInstance = hammer;
    hammer->SetOwner(this);
    hammer->GetGameObject()->SetActive(false);
}

// The hammer can outlive the weapons in its pool, so its owner is cleared before it goes back.
void CarWeaponsReradaduvuv::OnDestroy() {
    if (HammerProjectile* hammer = m_projectileInstance.Get()) {
        hammer->SetOwner(nullptr);
        if (hammer->Pool()) hammer->ReturnToPool();
    }
    m_projectileInstance = {};
    CarWeapons::OnDestroy();
}

// The blend follows the turret each frame, so the parameter is already current when the throwback
// trigger is set.
void CarWeaponsReradaduvuv::Update() {
    CarWeapons::Update();
    SetThrowbackBlend();
}

void CarWeaponsReradaduvuv::SetThrowbackBlend() {
    if (!m_setThrowbackBlend) return;
    Car* car = CarManager();
    Turret* turret = GetTurret();
    CarAnimation* animation = car ? car->Animation() : nullptr;
    if (!turret || !animation) return;
    animation->SetFloat(m_turretThrowBackBlendParameter, ThrowbackBlend(turret->CurrentAngle()));
}

// With one hammer there can be no second attack while it is out. A turret is required too: a car
// without one never attacks, and with one it must first be aimed at the current target.
bool CarWeaponsReradaduvuv::CanAttack() {
    if (!CarWeapons::CanAttack() || m_projectileIsFlying) return false;
    const Turret* turret = GetTurret();
    return turret && turret->IsAimedAt(CurrentTarget());
}

// The target is held until the hammer is back, whatever the base rule would choose.
bool CarWeaponsReradaduvuv::ShouldChangeTarget() { return !m_projectileIsFlying && CarWeapons::ShouldChangeTarget(); }

// Starts the clip only; the hammer leaves later, on the clip's throw event. The wave number is
// noted now, so if the wave changes before or during the flight, the hammer's Update stops chasing
// and turns it home.
void CarWeaponsReradaduvuv::AttackTarget() {
    if (const GameSettingsData* s = BattleSettings(); s && !s->attackingEnabled) return;
    Car* car = CarManager();
    if (!CurrentTarget() || !car || !car->CanAttack()) return;
    if (CarAnimation* animation = car->Animation()) animation->SetTrigger(m_attackAnimationTrigger);
    if (HammerProjectile* hammer = m_projectileInstance.Get()) hammer->SetAttackWaveNumber(KitMatch::CurrentWaveNumber());
}

// The throw is handled before the turret lookup, so it does not depend on a turret. The other two
// messages stop and restart the turret's turning towards enemies around the clip.
void CarWeaponsReradaduvuv::OnAnimationEventNotify(const std::string& message) {
    CarWeapons::OnAnimationEventNotify(message);
    if (message == throwProjectileMessage) {
        ThrowProjectile();
        return;
    }
    Turret* turret = GetTurret();
    if (!turret) return;
    if (message == disableTurretMessage) turret->SetRotateToEnemies(false);
    else if (message == enableTurrretMessage) turret->SetRotateToEnemies(true);
}

// The state is checked again because time has passed since AttackTarget: the car may have died or
// begun preparing its special, or the target may be gone. In those cases nothing is thrown and the
// flying flag stays as it was.
void CarWeaponsReradaduvuv::ThrowProjectile() {
    Car* car = CarManager();
    HammerProjectile* hammer = m_projectileInstance.Get();
    Car* target = CurrentTarget();
    if (!car || car->IsDead() || !hammer || !target || car->IsPreparing()) return;
    hammer->GetGameObject()->SetActive(true);
    hammer->Launch(m_projectileSpawnTransform.Get(), target);
    m_projectileIsFlying = true;
    SetHiddenScale(true);
    PlayShootSFX();
}

// Clears the flag that blocks CanAttack and ShouldChangeTarget, shows the held hammer again and
// deactivates the flying one, whose OnDisable then resets its flight. Calling it with no hammer in
// the air does no harm.
void CarWeaponsReradaduvuv::OnProjectileReturn() {
    m_projectileIsFlying = false;
    SetHiddenScale(false);
    if (HammerProjectile* hammer = m_projectileInstance.Get()) hammer->GetGameObject()->SetActive(false);
}

// Hiding is done by scale, so the object stays active. Showing sets the scale to exactly one, so a
// transform used here should have unit scale to begin with.
void CarWeaponsReradaduvuv::SetHiddenScale(bool hidden) {
    if (Engine::Transform* t = m_transformToHide.Get())
        t->SetLocalScale(hidden ? Engine::Vector3::Zero() : Engine::Vector3::One());
}

// A cancel also ends the flight: the hammer vanishes where it is and the weapons can throw again
// without waiting for its return.
void CarWeaponsReradaduvuv::CancelAttack(bool withAnimationReset) {
    CarWeapons::CancelAttack(withAnimationReset);
    OnProjectileReturn();
}

void CarWeaponsReradaduvuv::StartThrowbackAnimation() {
    if (Car* car = CarManager())
        if (CarAnimation* animation = car->Animation()) animation->SetTrigger(m_throwbackTriggerName);
}

// ---------------------------------------------------------------------------------------------
// Hammer

HammerProjectile::HammerProjectile(const HammerProjectile& other)
    : FadeableLineProjectile(other),
      m_hitFX(other.m_hitFX),
      m_hitSFX(other.m_hitSFX),
      m_velocity(other.m_velocity),
      m_velocityModifier(other.m_velocityModifier),
      m_velocityModifierValue(other.m_velocityModifierValue),
      m_minTimeToThrowback(other.m_minTimeToThrowback),
      m_startVelocity(other.m_velocity) {}

// Narrows the base owner to these weapons; null when there is no owner or it is of another type.
CarWeaponsReradaduvuv* HammerProjectile::GetOwner() const {
    return dynamic_cast<CarWeaponsReradaduvuv*>(LineProjectile::GetOwner());
}

Car* HammerProjectile::ThrowerCar() const {
    const CarWeaponsReradaduvuv* owner = GetOwner();
    return owner ? owner->CarManager() : nullptr;
}

float HammerProjectile::BounceChance(const MetaAbilityData* basicAbility, int32_t level, int hits) {
    const float limit = std::floor(AbilityParam(basicAbility, 4, level, static_cast<float>(DefaultBounceLimit)));
    if (static_cast<float>(hits) > limit) return 0.0f;
    float p = AbilityParam(basicAbility, 2, level, DefaultBounceChance);
    const float s = AbilityParam(basicAbility, 3, level, DefaultBounceChanceStep);
    if (hits > 1) p = std::max(p - s * static_cast<float>(hits - 1), 0.0f);
    return p;
}

// Starts a flight from the given transform, which is also the home it returns to. The hit record
// is emptied so that bounce chances start afresh. With no living target the hammer goes straight
// into its return.
void HammerProjectile::Launch(Engine::Transform* startTransform, Car* target) {
    Engine::Transform* own = GetTransform();
    if (startTransform) own->SetPositionAndRotation(startTransform->Position(), startTransform->Rotation());
    m_startTransform = startTransform;
    m_hitCars.clear();
    ClearHitList();
    // A template speed of 0 or less would leave the hammer out for good.
    m_velocity = std::max(m_velocity, MinimumVelocity);
    // Remembered before any hit changes the speed; OnDisable puts it back, so the velocity
    // modifier does not build up from throw to throw.
    m_startVelocity = m_velocity;
    m_startedThrowback = false;
    if (!target || target->IsDead()) {
        m_currentTarget = {};
        m_isReturning = true;
        return;
    }
    m_currentTarget = target;
    m_isReturning = false;
}

// Leaves neither a target nor a return under way, the idle state in which Update does not move the
// hammer.
void HammerProjectile::ResetFlight() {
    m_isReturning = false;
    m_currentTarget = {};
    m_startedThrowback = false;
    m_hitCars.clear();
    ClearHitList();
}

// The target must be cleared as well, since Update looks at the target first and would go on
// chasing it.
void HammerProjectile::ReturnHome() {
    m_currentTarget = {};
    m_isReturning = true;
}

void HammerProjectile::OnDisable() {
    ResetFlight();
    m_velocity = m_startVelocity;
    FadeableLineProjectile::OnDisable();
}

// One step of the flight: chase while there is a target, otherwise fly home if returning,
// otherwise rest. A lost owner or a dead thrower ends the flight on the spot.
void HammerProjectile::Update() {
    CarWeaponsReradaduvuv* owner = GetOwner();
    Car* thrower = ThrowerCar();
    if (!owner || !thrower || thrower->IsDead()) {
        ResetFlight();
        if (owner) owner->DisableProjectile();
        return;
    }
    const float dt = Engine::Time::DeltaTime();
    Engine::Transform* own = GetTransform();
    if (Car* target = m_currentTarget.Get()) {
        // A target that died, stopped being valid or belongs to an earlier wave is given up
        // without a hit.
        if (target->IsAlive() && target->IsValidTarget() && KitMatch::CurrentWaveNumber() == m_attackWaveNumber) {
            const Engine::Collider* collider = target->Collider();
            // Aiming at the nearest point of the collider makes the hammer strike the surface of a
            // large car instead of its middle; the world centre serves cars without a collider.
            const Engine::Vector3 aim = collider ? collider->ClosestPoint(own->Position()) : target->PositionWorldCenter();
            own->SetPosition(Engine::Vector3::MoveTowards(own->Position(), aim, m_velocity * dt));
            // Distance is measured after the move, so the hit can land in the same frame the
            // hammer arrives.
            if (Engine::Vector3::Distance(own->Position(), aim) < ArrivalDistance) OnHit(target);
        } else {
            ReturnHome();
        }
        return;
    }
    if (!m_isReturning) return;
    Engine::Transform* home = m_startTransform.Get();
    // Without a home there is nowhere to fly to, so the hammer is taken in at once instead of
    // staying out and blocking the next attack.
    if (!home) {
        ResetFlight();
        owner->DisableProjectile();
        return;
    }
    const Engine::Vector3 before = own->Position();
    // Measured before the move: a hammer that reaches home in this frame is taken in on the next
    // one, unless it was already within ArrivalDistance.
    const float d = Engine::Vector3::Distance(home->Position(), before);
    own->SetPosition(Engine::Vector3::MoveTowards(before, home->Position(), m_velocity * dt));
    // The factor is a share of the remaining turn: at speed 24 and 60 frames a second it is 0.4,
    // so the rotation closes on home quickly at first and then ever more slowly.
    own->SetRotation(Engine::Quaternion::Slerp(own->Rotation(), home->Rotation(), m_velocity * dt));
    // Compares the flight time left with the lead the catch clip needs. At speed 24 and 0.35 s it
    // triggers below 8.4 units from home; a hammer sped up by hits triggers further out. The flag
    // keeps it to one trigger per throw.
    if (d / m_velocity < m_minTimeToThrowback && !m_startedThrowback) {
        m_startedThrowback = true;
        owner->StartThrowbackAnimation();
    }
    if (d < ArrivalDistance) {
        ResetFlight();
        owner->DisableProjectile();
    }
}

// Resolves a hit and decides where the hammer goes next. Speed changes first, then damage, effect
// and sound, and last the bounce roll, which sets either a new target or the way home.
void HammerProjectile::OnHit(Car* car) {
    CarWeaponsReradaduvuv* owner = GetOwner();
    Car* thrower = ThrowerCar();
    if (!car || !owner || car == thrower) return;
    // Applied on each hit and kept for the rest of the flight, the way home included: multiplying
    // by 1.5 takes 24 to 36 and then 54.
    switch (m_velocityModifier) {
        case HammerProjectileVelocityModifier::MULTIPLY: m_velocity *= m_velocityModifierValue; break;
        case HammerProjectileVelocityModifier::ADD: m_velocity += m_velocityModifierValue; break;
        case HammerProjectileVelocityModifier::NONE: break;
    }
    // NaN fails the comparison too and is held to the minimum.
    if (!(m_velocity >= MinimumVelocity)) m_velocity = MinimumVelocity;
    // Taken before the damage call because the hammer itself may be destroyed during it; the
    // handle can be tested afterwards without touching any member.
    Engine::Handle<HammerProjectile> self(this);
    if (thrower)
        car->TakeDamage(thrower, owner->BasicAttackAbility(), owner->BasicAttackDamageType(),
                        owner->BasicAttackMultiplier(), true, true, true);
    // The hit may have ended the battle or the thrower.
    if (!self) return;
    // Recorded before the roll, so the first hit counts as 1 and gets the full chance. A car
    // struck twice is entered twice, so the bounce limit counts hits rather than different cars.
    m_hitCars.emplace_back(car);
    AddToHitList(car);
    if (StalwartParticleSystem* fx = m_hitFX.Get())
        if (auto* instance = fx->GetPooledInstance<StalwartParticleSystem>(thrower))
            instance->GetTransform()->SetPosition(GetTransform()->Position());
    if (thrower)
        if (CarAudio* audio = thrower->Audio()) audio->Play(m_hitSFX, false);

    const int hits = static_cast<int>(m_hitCars.size());
    const float chance = BounceChance(owner->BasicAttackAbility(), owner->BasicAttackAbilityLevel(), hits);
    std::vector<Car*> candidates;
    // A chance of zero skips the roll, since a random value of exactly 0 would otherwise pass the
    // comparison.
    if (chance > 0.0f && Engine::Random::Value() <= chance) candidates = BounceCandidates(car);
    if (candidates.empty()) {
        ReturnHome();
        return;
    }
    // Picks one candidate with equal weight; the list is known not to be empty here. The chase
    // begins with the next Update.
    m_currentTarget = candidates[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int32_t>(candidates.size())))];
    m_isReturning = false;
}

// Lists where the hammer may bounce from the struck car: its lane neighbour, and valid cars of the
// same side in other lanes within a certain lane distance. Cars already struck are not excluded,
// so the hammer can go back and forth.
std::vector<Car*> HammerProjectile::BounceCandidates(Car* hitCar) const {
    std::vector<Car*> candidates;
    if (!hitCar) return candidates;
    const Car* thrower = ThrowerCar();
    const int hitSlot = hitCar->GetLanePosition();
    Car* neighbour = LaneManager::Initialized() ? LaneManager::Instance()->TryGetNeighbor(hitSlot) : nullptr;
    // The neighbour is added without a validity test; if it is no valid target, the next Update
    // sends the hammer home.
    if (neighbour && neighbour != thrower) candidates.push_back(neighbour);

    std::vector<Car*> others;
    for (Car* c : KitMatch::AllCars())
        if (c && c != hitCar && c != thrower && c != neighbour && c->IsAlly() == hitCar->IsAlly() && c->IsValidTarget())
            others.push_back(c);
    // Two slots make a lane, so slots 2 and 3 are both lane 1.
    const int hitLane = hitSlot / 2;
    auto laneDistance = [hitLane](const Car* c) { return std::abs(c->GetLanePosition() / 2 - hitLane); };
    const Car* first = nullptr;
    for (const Car* c : others)
        if (laneDistance(c) != 0 && (!first || c->GetLanePosition() < first->GetLanePosition())) first = c;
    if (!first) return candidates;
    // The car in the lowest slot outside the struck lane sets the reach. With the hit in slot 2
    // and others in slots 0, 5 and 6, slot 0 is one lane away, so slots 0 and 5 qualify and slot
    // 6, two lanes away, does not.
    const int range = laneDistance(first);
    for (Car* c : others)
        if (const int d = laneDistance(c); d >= 1 && d <= range) candidates.push_back(c);
    return candidates;
}

// ---------------------------------------------------------------------------------------------
// Special

AbilityReradaduvuvSpecial::AbilityReradaduvuvSpecial(const AbilityReradaduvuvSpecial& other)
    : CarAbility(other), m_buffTemplate(other.m_buffTemplate), m_alsoBuffsSelf(other.m_alsoBuffsSelf) {}

// The casting mark stays on from Cast until the activation or an interrupt, so a second cast
// cannot start in between.
bool AbilityReradaduvuvSpecial::CanCast() {
    const Car* car = CarManager();
    return CarAbility::CanCast() && car && !car->IsCastingSkill();
}

// A forced cast skips CanCast but still needs a car with these weapons. The mark is set before the
// attack is cancelled and taken back if the base refuses to cast.
bool AbilityReradaduvuvSpecial::Cast(bool forceCast) {
    if (!forceCast && !CanCast()) return false;
    Car* car = CarManager();
    if (!car) return false;
    auto* weapons = dynamic_cast<CarWeaponsReradaduvuv*>(car->Weapons());
    if (!weapons) {
        Engine::Log::Error("AbilityReradaduvuvSpecial '" + m_skillName + "': the car " + car->ToString() +
                               " has no Reradaduvuv weapons; the special is not cast",
                           GetGameObject());
        return false;
    }
    car->SetIsCastingSkill(true);
    weapons->DisableProjectile();
    weapons->CancelAttack(false);
    // The conditions were checked above; the base spends the energy and runs the chain (or,
    // for an enemy without preparation, the activation at once).
    const bool cast = CarAbility::Cast(true);
    if (!cast) car->SetIsCastingSkill(false);
    return cast;
}

// The clip may have stopped the turret before the interrupt, so its turning is switched on again
// here, and the casting mark is cleared so the car can cast later.
bool AbilityReradaduvuvSpecial::Interrupt() {
    if (Car* car = CarManager()) {
        if (CarWeapons* weapons = CarWeapons::Of(car)) {
            weapons->ResetTargetingAndSequence();
            if (Turret* turret = weapons->GetTurret()) turret->SetRotateToEnemies(true);
        }
        car->SetIsCastingSkill(false);
    }
    return CarAbility::Interrupt();
}

// Unlike the weapons' handler, stopping the turret here also snaps it back to its rest rotation.
void AbilityReradaduvuvSpecial::OnAnimationEventNotifySkills(const std::string& message) {
    CarAbility::OnAnimationEventNotifySkills(message);
    Car* car = CarManager();
    CarWeapons* weapons = CarWeapons::Of(car);
    Turret* turret = weapons ? weapons->GetTurret() : nullptr;
    if (!turret) return;
    if (message == enableTurrretMessage) {
        turret->SetRotateToEnemies(true);
    } else if (message == disableTurretMessage) {
        turret->SetRotateToEnemies(false);
        turret->ResetRotationInstant();
    }
}

// Gives a buff to each living car on the caster's side, the caster itself only if m_alsoBuffsSelf
// is set. The caster's targeting and sequence are reset at the end even when nobody was buffed.
void AbilityReradaduvuvSpecial::AbilityActivation() {
    Car* car = CarManager();
    if (!car) return;
    // The casting mark goes first: without a buff template the car must still end its cast.
    car->SetIsCastingSkill(false);
    ReradaduvuvUltimateBuff* buffTemplate = m_buffTemplate.Get();
    if (!buffTemplate) {
        Engine::Log::Warning("AbilityReradaduvuvSpecial '" + m_skillName + "' has no buff template", GetGameObject());
    } else {
        std::vector<Car*> buffed;
        for (Car* c : KitMatch::SideOf(car))
            if (c && !c->IsDead() && (c != car || m_alsoBuffsSelf)) buffed.push_back(c);
        if (!buffed.empty()) {
            const MetaAbilityData* meta = MetaAbility().get();
            const float duration = AbilityParam(meta, 2, Level(), DefaultDuration);
            // The bonus is a share of the caster's special damage, added to the physical damage of
            // the buffed car: a parameter of 0.2 and a stat of 500 give 100. Without ability data
            // or car stats the fixed default is used.
            const float increase = meta && car->HasMetaData()
                                       ? AbilityParam(meta, 1, Level(), 0.0f) * car->MetaStats()->Item(CarStat::SpecDmg)
                                       : DefaultPhysicalIncrease;
            // A parameter of 0.25 gives a cooldown multiplier of 0.75. The lower bound matters
            // because RemoveFromCurrent later divides by this value.
            const float speed = meta ? std::max(1.0f - AbilityParam(meta, 3, Level(), 0.0f), MinimumAttackSpeedMultiplier)
                                     : DefaultAttackSpeedMultiplier;
            for (Car* c : buffed)
                if (auto* buff = buffTemplate->GetPooledInstance<ReradaduvuvUltimateBuff>())
                    buff->Apply(c, increase, 0.0f, speed, duration);
        }
    }
    if (CarWeapons* weapons = CarWeapons::Of(car)) weapons->ResetTargetingAndSequence();
}

// ---------------------------------------------------------------------------------------------
// Buff

namespace {
// Searches below the car's container because Apply parents the buff there. The target is compared
// as well, so a buff left from another car in the same container does not count.
ReradaduvuvUltimateBuff* AttachedBuffOf(Car* car, const ReradaduvuvUltimateBuff* except) {
    CarContainer* container = car ? car->Container() : nullptr;
    if (!container) return nullptr;
    for (ReradaduvuvUltimateBuff* b : container->GetGameObject()->GetComponentsInChildren<ReradaduvuvUltimateBuff>(false))
        if (b != except && b->CurrentTarget() == car) return b;
    return nullptr;
}

// The base stats are read as a value, changed and written back whole. Cars without stats are
// skipped, both when the bonus is added and when it is removed with negated amounts.
void AddToBaseStats(Car* car, float physical, float special) {
    if (!car || !car->HasMetaData()) return;
    MetaCarStatsValue stats = car->MetaStats()->BaseStats();
    stats.PhysDmg += physical;
    stats.SpecDmg += special;
    car->MetaStats()->SetBaseStats(stats);
}
}  // namespace

// Attaches this buff to a car. Buffs of this type do not stack: if the car already carries one,
// that one restarts its time with its old values and this instance goes back to the pool.
void ReradaduvuvUltimateBuff::Apply(Car* target, float physicalDamageIncrease, float specialDamageIncrease,
                                    float attackSpeedMultiplier, float duration) {
    // An instance still attached elsewhere first undoes its old changes, but stays out of the pool
    // because it is about to be used again.
    if (IsAttached()) RemoveFromCurrent(false);
    if (ReradaduvuvUltimateBuff* existing = AttachedBuffOf(target, this)) {
        existing->RefreshDuration();
        ReturnToPool();
        return;
    }
    CarWeapons* weapons = CarWeapons::Of(target);
    if (!target || !weapons) {
        ReturnToPool();
        return;
    }
    m_currentTarget = target;
    target->OnStatusChanged.Add(this, &ReradaduvuvUltimateBuff::OnCarStatusChanged);
    // The applied amounts are stored because the removal must reverse exactly these, whatever the
    // caster's stats are by then.
    m_duration = duration;
    m_physicalDamageIncrease = physicalDamageIncrease;
    m_specialDamageIncrease = specialDamageIncrease;
    m_attackSpeedMultiplier = attackSpeedMultiplier;
    m_timeApplied = Engine::Time::ScaledTimeAsDouble();
    AddToBaseStats(target, physicalDamageIncrease, specialDamageIncrease);
    AttackSequence& sequence = weapons->GetAttackSequence();
    // Multiplied into the current value so that other effects survive: 1.2 becomes 0.9 at 0.75,
    // and dividing by 0.75 on removal brings back 1.2.
    sequence.SetSequenceCooldownMultiplier(sequence.SequenceCooldownMultiplier() * attackSpeedMultiplier);
    if (!m_buffFXInstance && m_buffFX)
        if (auto* fx = m_buffFX->GetPooledInstance<StalwartParticleSystem>(target)) {
            if (Engine::Transform* model = target->Model()) fx->GetTransform()->SetParent(model, false);
            fx->GetTransform()->SetLocalPosition(Engine::Vector3::Zero());
            fx->SetFadeableOwner(target);
            m_buffFXInstance = fx;
            // Called once the handle is stored, so a car that is not targetable at this moment
            // does not show the glow.
            SetFXVisibility();
        }
    // Being a child of the container is what lets AttachedBuffOf find this buff on the next cast.
    if (CarContainer* container = target->Container()) GetTransform()->SetParent(container->GetTransform(), false);
    GetTransform()->SetLocalPosition(Engine::Vector3::Zero());
}

// Reverses what Apply did, in terms of the stored amounts. It does nothing without a target, so a
// second call cannot subtract the bonus twice.
void ReradaduvuvUltimateBuff::RemoveFromCurrent(bool withReturnToPool) {
    Car* target = m_currentTarget.Get();
    if (!target) return;
    AddToBaseStats(target, -m_physicalDamageIncrease, -m_specialDamageIncrease);
    if (CarWeapons* weapons = CarWeapons::Of(target)) {
        AttackSequence& sequence = weapons->GetAttackSequence();
        sequence.SetSequenceCooldownMultiplier(sequence.SequenceCooldownMultiplier() / m_attackSpeedMultiplier);
    }
    target->OnStatusChanged.Remove(this, &ReradaduvuvUltimateBuff::OnCarStatusChanged);
    m_currentTarget = {};
    m_duration = 0.0f;
    if (StalwartParticleSystem* fx = m_buffFXInstance.Get()) fx->Activate();
    // Letting go of the handle makes the next Apply fetch a new effect while this one ends by
    // itself.
    m_buffFXInstance = {};
    if (withReturnToPool) ReturnToPool();
}

void ReradaduvuvUltimateBuff::RefreshDuration() { m_timeApplied = Engine::Time::ScaledTimeAsDouble(); }

// Switches the object only when its state differs from what the car's targetability calls for, so
// repeated calls are harmless.
void ReradaduvuvUltimateBuff::SetFXVisibility() {
    if (!m_hideIfOwnerIsNotTargetable) return;
    StalwartParticleSystem* fx = m_buffFXInstance.Get();
    const Car* target = m_currentTarget.Get();
    if (!fx || !target) return;
    Engine::GameObject* object = fx->GetGameObject();
    if (object->ActiveSelf() && !target->IsTargetable()) object->SetActive(false);
    else if (!object->ActiveSelf() && target->IsTargetable()) object->SetActive(true);
}

// Other status bits change too; only a flip of HUD_HIDDEN between the old and the current status
// leads to a visibility check.
void ReradaduvuvUltimateBuff::OnCarStatusChanged(CarStatus previousStatus) {
    const Car* target = m_currentTarget.Get();
    if (!target) return;
    if ((previousStatus & CarStatus::HUD_HIDDEN) != (target->Status() & CarStatus::HUD_HIDDEN)) SetFXVisibility();
}

// Applied at 12.0 with a duration of 5, the buff ends in the first update at or after 17.0; a
// refresh at 15.0 moves that to 20.0.
void ReradaduvuvUltimateBuff::Update() {
    if (IsAttached() && Engine::Time::ScaledTimeAsDouble() - m_timeApplied >= m_duration) RemoveFromCurrent(true);
}

// The car may live on after the buff, so its event must not keep a listener that no longer exists.
void ReradaduvuvUltimateBuff::OnDestroy() {
    if (Car* target = m_currentTarget.Get()) target->OnStatusChanged.Remove(this, &ReradaduvuvUltimateBuff::OnCarStatusChanged);
    VL::Utils::PooledObject::OnDestroy();
}

// ---------------------------------------------------------------------------------------------
// Battle templates

namespace {
// Used both to create the special's template and to attach it to the car, so the two cannot drift
// apart.
constexpr const char* SpecialName = "AbilityReradaduvuvSpecial";

// The handle runs along y from -0.8 to 0.6 and the head is centred on its upper end, longest along
// z. A colour applies to the shapes added after it, so its order matters.
Engine::Mesh* HammerMesh() {
    Engine::MeshBuilder b;
    b.SetColor(Engine::Color(0.55f, 0.35f, 0.2f, 1.0f));
    b.AddCylinder({0.0f, -0.8f, 0.0f}, {0.0f, 0.6f, 0.0f}, 0.09f, 6);
    b.SetColor(Engine::Color(0.7f, 0.72f, 0.75f, 1.0f));
    b.AddBox({0.0f, 0.6f, 0.0f}, {0.45f, 0.45f, 0.9f});
    return b.Build("Reradaduvuv Hammer");
}
}  // namespace

Engine::GameObject* BuildReradaduvuvSpecial() {
    Engine::GameObject* buffObject = Engine::GameObject::CreateTemplate("ReradaduvuvUltimateBuff");
    auto* buff = buffObject->AddComponent<ReradaduvuvUltimateBuff>();
    // The glow on a buffed car lasts while the buff does; once taken off it fades for 0.5 s.
    buff->m_buffFX = KitContent::Effect("ReradaduvuvBuffFX", 0.5f, false);

    Engine::GameObject* t = Engine::GameObject::CreateTemplate(SpecialName);
    auto* special = t->AddComponent<AbilityReradaduvuvSpecial>();
    special->m_skillName = SpecialName;
    special->m_buffTemplate = buff;
    using Type = AbilityPreparationType;
    // The first block starts the clip and the second waits for it, so both must name the same
    // animation and stay in this order.
    AbilityPreparationBlock start;
    start.m_type = Type::START_ANIMATION;
    start.m_param2 = "AttackSpecial";
    AbilityPreparationBlock wait;
    wait.m_type = Type::WAIT_FOR_ANIMATION_TO_FINISH;
    wait.m_param2 = "AttackSpecial";
    special->m_preparationChain = {start, wait};
    return t;
}

Engine::GameObject* BuildReradaduvuvCar() {
    CarBody body;
    body.model = CarModel::Reradaduvuv;
    body.controllerAsset = "Game/Cars/ReradaduvuvController";
    CarBodyParts parts = KitContent::CarWithSpecial(body, 3, SpecialName);

    Engine::Transform* look = parts.model->GetTransform()->GetChild(0);
    Engine::Transform* weaponMount = look ? look->Find("Weapon") : nullptr;
    // When the look has no "Weapon" child, the whole model serves as mount and turns with the
    // turret.
    Engine::GameObject* mount = weaponMount ? weaponMount->GetGameObject() : parts.model;
    auto* turret = mount->AddComponent<Turret>();
    turret->m_rotationMode = TurretRotationMode::OVER_TIME;
    turret->m_rotationSpeed = 360.0f;
    turret->m_turretBody = mount;
    // The spawn point hangs from the turning mount and is also the hammer's home, so a returning
    // hammer follows it as the turret moves.
    Engine::GameObject* spawn = Engine::GameObject::Create("HammerSpawn", mount->GetTransform());
    spawn->GetTransform()->SetLocalPosition({0.5f, 1.9f, 0.0f});
    Engine::GameObject* held = Engine::GameObject::Create("HeldHammer", mount->GetTransform());

    Engine::GameObject* hammerObject = Engine::GameObject::CreateTemplate("ReradaduvuvHammer");
    KitContent::Draw(hammerObject, HammerMesh());
    auto* hammer = hammerObject->AddComponent<HammerProjectile>();
    hammer->m_velocity = 24.0f;
    // The catch clip is 0.35 s long: it starts as the hammer comes within that of home.
    hammer->m_minTimeToThrowback = 0.35f;
    hammer->m_hitFX = KitContent::Effect("ReradaduvuvHammerHit", 0.6f, true);

    auto* weapons = parts.scripts->AddComponent<CarWeaponsReradaduvuv>();
    weapons->m_attackSequence.AttacksPerSequence = 1;
    weapons->m_attackSequence.TimeBetweenAttacks = 0.4f;
    weapons->m_attackSequence.TimeBetweenSequences = 0.8f;
    weapons->m_attackSequence.RandomTimeBetweenSequencesMax = 0.2f;
    weapons->m_preferredTarget = WeaponsTarget::CLOSEST;
    // This is only the template; the weapons take their own instance from its pool in Awake.
    weapons->m_hammerProjectile = hammer;
    weapons->m_projectileSpawnTransform = spawn->GetTransform();
    weapons->m_transformToHide = held->GetTransform();
    return parts.root;
}
