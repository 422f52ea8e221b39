/*
 * Drives a melee car through one coroutine per attack. AttackTarget compares lanes and starts
 * MeleeAttack, which waits for the idle state, returns to the anchor, closes in on the victim,
 * plays a swing, waits for the clip's hit message, deals the damage and goes back. The attack
 * flag, the hit flag, the current victim and the routine handle are shared with CanAttack, the
 * animation callback and CancelAttack, which has to leave all of them cleared for the next attack.
 * The builders at the end create the car and its special.
 */
#include "game/combat/kits/CarWeaponsKnightress.h"

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TransformTweens.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarAudio.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarMovement.h"
#include "game/combat/kits/AbilityKnightressSpecial.h"
#include "game/combat/kits/CarKit.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/KitSupport.h"
#include "game/effects/StalwartParticleSystem.h"

using Engine::Quaternion;
using Engine::Vector3;

namespace {

// Each lane holds two consecutive positions: 0 and 1 give lane 0, 2 and 3 give lane 1, and 5 gives
// lane 2.
int LaneOf(const Car* car) { return car->GetLanePosition() / 2; }

// The car in the other position of the car's lane, on its own team; null when there is none.
Car* NeighbourOf(const Car* car) {
    if (!car) return nullptr;
    for (Car* c : car->TeamAlive())
        if (c && c != car && car->IsNeighborOf(c)) return c;
    return nullptr;
}

Engine::Transform* ContainerTransform(const Car* car) {
    CarContainer* container = car ? car->Container() : nullptr;
    return container ? container->GetTransform() : nullptr;
}

// The car must not be null here, unlike in the two helpers above. Without a container or collider
// its position stands in for the centre.
Vector3 ColliderCentre(const Car* car) {
    if (CarContainer* c = car->Container())
        if (Engine::BoxCollider* box = c->Collider()) return box->GetBounds().center;
    return car->PositionWorld();
}

}  // namespace

Car* CarWeaponsKnightress::CurrentMeleeTarget() const { return m_currentMeleeTarget.Get(); }

void CarWeaponsKnightress::Awake() {
    CarWeapons::Awake();
    if (IBattleAudio* audio = BattleServices::Audio()) {
        // Each sample is loaded on its own, and only when none is set and a path is given, so a
        // sample already assigned is kept.
        if (!m_hitSFX && !m_hitSoundPath.empty()) m_hitSFX = audio->LoadSample(m_hitSoundPath);
        if (!m_shootSFX && !m_shootSoundPath.empty()) m_shootSFX = audio->LoadSample(m_shootSoundPath);
    }
}

bool CarWeaponsKnightress::CanAttack() {
    Car* car = CarManager();
    // Both the flag and the routine are tested because MeleeAttack raises the flag only after its
    // wait for idle. During that wait the running routine alone keeps a second attack from
    // starting.
    if (!CarWeapons::CanAttack() || !car || m_isPerformingAttack || m_meleeAttackRoutine.IsRunning()) return false;
    if (car->IsCastingSkill() || car->ISHUDHidden()) return false;
    CarMovement* movement = CarMovement::Of(car);
    // A car away from its anchor has to return before it may attack again; a car without a
    // movement component has no such condition.
    return !movement || movement->IsWithinAnchor();
}

Car* CarWeaponsKnightress::GetTarget(bool ignoreRange, const std::vector<Car*>* validTargets) {
    return GetTarget(ignoreRange, m_preferredTarget, validTargets);
}

Car* CarWeaponsKnightress::GetTarget(bool ignoreRange, WeaponsTarget preferredTarget, const std::vector<Car*>* validTargets) {
    Car* car = CarManager();
    Car* target = CarWeapons::GetTarget(ignoreRange, preferredTarget, validTargets);
    // Whatever the base class picks, a target two or more steps away is dropped, even when
    // ignoreRange is set.
    if (!car || !target || car->DistanceTo(target) >= 2) return nullptr;
    // Lanes shared on both sides: the enemy beside the Knightress, not the one across.
    if (NeighbourOf(car) && !car->IsOnTheSameSideAs(target)) {
        Car* other = NeighbourOf(target);
        // The swap needs a valid neighbour of the target on the car's own side; otherwise the
        // first choice stays.
        if (other && other != car && car->IsOnTheSameSideAs(other) && other->IsValidTarget()) target = other;
    }
    return target;
}

