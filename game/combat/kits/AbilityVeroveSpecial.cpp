/*
 * Implements a turret gun that alternates between the cars of a lane, and a special that charms
 * one opposing car. AbilityActivation picks the victim and launches a pooled projectile; on
 * arrival the projectile rolls for avoidance and, on a hit, applies a debuff taken from another
 * pool. From then on the debuff looks after itself: its timer, its car's destruction or its own
 * return to the pool ends the charm, and these endings go through RemoveFromCurrent, which undoes
 * what Apply did to the car. The builders at the end wire the templates together, charm into
 * projectile and projectile into special.
 */
#include "game/combat/kits/AbilityVeroveSpecial.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/utils/Rand.h"
#include "game/battle/BattleServices.h"
#include "game/battle/Car.h"
#include "game/battle/CarAbilityInfo.h"
#include "game/battle/CarAudio.h"
#include "game/battle/CarCalculations.h"
#include "game/battle/CarContainer.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/LaneManager.h"
#include "game/battle/MatchManager.h"
#include "game/combat/AbilityParams.h"
#include "game/combat/Bullet.h"
#include "game/combat/Turret.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/KitSupport.h"
#include "game/effects/StalwartParticleSystem.h"

namespace {

// Every car of the battle, allies first, as the match lists them.
std::vector<Car*> AllCars() {
    // Another kind of director offers only the two team lists, which are joined below. With no
    // director at all the result is empty, so the loops of the callers simply find nothing.
    if (auto* match = dynamic_cast<MatchManager*>(BattleServices::Director())) return match->AllCars();
    std::vector<Car*> all;
    if (IMatchDirector* director = BattleServices::Director()) {
        all = director->AllyCars();
        all.insert(all.end(), director->EnemyCars().begin(), director->EnemyCars().end());
    }
    return all;
}

// Gives null for a null car, before the lane manager exists and for a car without a lane position
// (negative), so callers need to test only the result.
Car* NeighborOf(const Car* car) {
    if (!car || !LaneManager::Initialized() || car->GetLanePosition() < 0) return nullptr;
    return LaneManager::Instance()->GetNeighbor(car->GetLanePosition());
}

}  // namespace

// ---- The weapons ----

bool CarWeaponsVerove::IsOpponent(const Car* car) const {
    // While charmed this holds for the car itself too, which is why OnPostAttack also compares the
    // neighbour with CarManager().
    const Car* self = CarManager();
    return self && car && (self->IsCharmed() || car->IsAlly() != self->IsAlly());
}

bool CarWeaponsVerove::IsCastingInfatuation() const {
    const Car* car = CarManager();
    if (!car) return false;
    const std::vector<ICarAbility*> skills = car->InstantiatedSkills();
    // Only the first skill is examined. A car with no skills, or with a different ability in
    // front, counts as not preparing and may fire.
    auto* special = skills.empty() ? nullptr : dynamic_cast<AbilityVeroveSpecial*>(skills.front());
    return special && special->IsPreparing();
}

void CarWeaponsVerove::Update() {
    // The base speed is read once, because OnPostAttack raises the turret's speed and a later
    // reading could take the raised value for the base. The flag is set even when there is no
    // turret; the base then stays 0.
    if (Initialized() && !m_baseSpeedRead) {
        m_baseSpeedRead = true;
        if (Turret* turret = GetTurret()) m_baseTurretSpeed = turret->RotationSpeed();
    }
    CarWeaponsTurretGun::Update();
    Car* target = CurrentTarget();
    // A dead target is dropped here only if its lane neighbour is gone as well. With a neighbour
    // left, the target is kept so that the gun can hop over to that car.
    if (target && target->IsDead() && !NeighborOf(target)) ResetTargetingAndSequence();
}

void CarWeaponsVerove::OnEnable() {
    // The flag prevents a second registration. If the dispatcher does not exist yet, nothing is
    // recorded and the next enable tries again.
    if (m_subscribed || !EventDispatcher::Initialized()) return;
    EventDispatcher::Instance()->OnCarDestroyed.Add(this, &CarWeaponsVerove::OnCarDestroyed);
    m_subscribed = true;
}

void CarWeaponsVerove::OnDisable() {
    if (!m_subscribed) return;
    // The dispatcher may already be gone at shutdown, so it is checked again; the flag is cleared
    // either way.
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->OnCarDestroyed.Remove(this, &CarWeaponsVerove::OnCarDestroyed);
    m_subscribed = false;
}

