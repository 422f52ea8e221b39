/*
 * Makes a car leap at the farthest valid opponent, damage and stun the cars around the landing
 * lane, and come home by parachute. Cast locks the car's movement and attacks, and from there
 * messages from the animation clip drive the sequence. Teleport and OnLanded each serve both legs
 * of the trip, with m_hasDealtDamage telling them apart: false on the way out, true on the way
 * home. The stun is a pooled component that attaches itself to its victim and times itself out.
 * The builders at the end assemble the ability, the stun template and the car with its parachute.
 */
#include "game/combat/kits/AbilityTankingSpecial.h"

#include <algorithm>
#include <cctype>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/BattleServices.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarContainer.h"
#include "game/battle/LaneManager.h"
#include "game/battle/MatchManager.h"
#include "game/combat/AbilityParams.h"
#include "game/combat/Bullet.h"
#include "game/combat/Turret.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/KitSupport.h"
#include "game/effects/StalwartParticleSystem.h"

namespace {

// Two neighbouring positions share a lane, so positions 4 and 5 both give lane 2. The negative
// test is needed because integer division would turn -1 into lane 0.
int LaneOf(const Car* car) {
    const int position = car ? car->GetLanePosition() : -1;
    return position < 0 ? -1 : position / 2;
}

void SetTrigger(Car* car, const std::string& trigger, bool set) {
    if (CarAnimation* animation = car ? car->Animation() : nullptr) set ? (void)animation->SetTrigger(trigger) : (void)animation->ResetTrigger(trigger);
}

}  // namespace

// ---- The stun ----

Car* TankingSpecialDebuff::CurrentTarget() const { return m_currentTarget.Get(); }

// `value` means free to act, the opposite of the stun flag: false stuns the car and true releases
// it.
void TankingSpecialDebuff::SetMovementAndAttacking(Car* car, bool value) {
    if (car) car->SetIsStunned(!value);
}

// Takes the stun from the pool to its victim. A missing target, or one already stunned, sends this
// instance straight back to the pool, so each call either attaches it or returns it.
void TankingSpecialDebuff::Apply(Car* target, Car*, AbilityTankingSpecial* ability) {
    m_ability = ability;
    if (!target) {
        ReturnToPool();
        return;
    }
    // Stuns do not stack: an active one on the same car has its timer restarted and this one is
    // dropped. The search through the children finds it because an applied stun is parented to its
    // target below.
    for (TankingSpecialDebuff* other : target->GetGameObject()->GetComponentsInChildren<TankingSpecialDebuff>(true))
        if (other != this && other->IsDebuffActive() && other->CurrentTarget() == target) {
            other->Refresh();
            ReturnToPool();
            return;
        }
    // If this instance still holds another car, that car must be released first, or it would stay
    // stunned with nothing left to free it.
    if (m_currentTarget) RemoveFromCurrent();
    m_currentTarget = target;
    // The current duration serves as the fallback when the ability has no such parameter.
    if (ability && ability->MetaAbility()) m_duration = AbilityParam(ability->MetaAbility().get(), 2, ability->Level(), m_duration);
    GetTransform()->SetParent(target->GetTransform(), false);
    SetMovementAndAttacking(target, false);
    m_isDebuffActive = true;
    target->TryToInterrupt();
    if (CarWeapons* weapons = CarWeapons::Of(target)) weapons->ResetTargetingAndSequence();
    if (ICombatTexts* texts = BattleServices::CombatTexts()) texts->Stun(target);
    if (StalwartParticleSystem* fx = m_tankStunDebuffFX.Get()) {
        if (!m_tankStunDebuffFXInstance) m_tankStunDebuffFXInstance = fx->GetPooledInstance<StalwartParticleSystem>(target);
        if (StalwartParticleSystem* instance = m_tankStunDebuffFXInstance.Get())
            if (Engine::Transform* model = target->Model()) {
                instance->GetTransform()->SetParent(model, false);
                // Uses the template's own offset, so the effect sits at the same place relative to
                // each victim's model.
                instance->GetTransform()->SetLocalPosition(fx->GetTransform()->LocalPosition());
            }
    }
    // Scaled time is used, so slow motion or a pause stretches the stun along with the rest of the
    // battle.
    m_startTime = Engine::Time::ScaledTimeAsDouble();
}

void TankingSpecialDebuff::Refresh() { m_startTime = Engine::Time::ScaledTimeAsDouble(); }