void CarWeaponsKnightress::OnSequenceFinish() {
    CarWeapons::OnSequenceFinish();
    SetForceTargetSwitch(true);
}

void CarWeaponsKnightress::AttackTarget() {
    Car* car = CarManager();
    Car* target = CurrentTarget();
    if (!car || !target || target->IsDead()) return;
    // With the car at position 2, in lane 1, a target at 5 is one lane ahead and gets the front
    // attack, and one at 1 is a lane behind and gets the back attack. In the same lane it gets the
    // side attack if the two are neighbours. A target two lanes away starts nothing.
    const int mine = LaneOf(car);
    const int theirs = LaneOf(target);
    if (theirs == mine + 1)
        StartMelee(target, m_frontBasicAttackTriggerName, m_frontBasicAttackMaxDistance);
    else if (theirs == mine - 1)
        StartMelee(target, m_backBasicAttackTriggerName, m_backBasicAttackMaxDistance);
    else if (car->IsNeighborOf(target))
        StartMelee(target, m_sideBasicAttackTriggerName, m_sideBasicAttackMaxDistance);
}

void CarWeaponsKnightress::FrontAttack() {
    StartMelee(CurrentTarget(), m_frontBasicAttackTriggerName, m_frontBasicAttackMaxDistance);
}
void CarWeaponsKnightress::BackAttack() {
    StartMelee(CurrentTarget(), m_backBasicAttackTriggerName, m_backBasicAttackMaxDistance);
}
void CarWeaponsKnightress::SideAttack() {
    StartMelee(CurrentTarget(), m_sideBasicAttackTriggerName, m_sideBasicAttackMaxDistance);
}

void CarWeaponsKnightress::StartMelee(Car* target, const std::string& trigger, float maxDistance) {
    // A routine still running is stopped before its handle is overwritten, so two attacks never
    // steer the car at once.
    if (m_meleeAttackRoutine.IsRunning()) StopRoutine(m_meleeAttackRoutine);
    m_meleeAttackRoutine = StartRoutine(MeleeAttack(Engine::Handle<Car>(target), trigger, maxDistance));
}

void CarWeaponsKnightress::CancelAttack(bool withAnimationReset) {
    CarWeapons::CancelAttack(withAnimationReset);
    Car* car = CarManager();
    // The swing turns the container toward the victim, so a cancelled attack has to ease it back
    // to its neutral rotation.
    if (Engine::Transform* container = ContainerTransform(car))
        Engine::TransformTweens::RotateQuaternion(container, Quaternion::Identity(), ReturnRotationTime);
    m_currentMeleeTarget = {};
    m_isPerformingAttack = false;
    m_meleeHitFlag = false;
    // MeleeAttack leaves the car following its victim until the strike, so a cancel before that
    // must end the following too.
    if (CarMovement* movement = CarMovement::Of(car)) movement->StopFollowing();
    if (m_meleeAttackRoutine.IsRunning()) StopRoutine(m_meleeAttackRoutine);
    m_meleeAttackRoutine = {};
}

void CarWeaponsKnightress::GiveUp() { CancelAttack(true); }

void CarWeaponsKnightress::OnAnimationEventNotify(const std::string& message) {
    CarWeapons::OnAnimationEventNotify(message);
    // This flag is what releases the swing loop in MeleeAttack.
    if (message == setMeleeHitFlagMessage) m_meleeHitFlag = true;
}

void CarWeaponsKnightress::PlayHitSFX() {
    if (Car* car = CarManager())
        if (CarAudio* audio = car->Audio()) audio->Play(m_hitSFX, false);
}