void CarWeaponsVerove::OnCarDestroyed(Car* car) {
    Car* target = CurrentTarget();
    if (!target || !car || (car != target && NeighborOf(target) != car)) return;
    const int position = car->GetLanePosition();
    Car* next = nullptr;
    if (position >= 0 && LaneManager::Initialized()) {
        // Searches the slot paired with the destroyed car's. If the target was destroyed, this
        // finds its neighbour; if the neighbour was destroyed, it finds the target itself, which
        // is then simply set again.
        const int neighborPosition = LaneManager::Instance()->GetNeighborPos(position);
        for (Car* c : AllCars())
            if (c && c != car && c->GetLanePosition() == neighborPosition) {
                next = c;
                break;
            }
    }
    // A car of the own side or one that can't be targeted is no substitute, so the sequence starts
    // over with a fresh choice of target.
    if (next && next->IsValidTarget() && IsOpponent(next))
        SetCurrentTarget(next);
    else
        ResetTargetingAndSequence();
}

bool CarWeaponsVerove::CanAttack() { return CarWeaponsTurretGun::CanAttack() && !IsCastingInfatuation(); }

bool CarWeaponsVerove::ShouldChangeTarget() {
    const Car* target = CurrentTarget();
    // Between sequences the choice is free. Within one, even an invalid target is kept while it
    // has a neighbour, because the next shots may go to that neighbour.
    return IsBetweenSequences() || !target || (!target->IsValidTarget() && !NeighborOf(target));
}

float CarWeaponsVerove::BasicAttackMultiplier() {
    if (!BasicAttackAbility()) return 1.0f;
    const float multiplier = CarWeaponsTurretGun::BasicAttackMultiplier();
    const int attacks = GetAttackSequence().AttacksPerSequence;
    // Splitting keeps the total of a full sequence equal to the multiplier: 2.0 over 4 attacks
    // gives 0.5 a shot. The test for more than zero attacks avoids a division by zero.
    return m_divideAbilityDamageByNumberOfAttacksInSequence && attacks > 0 ? multiplier / static_cast<float>(attacks)
                                                                            : multiplier;
}

void CarWeaponsVerove::OnPostAttack(Car* target) {
    Car* neighbor = NeighborOf(target);
    // The hop happens after each shot, so two valid cars A and B are hit as A, B, A, B. Without a
    // valid opposing neighbour the target stays as it is.
    if (neighbor && neighbor != CarManager() && neighbor->IsValidTarget() && IsOpponent(neighbor)) SetCurrentTarget(neighbor);
    // Computed from the stored base and not from the current speed, so shots don't compound: base
    // 100 with multiplier 2 gives 200 after the first shot and still 200 after the second.
    if (Turret* turret = GetTurret()) turret->SetRotationSpeed(m_turretRotationSpeedMultiplier * m_baseTurretSpeed);
}

void CarWeaponsVerove::OnSequenceFinish() {
    if (Turret* turret = GetTurret()) turret->SetRotationSpeed(m_baseTurretSpeed);
    CarWeaponsTurretGun::OnSequenceFinish();
}

// ---- The charm ----

Car* VeroveSpecialDebuff::CurrentTarget() const { return m_currentTarget.Get(); }

ICarTeamIndicator* VeroveSpecialDebuff::TeamIndicatorOf(Car* car) {
    CarContainer* container = car ? car->Container() : nullptr;
    if (!container) return nullptr;
    for (Engine::Component* c : container->GetGameObject()->GetComponentsInChildren<Engine::Component>(true))
        if (auto* indicator = dynamic_cast<ICarTeamIndicator*>(c)) return indicator;
    return nullptr;
}

void VeroveSpecialDebuff::SetCharmed(Car* car, bool charmed) {
    if (!car) return;
    car->SetIsCharmed(charmed);
    m_isDebuffActive = charmed;
    // The target held at this moment was chosen while the car fought for the other side, so the
    // weapons are made to choose again.
    if (!charmed)
        if (CarWeapons* weapons = CarWeapons::Of(car)) weapons->SetForceTargetSwitch(true);
}

