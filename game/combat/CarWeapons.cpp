/*
 * Drives a car's basic attack from the per-frame step. Once the first-frame routine has finished,
 * Update picks a target and hands over to UpdateAttackSequence, which counts down either to the
 * next attack or to the next sequence. The attack counter selects between the two: below
 * AttacksPerSequence a sequence is running, from there on the pause between two sequences.
 * Finishing a sequence raises m_forceTargetSwitch, so the target is chosen afresh afterwards.
 * While the car cannot attack, the sequence is held at the start of its pause.
 */
#include "game/combat/CarWeapons.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarAudio.h"
#include "game/battle/EventDispatcher.h"
#include "game/combat/AbilityParams.h"
#include "game/combat/CombatServices.h"
#include "game/combat/Turret.h"

CarWeapons* CarWeapons::Of(const Car* car) {
    ICarWeapons* weapons = car ? car->Weapons() : nullptr;
    return weapons ? weapons->AsCombatWeapons() : nullptr;
}

Car* CarWeapons::CarManager() const { return m_carManager.Get(); }
Car* CarWeapons::CurrentTarget() const { return m_target.Get(); }
void CarWeapons::SetCurrentTarget(Car* target) { m_target = target; }
Car* CarWeapons::LastAttackedTarget() const { return m_lastAttackedTarget.Get(); }
Turret* CarWeapons::GetTurret() const { return Engine::CachedCast<Turret>(m_turret.Get()); }
void CarWeapons::SetTurret(Turret* turret) { m_turret = Engine::Handle<Engine::Component>(turret); }

bool CarWeapons::IsBetweenSequences() const {
    return m_currentSequenceAttackNumber >= m_attackSequence.AttacksPerSequence;
}

// A counter already past the limit is kept: with 3 attacks per sequence, true turns 1 into 3 and
// leaves 5 alone. No cooldown is rolled here, so the one that applies next keeps its remaining
// time.
void CarWeapons::SetIsBetweenSequences(bool v) {
    m_currentSequenceAttackNumber = v ? std::max(m_attackSequence.AttacksPerSequence, m_currentSequenceAttackNumber) : 0;
}

bool CarWeapons::IsAttacking() const {
    const Car* car = CarManager();
    return CurrentTarget() && car && car->CanAttack();
}

void CarWeapons::Awake() { m_carManager = GetGameObject()->GetComponent<Car>(); }

void CarWeapons::Start() { StartRoutine(StartRoutineBody()); }

Engine::Routine CarWeapons::StartRoutineBody() {
    Engine::WaitUntil bus([] { return EventDispatcher::Initialized(); });
    co_await bus;
    // A battle without a meta hub goes on without meta data.
    Engine::WaitUntil meta([] { return !BattleServices::Meta() || BattleServices::MetaReady(); });
    co_await meta;
    Engine::WaitUntil director([] { return BattleServices::DirectorReady(); });
    co_await director;

    Car* car = CarManager();
    if (car)
        if (Engine::Transform* model = car->Model())
            if (Turret* turret = model->GetGameObject()->GetComponentInChildren<Turret>(true)) SetTurret(turret);
    if (car && BattleServices::MetaReady()) {
        const std::vector<const MetaAbilityData*> abilities = BattleServices::Meta()->Abilities();
        const IMetaCarData* metaCar = car->MetaCar();
        // A car without its own meta record borrows the owner of the first ability whose owner has
        // the same template.
        if (!metaCar && car->Template())
            for (const MetaAbilityData* a : abilities)
                if (a && a->owner && a->owner->Template() == car->Template()) {
                    metaCar = a->owner;
                    break;
                }
        if (metaCar)
            for (const MetaAbilityData* a : abilities)
                if (a && a->owner == metaCar && a->abilityType == MetaAbilityType::Basic) {
                    m_basicAttackAbility = std::make_shared<MetaAbilityData>(*a);
                    break;
                }
        m_basicAttackLevel = m_basicAttackAbility ? m_basicAttackAbility->level : car->CarLevel();
    } else if (car) {
        m_basicAttackLevel = car->CarLevel();
    }
    m_initialized = true;
}

void CarWeapons::Update() {
    if (!m_initialized) return;
    Car* car = CarManager();
    if (!car) return;
    // The cooldown rolled at the attack is replaced once the car is idle again, so the animation
    // does not eat into it: inside a sequence with 0.5 s between attacks, the next one comes 0.5 s
    // after idle, not after the shot.
    if (m_isWaitingForIdle && car->InIdle()) {
        RollAttackCooldown();
        m_isWaitingForIdle = false;
    }
    if (car->CanAttack()) {
        if (m_forceTargetSwitch || ShouldChangeTarget()) {
            m_forceTargetSwitch = false;
            Car* old = CurrentTarget();
            Car* next = GetTarget(false, nullptr);
            m_target = next;
            // The hook hears only of a changed target; a forced switch that lands on the same car
            // passes silently.
            if (next && next != old) OnTargetAcquired(next);
        }
        UpdateAttackSequence();
    } else {
        Car* target = CurrentTarget();
        if (!target || target->IsDead()) m_target = GetTarget(false, m_preferredTarget, nullptr);
        // Runs in each frame the car cannot attack, so the sequence cooldown is rolled anew each
        // time, and a car that recovers waits it out in full before its next sequence.
        ResetSequence();
    }
}