// The parameters are taken by value because the coroutine outlives its caller's statement: the
// copies live in its frame across each wait. The target passed in only opens the attack and is
// watched on the way to the anchor; after that GetTarget chooses the victim again.
Engine::Routine CarWeaponsKnightress::MeleeAttack(Engine::Handle<Car> target, std::string triggerName, float maxDistance) {
    if (!target) co_return;
    Car* car = CarManager();
    if (!car) co_return;
    while (!car->InIdle()) co_await Engine::NextFrame();

    // Kept so that both approach loops can tell when the car was moved to another position, which
    // ends the attack.
    const int startPosition = car->GetLanePosition();
    m_currentMeleeTarget = target;
    m_meleeHitFlag = false;
    m_isPerformingAttack = true;
    CarMovement* movement = CarMovement::Of(car);

    // Back on the anchor first, for as long as the target stays and the car keeps its lane.
    while (movement && !movement->IsWithinAnchor()) {
        const Car* t = m_currentMeleeTarget.Get();
        if (!t || !t->IsValidTarget() || car->GetLanePosition() != startPosition) {
            GiveUp();
            co_return;
        }
        co_await Engine::NextFrame();
    }

    // Close in until within reach.
    Car* victim = nullptr;
    while (true) {
        // Asked again every frame, so the attack can change to a better victim while closing in,
        // and gives up once none is within one step.
        victim = GetTarget(false, nullptr);
        m_currentMeleeTarget = victim;
        if (!victim || !victim->IsValidTarget() || car->DistanceTo(victim) > 1 || car->GetLanePosition() != startPosition) {
            GiveUp();
            co_return;
        }
        // Renewed each frame because the victim may have changed. It comes before the distance
        // test, so the car is already following when the loop ends, and goes on following through
        // the swing.
        if (movement) movement->StartFollowing(victim, 0.0f, maxDistance);
        if (car->DistanceToWorld(victim) <= maxDistance) break;
        co_await Engine::NextFrame();
    }

    // The swing, picked again from the lanes as they are now.
    const int mine = LaneOf(car);
    const int theirs = LaneOf(victim);
    const std::string& trigger = mine < theirs   ? m_frontBasicAttackTriggerName
                                 : mine > theirs ? m_backBasicAttackTriggerName
                                                 : m_sideBasicAttackTriggerName;
    const bool front = mine < theirs;
    const bool back = mine > theirs;
    if (CarAnimation* animation = car->Animation()) {
        // The reset must come first: it clears triggers left from earlier, and in the other order
        // it would wipe the one for this swing.
        animation->ResetAllTriggers(true);
        animation->SetTrigger(trigger);
    }
    PlayShootSFX();

    Engine::Transform* container = ContainerTransform(car);
    // The clip has to raise the hit message. Apart from that, only a lost victim or a cancel from
    // outside ends this loop.
    while (!m_meleeHitFlag) {
        Car* t = m_currentMeleeTarget.Get();
        if (!t || !t->IsValidTarget()) {
            GiveUp();
            co_return;
        }
        Vector3 toTarget = t->PositionWorld() - car->PositionWorld();
        if (m_keepDistanceDuringAttack && toTarget.Magnitude() > maxDistance) {
            // Pulls the car in along the line to the victim, never away from it. With a limit of 2
            // and a victim 3 away, the car moves 1 closer. The offset is then measured again for
            // the rotation below.
            car->SetPositionWorld(t->PositionWorld() - toTarget.Normalized() * maxDistance);
            toTarget = t->PositionWorld() - car->PositionWorld();
        }
        // A zero offset has no direction to look along, so the rotation is left as it is.
        if (container && toTarget.SqrMagnitude() > 0.0f) {
            Quaternion look = Quaternion::LookRotation(toTarget, Vector3::Up());
            // For the back attack the car's rear has to face the victim, hence the half turn about
            // the vertical.
            if (back) look = Quaternion::AngleAxis(180.0f, Vector3::Up()) * look;
            // Covers a share of the remaining angle each frame: at a speed of 5 and a frame of
            // 0.02 seconds, one tenth. The turn therefore slows as it nears the target direction.
            container->SetRotation(Quaternion::Slerp(container->Rotation(), look, Engine::Time::DeltaTime() * m_rotationSpeed));
        }
        co_await Engine::NextFrame();
    }

    // The strike.
    if (movement) movement->StopFollowing();
    // Read again after the wait, since the victim may have vanished in the frame that brought the
    // hit message. Then no damage is dealt, but the return below still runs.
    Car* struck = m_currentMeleeTarget.Get();
    if (struck) {
        struck->TakeDamage(car, BasicAttackAbility(), BasicAttackDamageType(), BasicAttackMultiplier(), true, true, true);
        PlayHitSFX();
        // A side swing, or a direction whose effect is not set, ends up with null and shows no
        // effect.
        StalwartParticleSystem* fxTemplate = front && m_frontHitFX ? m_frontHitFX.Get() : back && m_backHitFX ? m_backHitFX.Get() : nullptr;
        if (fxTemplate) {
            const Vector3 source = ColliderCentre(car);
            // The position is the fallback; with a collider, the effect goes to the point of the
            // victim's surface nearest the attacker's centre.
            Vector3 contact = struck->PositionWorld();
            if (CarContainer* c = struck->Container())
                if (Engine::BoxCollider* box = c->Collider()) contact = box->ClosestPoint(source);
            if (auto* fx = fxTemplate->GetPooledInstance<StalwartParticleSystem>(car)) {
                fx->GetTransform()->SetPosition(contact);
                // When the two points coincide there is no direction to face, so the effect keeps
                // its rotation.
                if (m_rotateHitFXToSource && (source - contact).SqrMagnitude() > 0.0f) fx->GetTransform()->LookAt(source);
                fx->Activate();
            }
        }
    }
    if (container) Engine::TransformTweens::RotateQuaternion(container, Quaternion::Identity(), ReturnRotationTime);

    // Back to the anchor, where the pause before the next attack starts.
    while (movement && !movement->IsWithinAnchor()) co_await Engine::NextFrame();
    ResetTargetingAndSequence();
    m_isPerformingAttack = false;
    // Cleared before the call below, so that CancelAttack finds no running routine and only tidies
    // up the shared state.
    m_meleeAttackRoutine = {};
    CancelAttack(false);
}