void VeroveSpecialDebuff::Subscribe(bool on) {
    // Asking for the state already held does nothing, so Apply and the various endings can call
    // this without checking. Without a dispatcher the recorded state stays unchanged.
    if (on == m_subscribed || !EventDispatcher::Initialized()) return;
    EventDispatcher* bus = EventDispatcher::Instance();
    on ? bus->OnCarDestroyed.Add(this, &VeroveSpecialDebuff::OnCarDestroyed)
       : bus->OnCarDestroyed.Remove(this, &VeroveSpecialDebuff::OnCarDestroyed);
    m_subscribed = on;
}

void VeroveSpecialDebuff::Apply(Car* target, Car* source, AbilityVeroveSpecial* ability) {
    m_source = source;
    m_ability = ability;
    // Being untargetable or having a hidden HUD does not refuse the charm by itself; only both
    // together do, as do a null or dead car.
    const bool valid = target && !target->IsDead() && !(!target->IsTargetable() && target->ISHUDHidden());
    if (!valid) {
        // The instance was already taken from its pool, so it has to be sent back even though it
        // never charmed anything.
        Activate(true);
        return;
    }
    // An active charm is parented to its car, so a search of the target's children finds it. The
    // older instance keeps its own duration and only its clock restarts, while this one goes
    // straight back to the pool.
    for (VeroveSpecialDebuff* other : target->GetGameObject()->GetComponentsInChildren<VeroveSpecialDebuff>(true))
        if (other != this && other->IsDebuffActive() && other->CurrentTarget() == target) {
            other->Refresh();
            Activate(true);
            return;
        }
    // An instance still attached to an earlier car must release it before m_currentTarget is
    // overwritten, since RemoveFromCurrent reads that handle to know which car to restore.
    if (m_currentTarget) RemoveFromCurrent(false);
    m_currentTarget = target;
    // The current duration is passed as the fallback, for ability data without this parameter.
    if (ability && ability->MetaAbility()) m_duration = AbilityParam(ability->MetaAbility().get(), 2, ability->Level(), m_duration);
    GetTransform()->SetParent(target->GetTransform(), false);
    SetCharmed(target, true);
    Subscribe(true);
    // The target chosen before the charm belongs to the wrong side now, so it is dropped. This
    // comes after SetCharmed so that a new choice already sees the car as charmed.
    if (CarWeapons* weapons = CarWeapons::Of(target)) weapons->ResetTargetingAndSequence();
    target->TryToInterrupt();
    if (CarWeapons* weapons = CarWeapons::Of(target)) weapons->SetAttackCooldown(0.5f);
    if (ICombatTexts* texts = BattleServices::CombatTexts()) texts->Charm(target);
    Engine::Transform* model = target->Model();
    if (StalwartParticleSystem* fx = m_startFX.Get(); fx && model)
        if (auto* instance = fx->GetPooledInstance<StalwartParticleSystem>(source)) {
            instance->GetTransform()->SetParent(model, false);
            instance->GetTransform()->SetLocalPosition(fx->GetTransform()->LocalPosition());
            instance->Activate();
        }
    if (StalwartParticleSystem* fx = m_loopFX.Get(); fx && model) {
        // The loop effect is not activated here, because Activate starts its return to the pool.
        // The handle is kept so that RemoveFromCurrent can do that when the charm ends.
        if (!m_loopInstance) m_loopInstance = fx->GetPooledInstance<StalwartParticleSystem>(source);
        if (StalwartParticleSystem* loop = m_loopInstance.Get()) {
            loop->GetTransform()->SetParent(model, false);
            loop->GetTransform()->SetLocalPosition(fx->GetTransform()->LocalPosition());
        }
    }
    if (m_colorIndicatorDuringDuration)
        if (ICarTeamIndicator* indicator = TeamIndicatorOf(target)) {
            // The colour has to be saved before the tint is set. The search for an active charm
            // above keeps a second charm from saving the tint as the colour to restore.
            m_previousColor = indicator->GetColor();
            indicator->SetColor(m_indicatorColor);
        }
    // Scaled game time is used, so the charm does not run out while the game's time stands still.
    m_startTime = Engine::Time::ScaledTimeAsDouble();
}

void VeroveSpecialDebuff::Refresh() { m_startTime = Engine::Time::ScaledTimeAsDouble(); }