void CarWeapons::OnTargetAcquired(Car*) {}

void CarWeapons::ResetTargetingAndSequence() {
    m_target = {};
    ResetSequence();
}

void CarWeapons::ResetSequence() {
    RollSequenceCooldown();
    m_currentSequenceAttackNumber = m_attackSequence.AttacksPerSequence;
}

bool CarWeapons::ShouldChangeTarget() {
    const Car* target = CurrentTarget();
    return !target || !target->IsValidTarget();
}

float CarWeapons::BasicAttackMultiplier() { return AbilityParam(BasicAttackAbility(), 1, m_basicAttackLevel, 1.0f); }

MetaAbilityDamageType CarWeapons::BasicAttackDamageType() {
    return m_basicAttackAbility ? m_basicAttackAbility->abilityDamageType : MetaAbilityDamageType::Physical;
}

// The attack cooldown does not run between sequences, so the two waits add up. With the default
// single attack, 2 s of sequence cooldown are followed by 0.5 s of attack cooldown, and shots come
// about 2.5 s apart if the car is idle again within the 2 s.
void CarWeapons::UpdateAttackSequence() {
    // Returning before either countdown freezes both, so a paused weapon goes on with the time it
    // had left. Update still looks after the target meanwhile.
    if (m_isPaused) return;
    if (GameSettingsData* s = BattleSettings(); s && !s->attackingEnabled) return;
    const float dt = Engine::Time::DeltaTime();
    if (m_currentSequenceAttackNumber < m_attackSequence.AttacksPerSequence) {
        // The countdown goes on below zero while CanAttack refuses, so an attack held back by the
        // setup of a wave comes as soon as that ends.
        m_attackCooldown -= dt;
        if (m_isWaitingForIdle || !CanAttack()) return;
        // Taken before the attack, so that m_lastAttackedTarget and OnPostAttack get the car that
        // was attacked even if a kit's AttackTarget changes the target.
        Car* target = CurrentTarget();
        AttackTarget();
        if (WaitForIdleAfterAttack()) m_isWaitingForIdle = true;
        m_lastAttackedTarget = target;
        RollAttackCooldown();
        ++m_currentSequenceAttackNumber;
        OnPostAttack(target);
        if (m_currentSequenceAttackNumber >= m_attackSequence.AttacksPerSequence) {
            RollSequenceCooldown();
            OnSequenceFinish();
        }
    } else {
        m_sequenceCooldown -= dt;
        if (m_sequenceCooldown <= 0.0f) {
            m_currentSequenceAttackNumber = 0;
            OnSequenceStart();
        }
    }
}

void CarWeapons::OnPostAttack(Car*) {}
void CarWeapons::OnSequenceStart() {}
void CarWeapons::OnSequenceFinish() { m_forceTargetSwitch = true; }
void CarWeapons::AttackTarget() {}

bool CarWeapons::CanAttack() {
    const Car* car = CarManager();
    return car && car->CanAttack() && !IsPerformingAttack() && !CombatServices::IsBetweenWaves() && CurrentTarget() &&
           m_attackCooldown <= 0.0f && !car->IsStunned();
}

Car* CarWeapons::GetTarget(bool ignoreRange, const std::vector<Car*>* validTargets) {
    return GetTarget(ignoreRange, m_preferredTarget, validTargets);
}