// Undoes the stun and forgets the target. The weapons start over with fresh targeting and a
// cooldown of 0.5, so the released car does not fire at once. Dropping the effect handle makes the
// next Apply fetch a new instance.
void TankingSpecialDebuff::RemoveFromCurrent() {
    Car* target = m_currentTarget.Get();
    if (target) {
        SetMovementAndAttacking(target, true);
        if (CarWeapons* weapons = CarWeapons::Of(target)) {
            weapons->ResetTargetingAndSequence();
            weapons->SetAttackCooldown(0.5f);
        }
    }
    m_currentTarget = {};
    m_isDebuffActive = false;
    if (StalwartParticleSystem* instance = m_tankStunDebuffFXInstance.Get()) instance->Activate();
    m_tankStunDebuffFXInstance = {};
}

void TankingSpecialDebuff::Update() {
    Car* target = m_currentTarget.Get();
    if (!target) return;
    if (target->IsDead() || Engine::Time::ScaledTimeAsDouble() - m_startTime > m_duration) {
        // The release must come before the return to the pool, because OnReturnToPool clears the
        // target without lifting the stun.
        RemoveFromCurrent();
        ReturnToPool();
    }
}

void TankingSpecialDebuff::OnReturnToPool() {
    m_currentTarget = {};
    m_isDebuffActive = false;
}

// ---- The special ----

Car* AbilityTankingSpecial::FurthestEnemy() const { return m_furthestEnemy.Get(); }

// Looks for an active animator under the model whose object name contains "parachute" in any case,
// and takes the first. An animator set beforehand is kept; without one, the homecoming runs with
// no parachute animation.
void AbilityTankingSpecial::Start() {
    CarAbility::Start();
    Car* car = CarManager();
    if (m_parachuteAnimator || !car) return;
    Engine::Transform* model = car->Model();
    if (!model) return;
    for (Engine::Animator* animator : model->GetGameObject()->GetComponentsInChildren<Engine::Animator>(false)) {
        std::string name = animator->GetGameObject()->Name();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name.find("parachute") != std::string::npos) {
            m_parachuteAnimator = animator;
            break;
        }
    }
}

// Points into the director's own list instead of copying it, and is null without a car or
// director. The list is not limited to living cars, so callers filter it with IsValidTarget or
// IsAlive.
const std::vector<Car*>* AbilityTankingSpecial::OpposingCars() const {
    const Car* car = CarManager();
    IMatchDirector* director = BattleServices::Director();
    if (!car || !director) return nullptr;
    return car->IsAlly() ? &director->EnemyCars() : &director->AllyCars();
}

// The damage flag stays set from the strike until the car is home again, which blocks a new cast
// during the return.
bool AbilityTankingSpecial::CanCast() {
    const Car* car = CarManager();
    return CarAbility::CanCast() && !m_hasDealtDamage && car && car->CanAttack() && car->HasAbilityEnemyTargets();
}

bool AbilityTankingSpecial::Cast(bool forceCast) {
    const std::vector<Car*>* opposing = OpposingCars();
    // Tested before the base class accepts the cast, so a cast with no valid opponent is refused
    // before anything has changed.
    if (!opposing || std::none_of(opposing->begin(), opposing->end(), [](const Car* c) { return c && c->IsValidTarget(); }))
        return false;
    if (!CarAbility::Cast(forceCast)) return false;
    Car* car = CarManager();
    if (!car) return false;
    if (CarWeapons* weapons = CarWeapons::Of(car))
        if (Turret* turret = weapons->GetTurret()) {
            // The turret stops following enemies and snaps back to its rest rotation for the leap;
            // OnLanded or Interrupt lets it track again.
            turret->SetRotateToEnemies(false);
            turret->ResetRotationInstant();
        }
    car->SetCanMove(false);
    car->SetCanAttack(false);
    m_hasDealtDamage = false;
    car->SetIsCastingSkill(true);
    // Teleport compares this with the current wave to see whether the targets the cast was meant
    // for have been replaced.
    m_castWaveNumber = KitMatch::CurrentWaveNumber();
    return true;
}

// An untargetable car cannot be interrupted. That covers the stretch from the clip's message that
// hides it until OnLanded makes it targetable again, so it is not stopped halfway between two
// places.
bool AbilityTankingSpecial::CanInterrupt() const {
    const Car* car = CarManager();
    return CarAbility::CanInterrupt() && !(car && !car->IsTargetable());
}