void VeroveSpecialDebuff::RemoveFromCurrent(bool withEndFX) {
    Car* target = m_currentTarget.Get();
    SetCharmed(target, false);
    // SetCharmed returns early for a null car and leaves the flag alone, so it is cleared here for
    // a target that no longer exists.
    m_isDebuffActive = false;
    Subscribe(false);
    // Done before the null check below, so that the loop effect is released even when the car is
    // already gone.
    if (StalwartParticleSystem* loop = m_loopInstance.Get()) loop->Activate();
    m_loopInstance = {};
    if (!target) return;
    if (withEndFX) {
        if (StalwartParticleSystem* fx = m_endFX.Get())
            if (auto* instance = fx->GetPooledInstance<StalwartParticleSystem>(m_source.Get())) {
                // The end effect is placed in the world and not parented to the model, so it can
                // play on if the car is removed.
                if (Engine::Transform* model = target->Model()) instance->GetTransform()->SetPosition(model->Position());
                instance->Activate();
            }
        if (CarAudio* audio = target->Audio(); audio && m_endSFX) audio->Play(m_endSFX, false);
    }
    if (m_colorIndicatorDuringDuration)
        if (ICarTeamIndicator* indicator = TeamIndicatorOf(target)) indicator->SetColor(m_previousColor);
}

void VeroveSpecialDebuff::DealDamageOnExpire(Car* target) {
    Car* source = m_source.Get();
    // The source is needed as the dealer of the damage; if that car no longer exists, the charm
    // ends without damage.
    if (!m_dealDamageOnExpire || !target || !source) return;
    AbilityVeroveSpecial* ability = m_ability.Get();
    if (ability && ability->MetaAbility())
        target->TakeDamage(source, ability->MetaAbility().get(), ability->AbilityDamageType(),
                           ability->AbilityDamageMultiplier(), false, false, true);
    else
        target->TakeDamage(source, nullptr, MetaAbilityDamageType::Special, 1.0f, false, false, true);
}

void VeroveSpecialDebuff::Expire() {
    Car* target = m_currentTarget.Get();
    // The charm is removed before the damage is dealt. That also unsubscribes, so if the damage
    // destroys the car, the event can't enter Expire a second time.
    RemoveFromCurrent(true);
    DealDamageOnExpire(target);
    m_currentTarget = {};
    // Off the car before the delayed return, so that the car's removal cannot take it along.
    GetTransform()->SetParent(nullptr, true);
    Activate(true);
}

void VeroveSpecialDebuff::Update() {
    Car* target = m_currentTarget.Get();
    if (!target) return;
    // The charm outlasts its duration until the first frame strictly beyond it: started at 10.0
    // with 4 seconds, it is still on at 14.0 and ends on the next frame.
    if (target->IsDead() || Engine::Time::ScaledTimeAsDouble() - m_startTime > m_duration) Expire();
}

void VeroveSpecialDebuff::OnCarDestroyed(Car* car) {
    // Acts while the car can still be reached through the handle; once the handle is empty, Update
    // returns early and would not end the charm.
    if (car && car == m_currentTarget.Get()) Expire();
}

void VeroveSpecialDebuff::OnReturnToPool() {
    // Taken back while the charm is still on (its car was removed): the charm ends with it.
    if (m_currentTarget) RemoveFromCurrent(false);
    // After Expire the handle is already empty, so an ordinary return skips the removal above. The
    // resets leave nothing of this use for the next Apply.
    m_currentTarget = {};
    m_isDebuffActive = false;
    Subscribe(false);
    DelayedDestroy::OnReturnToPool();
}

void VeroveSpecialDebuff::OnDestroy() {
    if (m_currentTarget) RemoveFromCurrent(false);
    // The dispatcher holds a pointer to this object, so it must be unsubscribed before the object
    // goes away.
    Subscribe(false);
    DelayedDestroy::OnDestroy();
}

// ---- The projectile ----

void VeroveSpecialProjectile::SetAbility(AbilityVeroveSpecial* ability) { m_ability = ability; }
void VeroveSpecialProjectile::SetVictim(Car* victim) { m_victim = victim; }
Car* VeroveSpecialProjectile::Victim() const { return m_victim.Get(); }

bool VeroveSpecialProjectile::HasHit(Car* target, Car* source, const MetaAbilityData* ability) {
    if (!target || !source || !target->HasMetaData() || !source->HasMetaData()) return true;
    // An unavoidable charm still draws a number, so the reproducible source advances by one here
    // just as it does on the path below.
    if (ability && ability->unavoidable) return VL::Utils::Rand::uniform() < 1.0f;
    const MetaAbilityDamageType type = ability ? ability->abilityDamageType : MetaAbilityDamageType::Special;
    const float chance = CarCalculations::CalculateAvoidanceChance(type, *source->MetaStats(), source->CarLevel(),
                                                                   *target->MetaStats(), target->CarLevel());
    // With an avoidance chance of 0.25, draws below 0.75 land.
    return VL::Utils::Rand::uniform() < 1.0f - chance;
}