Car* CarWeapons::GetTarget(bool ignoreRange, WeaponsTarget rule, const std::vector<Car*>* validTargets) {
    Car* self = CarManager();
    IMatchDirector* director = BattleServices::Director();
    if (!self || !director) return nullptr;
    const std::vector<Car*>* list = validTargets;
    if (!list) {
        const bool ownSide = self->IsCharmed();
        // Charm swaps the sides: an uncharmed ally or a charmed enemy gets the enemy list, the
        // other two cases the ally list.
        list = (self->IsAlly() != ownSide) ? &director->EnemyCars() : &director->AllyCars();
        if (ownSide) rule = WeaponsTarget::RANDOM;
    }
    std::vector<Car*> candidates;
    // Leaving out the car itself matters under charm, when its own side is searched; if no other
    // car there qualifies, there is no target.
    for (Car* c : *list)
        if (c && c != self && c->IsValidTarget() && (ignoreRange || c->InRangeOf(self))) candidates.push_back(c);
    if (candidates.empty()) return nullptr;

    // The first of the candidates with the smallest (or largest) key: ties go to list order.
    auto pick = [&candidates](auto key, bool smallest) {
        Car* best = candidates.front();
        auto bestKey = key(best);
        for (Car* c : candidates) {
            const auto k = key(c);
            if (smallest ? k < bestKey : k > bestKey) best = c, bestKey = k;
        }
        return best;
    };
    auto distance = [self](const Car* c) { return self->DistanceTo(c); };
    switch (rule) {
        case WeaponsTarget::CLOSEST: return pick(distance, true);
        case WeaponsTarget::DISTANT: return pick(distance, false);
        case WeaponsTarget::LOWEST_HP: return pick([](const Car* c) { return c->HitPoints(); }, true);
        case WeaponsTarget::LOWEST_HP_NORMALIZED: return pick([](const Car* c) { return c->HitPointsNormalized(); }, true);
        case WeaponsTarget::HIGHEST_HP: return pick([](const Car* c) { return c->HitPoints(); }, false);
        case WeaponsTarget::HIGHEST_HP_NORMALIZED: return pick([](const Car* c) { return c->HitPointsNormalized(); }, false);
        case WeaponsTarget::LOWEST_ENERGY: return pick([](const Car* c) { return c->Energy(); }, true);
        case WeaponsTarget::HIGHEST_ENERGY: return pick([](const Car* c) { return c->Energy(); }, false);
        case WeaponsTarget::RANDOM_CLOSEST_LANE: {
            // Once sorted, only the two closest cars matter: the second shares an even draw if it
            // is a neighbour of the closest, otherwise the closest is taken. The stable sort keeps
            // list order for equal distances.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [&distance](const Car* a, const Car* b) { return distance(a) < distance(b); });
            if (candidates.size() == 1) return candidates[0];
            if (candidates[1]->IsNeighborOf(candidates[0])) return candidates[Engine::Random::Range(0, 2)];
            return candidates[0];
        }
        case WeaponsTarget::RANDOM:
            return candidates[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int32_t>(candidates.size())))];
    }
    return nullptr;
}

// The attack counter stays as it is, so a cancelled attack that was already counted is not
// repeated; only the wait for the next one starts over.
void CarWeapons::CancelAttack(bool withAnimationReset) {
    RollAttackCooldown();
    if (!withAnimationReset) return;
    if (Car* car = CarManager())
        if (CarAnimation* animation = car->Animation()) animation->InterruptAnimation();
}

bool CarWeapons::WaitForIdleAfterAttack() { return true; }

void CarWeapons::OnAnimationEventNotify(const std::string& message) {
    if (message == PlaySoundShootMessage) PlayShootSFX();
}

bool CarWeapons::Pause(bool) {
    m_isPaused = true;
    return true;
}

void CarWeapons::Unpause() { m_isPaused = false; }

bool CarWeapons::IsPerformingAttack() { return false; }

void CarWeapons::PlayShootSFX() {
    Car* car = CarManager();
    CarAudio* audio = car ? car->Audio() : nullptr;
    if (!audio) return;
    const double now = Engine::Time::ScaledTimeAsDouble();
    // A dropped sound does not move the mark: after one at 10.00 s, a call at 10.03 is silent and
    // one at 10.06 plays.
    if (m_lastShootSFXPlayTime && now - *m_lastShootSFXPlayTime <= ShootSoundGap) return;
    m_lastShootSFXPlayTime = now;
    audio->Play(m_shootSFX, false);
}

void CarWeapons::SetAttackCooldown(float cooldown) {
    m_attackCooldown = std::max(cooldown, 0.0f);
    m_currentSequenceAttackNumber = 0;
    // Otherwise Update would roll a new cooldown over the one just set as soon as the car is idle.
    m_isWaitingForIdle = false;
}

void CarWeapons::RollAttackCooldown() {
    m_attackCooldown = m_attackSequence.TimeBetweenAttacks +
                       Engine::Random::Range(m_attackSequence.RandomTimeBetweenAttacksMin, m_attackSequence.RandomTimeBetweenAttacksMax);
}

// The multiplier covers the random part too: 2 s plus a roll of 0.5 s, at 0.8, gives 2 s.
void CarWeapons::RollSequenceCooldown() {
    m_sequenceCooldown = (m_attackSequence.TimeBetweenSequences +
                          Engine::Random::Range(m_attackSequence.RandomTimeBetweenSequencesMin,
                                                m_attackSequence.RandomTimeBetweenSequencesMax)) *
                         m_attackSequence.SequenceCooldownMultiplier();
}