// Gives back what Cast and the clip messages took away: turret tracking, movement, attacks, HUD
// and the casting flag. The base class is called last, once the car can act again.
bool AbilityTankingSpecial::Interrupt() {
    if (Car* car = CarManager()) {
        if (CarWeapons* weapons = CarWeapons::Of(car))
            if (Turret* turret = weapons->GetTurret()) turret->SetRotateToEnemies(true);
        car->SetStatus(CarStatus::CAN_MOVE | CarStatus::CAN_ATTACK);
        car->SetISHUDHidden(false);
        car->SetIsCastingSkill(false);
    }
    return CarAbility::Interrupt();
}

void AbilityTankingSpecial::AbilityActivation() { SetTrigger(CarManager(), m_landingTriggerName, true); }

float AbilityTankingSpecial::AbilityDamageMultiplier() {
    return AbilityParam(MetaAbility().get(), 1, Level(), DefaultDamageMultiplier);
}

void AbilityTankingSpecial::OnAnimationEventNotifySkills(const std::string& message) {
    CarAbility::OnAnimationEventNotifySkills(message);
    Car* car = CarManager();
    if (message == teleportToDestinationMessage) {
        Teleport();
    } else if (message == landedMessage) {
        OnLanded();
    } else if (message == startedParachuteLandingMessage) {
        // Cleared once the landing has begun, so a trigger left set cannot start the same
        // animation again.
        SetTrigger(car, m_parachuteLandingTriggerName, false);
    } else if (message == becomeUntargetableMessage && car) {
        car->SetIsCastingSkill(true);
        car->SetIsTargetable(false);
        car->SetISHUDHidden(true);
    }
}

// Handles the same clip message on both legs. Going out, it picks a landing lane and puts the car
// there; otherwise it puts the car back on its own anchor and starts the parachute landing.
void AbilityTankingSpecial::Teleport() {
    Car* car = CarManager();
    if (!car) return;
    LaneManager* lanes = LaneManager::Initialized() ? LaneManager::Instance() : nullptr;
    std::vector<Car*> candidates;
    if (const std::vector<Car*>* opposing = OpposingCars())
        for (Car* c : *opposing)
            if (c && c->IsValidTarget()) candidates.push_back(c);
    // If the targets are gone or the wave has changed since the cast, even the first teleport
    // takes the way home and no strike happens. A negative cast wave switches the wave comparison
    // off.
    const bool outward = lanes && car->HasAbilityEnemyTargets() && !candidates.empty() && !m_hasDealtDamage &&
                         (m_castWaveNumber < 0.0f || KitMatch::CurrentWaveNumber() == m_castWaveNumber);
    if (outward) {
        Car* furthest = candidates.front();
        // The strict comparison keeps the earlier car when two are equally far away.
        for (Car* c : candidates)
            if (car->DistanceTo(c) > car->DistanceTo(furthest)) furthest = c;
        m_furthestEnemy = furthest;
        m_enemiesInFront = car->EnemiesAreInFront();
        m_laneToLand = LaneOf(furthest);
        // Shifts the landing by one lane if a car of the own team is in that lane or next to it.
        // With the target in lane 3, an own car in lane 2 and enemies in front, the landing lane
        // becomes 4. The break limits this to one shift, since later cars would otherwise be
        // measured against the lane already moved.
        for (Car* own : car->TeamAlive())
            if (own && LaneOf(own) >= 0 && std::abs(LaneOf(own) - m_laneToLand) <= 1) {
                m_laneToLand += m_enemiesInFront ? 1 : -1;
                break;
            }
        // One lane beyond the farthest row can lie beyond the road's last lane: land on the road.
        m_laneToLand = std::clamp(m_laneToLand, 0, LaneManager::MAX_POSITION_NUMBER / 2);
        m_laneBounds = lanes->GetLaneBounds(m_laneToLand * 2);
        // Picks the edge of the lane by the side the enemies are on. With a centre z of 20 and an
        // extent of 4, enemies in front give 16, and otherwise 24.
        const float edge = m_enemiesInFront ? -m_laneBounds.extents.z : m_laneBounds.extents.z;
        m_landPosition = {m_laneBounds.center.x, car->PositionWorld().y, m_laneBounds.center.z + edge};
        car->SetPositionWorld(m_landPosition);
        return;
    }
    // Set even if no strike took place, so that OnLanded treats the coming landing as the
    // homecoming and releases the car.
    m_hasDealtDamage = true;
    if (lanes && car->GetLanePosition() >= 0) car->SetPositionWorld(lanes->GetAnchorPosition(car->GetLanePosition(), false));
    if (m_setPosRoutine.IsRunning()) StopRoutine(m_setPosRoutine);
    // The anchor can change while the car is coming down, so a routine keeps following it after
    // the jump to the anchor above. A previous run is stopped first, so two of them do not move
    // the car at once.
    m_setPosRoutine = StartRoutine(SetPositionToAnchor());
    // Leftover triggers from the way out are cleared before the parachute landing is set, or the
    // animator could pick one of those instead.
    SetTrigger(car, m_jumpTriggerName, false);
    SetTrigger(car, m_landingTriggerName, false);
    SetTrigger(car, m_parachuteLandingTriggerName, true);
    if (Engine::Animator* parachute = m_parachuteAnimator.Get()) parachute->SetTrigger(m_parachuteVisibilityTrigger);
}