void VeroveSpecialProjectile::OnReach() {
    FadeableArcProjectile::OnReach();
    Car* owner = Owner();
    // The burst plays at the point of arrival whether or not the charm is avoided, since the roll
    // comes later.
    if (StalwartParticleSystem* fx = m_infatuationExplosionFX.Get())
        if (auto* instance = fx->GetPooledInstance<StalwartParticleSystem>(owner)) {
            instance->GetTransform()->SetPosition(GetTransform()->Position());
            instance->Activate();
        }
    Car* victim = m_victim.Get();
    // The projectile is pooled, so the victim is cleared to keep it from carrying over into the
    // next launch.
    m_victim = {};
    AbilityVeroveSpecial* ability = m_ability.Get();
    VeroveSpecialDebuff* debuffTemplate = m_infatuationDebuff.Get();
    if (!victim || !debuffTemplate) return;
    if (!HasHit(victim, owner, ability ? ability->MetaAbility().get() : nullptr)) return;
    if (auto* debuff = debuffTemplate->GetPooledInstance<VeroveSpecialDebuff>()) debuff->Apply(victim, owner, ability);
}

// ---- The special ----

bool AbilityVeroveSpecial::CanCast() {
    const Car* car = CarManager();
    const CarWeapons* weapons = CarWeapons::Of(car);
    // These conditions hold for the moment of the cast only; AbilityActivation looks for the
    // victim and the template again, because both can change during the preparation.
    return CarAbility::CanCast() && weapons && weapons->GetTurret() && m_infatuationProjectile && car->HasAbilityEnemyTargets();
}

bool AbilityVeroveSpecial::Cast(bool forceCast) {
    if (!CarAbility::Cast(forceCast)) return false;
    // Reset only once the cast is accepted, so a refused cast leaves the gun's sequence
    // undisturbed.
    if (CarWeapons* weapons = CarWeapons::Of(CarManager())) weapons->ResetTargetingAndSequence();
    return true;
}

// Scales the damage dealt when the charm ends; the projectile's landing deals none itself.
float AbilityVeroveSpecial::AbilityDamageMultiplier() { return AbilityParam(MetaAbility().get(), 1, Level(), 1.0f); }

void AbilityVeroveSpecial::AbilityActivation() {
    Car* car = CarManager();
    if (!car) return;
    CarWeapons* weapons = CarWeapons::Of(car);
    if (weapons) weapons->ResetTargetingAndSequence();
    CarAbilityInfo info{car, SkillName, false};
    // Listeners get a pointer to a local and may set Cancel during the call. It must not be kept
    // afterwards.
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnPreSkillCast(&info);
    CarAbility::AbilityActivation();
    // Tested after the base activation, so a cancelled cast still runs that part and only the
    // launch is dropped.
    if (info.Cancel) return;
    Car* victim = GetInfatuationTarget();
    VeroveSpecialProjectile* projectileTemplate = m_infatuationProjectile.Get();
    Turret* turret = weapons ? weapons->GetTurret() : nullptr;
    CarContainer* container = victim ? victim->Container() : nullptr;
    if (!container || !projectileTemplate) return;
    auto* projectile = projectileTemplate->GetPooledInstance<VeroveSpecialProjectile>();
    if (!projectile) return;
    // Owner, ability and victim are set before Launch because OnReach reads them, and a pooled
    // instance may still hold values from an earlier flight.
    projectile->SetOwner(car);
    projectile->SetAbility(this);
    projectile->SetVictim(victim);
    const Engine::Vector3 start =
        turret && turret->BarrelExit() ? turret->BarrelExit()->Position() : car->PositionWorldCenter();
    projectile->Launch(start, container->GetTransform(), nullptr, m_arcHeight, m_projectileTravelTime, car);
}