// ---- The templates -----------------------------------------------------------------------

Engine::GameObject* BuildKnightressCar() {
    CarBodyParts parts = BuildCarBody({CarModel::Knightress, "Game/Cars/Knightress"});
    Car* car = parts.car;
    // Agrees with MeleeAttack, which gives up on a victim more than one step away.
    car->SetRange(1);
    car->SetCarLane(CarLane::Front);

    auto* weapons = parts.scripts->AddComponent<CarWeaponsKnightress>();
    weapons->m_attackSequence.AttacksPerSequence = 1;
    weapons->m_attackSequence.TimeBetweenAttacks = 0.3f;
    weapons->m_attackSequence.TimeBetweenSequences = 0.9f;
    weapons->m_attackSequence.RandomTimeBetweenSequencesMax = 0.3f;
    weapons->m_preferredTarget = WeaponsTarget::CLOSEST;
    weapons->m_shootSoundPath = "Audio/Samples/FadeClick";
    weapons->m_hitSoundPath = "Audio/Samples/Explosion";
    weapons->m_frontHitFX = KitContent::Burst("KnightressHitFront", 0.4f, Engine::Color(0.9f, 0.9f, 1.0f, 1.0f), 12);
    weapons->m_backHitFX = KitContent::Burst("KnightressHitBack", 0.4f, Engine::Color(0.8f, 0.8f, 1.0f, 1.0f), 12);

    KitContent::AttachSpecial(*car, "AbilityKnightressSpecial");
    return parts.root;
}

Engine::GameObject* BuildKnightressSpecial() {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate("AbilityKnightressSpecial");
    auto* special = t->AddComponent<AbilityKnightressSpecial>();
    // The same name is used for the template above and for the special attached in
    // BuildKnightressCar, so the three have to change together.
    special->m_skillName = "AbilityKnightressSpecial";
    special->m_pauseDuration = 0.8f;
    special->m_hitFX = KitContent::Burst("KnightressSweepHit", 0.5f, Engine::Color(1.0f, 0.95f, 0.6f, 1.0f), 16);
    // A breath while the car straightens on its anchor, then the sweep.
    special->m_preparationChain = {
        {AbilityPreparationType::WAIT_REALTIME, 0.3f, {}},
        {AbilityPreparationType::START_ANIMATION, 0.0f, "AttackSpecial"},
    };
    return t;
}