// Follows the anchor of the car's lane position, read anew each frame, for as long as the HUD is
// hidden; OnLanded shows the HUD and so ends it. The ability is reached through a handle because
// it may be destroyed while the routine waits.
Engine::Routine AbilityTankingSpecial::SetPositionToAnchor() {
    Engine::Handle<AbilityTankingSpecial> self(this);
    while (true) {
        Car* car = self ? self->CarManager() : nullptr;
        if (!car || !car->ISHUDHidden()) co_return;
        if (LaneManager::Initialized() && car->GetLanePosition() >= 0) {
            const Engine::Vector3 anchor = LaneManager::Instance()->GetAnchorPosition(car->GetLanePosition(), false);
            const Engine::Vector3 at = car->PositionWorld();
            const Engine::Vector3 to = anchor - at;
            const float step = GlideSpeed * Engine::Time::DeltaTime();
            const float distance = to.Magnitude();
            // Moves at most one step and lands exactly on the anchor when that is closer. At
            // distance 10 with a step of 0.5, the car covers a twentieth of the way. The zero test
            // also keeps the division from running on an empty distance.
            car->SetPositionWorld(distance <= step || distance <= 0.0f ? anchor : at + to * (step / distance));
        }
        co_await Engine::NextFrame();
    }
}

// A stay of zero or less skips the wait and triggers the jump back right away.
Engine::Routine AbilityTankingSpecial::ReturnRoutine() {
    if (m_stayDuration > 0.0f) co_await Engine::WaitForSeconds(m_stayDuration);
    SetTrigger(CarManager(), m_returnJumpTriggerName, true);
}

// The first landing strikes and schedules the return; the second ends the special and hands the
// car back to normal play.
void AbilityTankingSpecial::OnLanded() {
    Car* car = CarManager();
    if (!car) return;
    if (!m_hasDealtDamage) {
        DealAreaDamage();
        // The triggers are cleared before ReturnRoutine starts, because that routine sets the
        // return jump and a later clear could wipe it out.
        for (const std::string* t : {&m_jumpTriggerName, &m_returnJumpTriggerName, &m_landingTriggerName,
                                     &m_parachuteLandingTriggerName})
            SetTrigger(car, *t, false);
        StartRoutine(ReturnRoutine());
        return;
    }
    if (m_setPosRoutine.IsRunning()) StopRoutine(m_setPosRoutine);
    m_setPosRoutine = {};
    CarWeapons* weapons = CarWeapons::Of(car);
    if (weapons)
        if (Turret* turret = weapons->GetTurret()) turret->SetRotateToEnemies(true);
    car->SetIsTargetable(true);
    car->SetIsCastingSkill(false);
    car->SetCanMove(true);
    car->SetISHUDHidden(false);
    const std::vector<Car*>* opposing = OpposingCars();
    // Attacks are allowed again if at least one opponent is alive; otherwise the flag is left as
    // it is.
    if (opposing && std::any_of(opposing->begin(), opposing->end(), [](const Car* c) { return c && c->IsAlive(); }))
        car->SetCanAttack(true);
    // Opens CanCast again and makes the next teleport an outward one.
    m_hasDealtDamage = false;
    if (weapons) weapons->SetAttackCooldown(AttackCooldownAfterLanding);
    if (CarAnimation* animation = car->Animation()) animation->ClearFinishedAnimations();
    for (const std::string* t : {&m_jumpTriggerName, &m_landingTriggerName, &m_parachuteLandingTriggerName})
        SetTrigger(car, *t, false);
}