Car* AbilityVeroveSpecial::GetInfatuationTarget() {
    Car* self = CarManager();
    if (!self) return nullptr;
    std::vector<Car*> candidates;
    // A car that is untargetable but still shows its HUD stays a candidate, in line with what
    // Apply accepts.
    for (Car* c : AllCars())
        if (c && c != self && c->IsAlly() != self->IsAlly() && !c->IsDead() && !c->ISHUDHidden()) candidates.push_back(c);
    if (candidates.empty()) return nullptr;
    switch (m_targeting) {
        case AutoSkillTargeting::RANDOM:
            return candidates[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int32_t>(candidates.size())))];
        case AutoSkillTargeting::CLOSEST:
        case AutoSkillTargeting::FARTHEST: {
            const bool closest = m_targeting == AutoSkillTargeting::CLOSEST;
            // The stable sort keeps cars at equal distance in match order, so ties are settled the
            // same way each time.
            std::stable_sort(candidates.begin(), candidates.end(), [self, closest](const Car* a, const Car* b) {
                return closest ? self->DistanceTo(a) < self->DistanceTo(b) : self->DistanceTo(a) > self->DistanceTo(b);
            });
            // Must precede the lane comparison, which reads a second candidate.
            if (candidates.size() == 1) return candidates[0];
            const int laneA = candidates[0]->GetLanePosition() / 2;
            const int laneB = candidates[1]->GetLanePosition() / 2;
            // Two positions make a lane, so 4 and 5 both give 2 and one of the two cars is drawn
            // at random. Positions 4 and 6 give 2 and 3, and the first car is taken.
            if (laneA == laneB) return candidates[static_cast<std::size_t>(VL::Utils::Rand::UniformRangeInt(0, 2))];
            return candidates[0];
        }
    }
    return nullptr;
}

// ---- The kit ----

namespace {

Engine::GameObject* BuildVeroveSpecial() {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate("AbilityVeroveSpecial");
    auto* special = t->AddComponent<AbilityVeroveSpecial>();
    special->m_skillName = "AbilityVeroveSpecial";
    special->m_targeting = AutoSkillTargeting::FARTHEST;
    special->m_arcHeight = 9.0f;
    special->m_projectileTravelTime = 1.0f;
    // Both steps name the same clip: the first starts it, the second waits until it has finished.
    special->m_preparationChain = {
        {AbilityPreparationType::START_ANIMATION, 0.0f, "AttackSpecial"},
        {AbilityPreparationType::WAIT_FOR_ANIMATION_TO_FINISH, 0.0f, "AttackSpecial"},
    };
    Engine::GameObject* charmTemplate = Engine::GameObject::CreateTemplate("VeroveCharm");
    auto* charm = charmTemplate->AddComponent<VeroveSpecialDebuff>();
    // Its own timer ends the charm; the pool takes it back shortly after.
    charm->m_activateOnStart = false;
    charm->m_destroyTime = 0.1f;
    charm->m_startFX = KitContent::Effect("VeroveCharmStart", 0.6f);
    charm->m_loopFX = KitContent::Effect("VeroveCharmLoop", 0.3f);
    charm->m_endFX = KitContent::Effect("VeroveCharmEnd", 0.6f);
    charm->m_endSFX = TurretKit::ImpactSound();

    Engine::GameObject* heartTemplate = Engine::GameObject::CreateTemplate("VeroveHeart");
    KitContent::DrawBox(heartTemplate, {0.7f, 0.7f, 0.7f}, Engine::Color(1.0f, 0.3f, 0.8f, 1.0f));
    auto* heart = heartTemplate->AddComponent<VeroveSpecialProjectile>();
    heart->m_infatuationDebuff = charm;
    heart->m_infatuationExplosionFX = KitContent::Effect("VeroveHeartBurst", 0.5f);
    special->m_infatuationProjectile = heart;
    return t;
}

Engine::GameObject* BuildVerove() {
    CarBodyParts parts = BuildCarBody({CarModel::Verove, "Game/Cars/Verove"});
    auto* weapons = TurretKit::AddWeapons<CarWeaponsVerove>(parts, {3, CarLane::Middle, WeaponsTarget::CLOSEST, 4, 0.25f, 1.6f, 0.3f});
    TurretKit::ArmTurretGun(weapons, parts,
                            {"Verove", Engine::Color(0.9f, 0.3f, 0.7f, 1.0f), 0.6f, 40.0f, {0.0f, 0.3f, 2.2f}, 180.0f});
    // This name has to match the key under which VeroveKit lists the special's builder.
    KitContent::AttachSpecial(*parts.car, "AbilityVeroveSpecial");
    return parts.root;
}

}  // namespace

CarKit VeroveKit() { return CarKit{"Verove", &BuildVerove, {{"AbilityVeroveSpecial", &BuildVeroveSpecial}}}; }