void AbilityTankingSpecial::DealAreaDamage() {
    // Set ahead of the checks, so a landing that cannot hit anything still counts as the strike
    // and the next one brings the car home.
    m_hasDealtDamage = true;
    Car* car = CarManager();
    if (!car || !LaneManager::Initialized() || m_laneToLand < 0) return;
    LaneManager* lanes = LaneManager::Instance();
    const int p = m_laneToLand * 2;
    // Covers both positions of the landing lane and of one neighbouring lane. For lane 3, that is
    // 6 and 7, plus 5 and 4 with enemies in front, or 8 and 9 otherwise. At the ends of the road
    // some of these fall outside the range and are skipped below.
    const int positions[] = {p, p + 1, m_enemiesInFront ? p - 1 : p + 2, m_enemiesInFront ? p - 2 : p + 3};
    // Victims are gathered before the first hit, so damage cannot change who is found at the
    // remaining positions.
    std::vector<Car*> victims;
    for (int position : positions) {
        if (position < 0 || position > LaneManager::MAX_POSITION_NUMBER) continue;
        Car* c = lanes->TryAtPosition(position);
        if (c && c->IsValidTarget() && c->IsAlly() != car->IsAlly()) victims.push_back(c);
    }
    for (Car* victim : victims) {
        const bool landed = victim->TakeDamage(car, MetaAbility().get(), AbilityDamageType(), AbilityDamageMultiplier(),
                                               false, true, true);
        // The stun needs a hit that landed and a victim that survived it.
        if (!landed || victim->IsDead()) continue;
        if (TankingSpecialDebuff* stunTemplate = m_debuffTemplate.Get())
            if (auto* stun = stunTemplate->GetPooledInstance<TankingSpecialDebuff>()) stun->Apply(victim, car, this);
    }
}

// ---- The kit ----

namespace {

Engine::GameObject* BuildTankingSpecial() {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate("AbilityTankingSpecial");
    auto* special = t->AddComponent<AbilityTankingSpecial>();
    special->m_skillName = "AbilityTankingSpecial";
    // The time on the ground between the strike and the jump back, waited out in ReturnRoutine.
    special->m_stayDuration = 0.6f;
    special->m_preparationChain = {
        {AbilityPreparationType::START_ANIMATION, 0.0f, "AttackSpecial"},
        {AbilityPreparationType::WAIT_FOR_ANIMATION_TO_FINISH, 0.0f, "AttackSpecial"},
    };
    Engine::GameObject* stunTemplate = Engine::GameObject::CreateTemplate("TankingStun");
    auto* stun = stunTemplate->AddComponent<TankingSpecialDebuff>();
    stun->m_tankStunDebuffFX = KitContent::Effect("TankingStunStars", 0.5f);
    special->m_debuffTemplate = stun;
    return t;
}

Engine::GameObject* BuildTanking() {
    CarBodyParts parts = BuildCarBody({CarModel::Tanking, "Game/Cars/Tanking"});
    auto* weapons = TurretKit::AddWeapons<CarWeaponsTanking>(parts, {2, CarLane::Front, WeaponsTarget::CLOSEST, 3, 0.35f, 1.8f, 0.3f});
    TurretKit::ArmTurretGun(weapons, parts,
                            {"Tanking", Engine::Color(0.3f, 0.3f, 0.25f, 1.0f), 0.7f, 35.0f, {0.0f, 0.4f, 2.4f}, 200.0f});
    // The parachute the car comes home under, folded away until its animator opens it.
    if (parts.model->GetTransform()->ChildCount() > 0) {
        // Start finds this object by the word "parachute" in its name and by its place under the
        // model, so renaming or moving it would leave the ability without its animator.
        Engine::GameObject* parachute = Engine::GameObject::Create("Parachute", parts.model->GetTransform());
        parachute->GetTransform()->SetLocalPosition({0.0f, 5.0f, 0.0f});
        // The animator is added when its controller loads; if it does not, Start finds none here
        // and Teleport skips the parachute trigger.
        if (auto controller = Engine::AnimatorController::Load("Game/Cars/TankingParachute"))
            parachute->AddComponent<Engine::Animator>()->SetController(controller);
    }
    KitContent::AttachSpecial(*parts.car, "AbilityTankingSpecial");
    return parts.root;
}

}  // namespace

// The builders are passed as function pointers, so listing the kit builds nothing. The ability
// name here matches the one BuildTanking attaches, and the two should be changed together.
CarKit TankingKit() { return CarKit{"Tanking", &BuildTanking, {{"AbilityTankingSpecial", &BuildTankingSpecial}}}; }
