/*
 * Runs a special that strikes the enemies on one side of the car, with its timing driven by
 * messages from the clip. Cast first points the preparation chain at the front or back clip, then
 * lets the base cast start it and straightens the car with tweens. From there
 * OnAnimationEventNotifySkills takes over: it hides and shows the car, deals the damage and starts
 * PauseRoutine, whose return trigger lets the clip go on. The hidden HUD and m_isWaiting also
 * serve as state, since CanCast refuses a new cast while either is set.
 */
#include "game/combat/kits/AbilityKnightressSpecial.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TransformTweens.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarContainer.h"
#include "game/battle/LaneManager.h"
#include "game/combat/kits/CarWeaponsKnightress.h"
#include "game/effects/StalwartParticleSystem.h"

using Engine::Quaternion;
using Engine::Vector3;

namespace {

Engine::Transform* ContainerTransform(const Car* car) {
    CarContainer* container = car ? car->Container() : nullptr;
    return container ? container->GetTransform() : nullptr;
}

// Only living teammates count, and the car itself is skipped.
bool HasNeighbour(const Car* car) {
    for (Car* c : car->TeamAlive())
        if (c && c != car && car->IsNeighborOf(c)) return true;
    return false;
}

}  // namespace

bool AbilityKnightressSpecial::CanCast() {
    const Car* car = CarManager();
    return CarAbility::CanCast() && car && car->HasAbilityEnemyTargets() && !m_isWaiting && !car->ISHUDHidden();
}

void AbilityKnightressSpecial::SwapChainTriggers(bool enemiesInFront) {
    const std::string& from = enemiesInFront ? m_backSpecialTrigger : m_frontSpecialTrigger;
    const std::string& to = enemiesInFront ? m_frontSpecialTrigger : m_backSpecialTrigger;
    // The new name stays in the chain after the cast, so a later cast toward the other side swaps
    // it back. With enemies in front, a block holding "AttackSpecial_Back" becomes
    // "AttackSpecial"; blocks with any other value are left alone.
    for (AbilityPreparationBlock& block : m_preparationChain)
        if (block.Param2() == from) block.SetParam2(to);
}

bool AbilityKnightressSpecial::Cast(bool forceCast) {
    Car* car = CarManager();
    if (!car || (!forceCast && !CanCast())) return false;
    // The chain names the side's clip before the base cast: an enemy cast without preparation
    // starts the chain's clips inside it.
    SwapChainTriggers(car->EnemiesAreInFront());
    if (!CarAbility::Cast(true)) return false;
    if (auto* weapons = dynamic_cast<CarWeaponsKnightress*>(car->Weapons())) weapons->CancelAttack(false);
    Engine::Transform* container = ContainerTransform(car);
    if (container && m_resetRotationToIdentityOnCast) {
        // Old tweens go before the new ones are made; a kill placed after them would end the new
        // turn and move as well.
        Engine::Tween::KillTarget(container, false);
        Engine::TransformTweens::RotateQuaternion(container, Quaternion::Identity(), CastRotationTime).SetUpdate(true);
    }
    if (container && m_resetPositionToAnchorOnCast && LaneManager::Initialized()) {
        const int slot = car->GetLanePosition();
        if (slot >= 0 && slot <= LaneManager::MAX_POSITION_NUMBER) {
            Vector3 anchor = LaneManager::Instance()->GetAnchorPosition(slot, false);
            // Keeping the current height makes this a move in the ground plane only.
            anchor.y = container->Position().y;
            Engine::TransformTweens::Move(container, anchor, CastMoveTime).SetUpdate(true);
        }
    }
    car->SetIsCastingSkill(true);
    return true;
}

bool AbilityKnightressSpecial::CanInterrupt() const {
    const Car* car = CarManager();
    // Without a car the base class alone decides.
    return CarAbility::CanInterrupt() && !(car && !car->IsTargetable());
}

bool AbilityKnightressSpecial::Interrupt() {
    if (Car* car = CarManager()) {
        car->SetIsCastingSkill(false);
        car->SetISHUDHidden(false);
    }
    return CarAbility::Interrupt();
}

void AbilityKnightressSpecial::OnAnimationEventNotifySkills(const std::string& message) {
    CarAbility::OnAnimationEventNotifySkills(message);
    Car* car = CarManager();
    if (!car) return;
    if (message == dealUltimateDamageMessage) {
        DealUltimateDamage();
    } else if (message == becomeUntargetableMessage) {
        car->SetIsTargetable(false);
        car->SetISHUDHidden(true);
    } else if (message == becomeTargetableMessage) {
        if (CarAnimation* animation = car->Animation()) animation->ResetAllTriggers(false);
        car->SetIsTargetable(true);
        car->SetISHUDHidden(false);
        car->SetIsCastingSkill(false);
    } else if (message == startPauseMessage) {
        StartRoutine(PauseRoutine());
    }
}

void AbilityKnightressSpecial::DealUltimateDamage() {
    Car* car = CarManager();
    IMatchDirector* director = BattleServices::Director();
    if (!car || !director) return;
    const bool inFront = car->EnemiesAreInFront();
    const bool ownNeighbour = HasNeighbour(car);
    std::vector<Engine::Handle<Car>> struck;
    for (Car* c : car->IsAlly() ? director->EnemyCars() : director->AllyCars()) {
        if (!c || !c->IsValidTarget()) continue;
        // With enemies in front, only those the car is behind are kept; otherwise only those it is
        // in front of.
        if (inFront ? !car->IsBehind(c) : !car->IsInFrontOf(c)) continue;
        // The side matters only when both cars have a living neighbour. A car without one strikes
        // both sides, and an enemy without one is struck from either side; with two neighbouring
        // enemies facing a car that has a neighbour, only the enemy on its own side is hit.
        if (ownNeighbour && HasNeighbour(c) && !car->IsOnTheSameSideAs(c)) continue;
        struck.emplace_back(c);
    }
    // Hits are dealt after the choice: a kill changes the lists.
    for (const Engine::Handle<Car>& h : struck) {
        Car* c = h.Get();
        // An earlier hit in this loop may have removed a car chosen above.
        if (!c) continue;
        c->TakeDamage(car, MetaAbility().get(), AbilityDamageType(), AbilityDamageMultiplier(), false, true, true);
        if (m_hitFX)
            if (auto* fx = m_hitFX->GetPooledInstance<StalwartParticleSystem>(car)) {
                // Placed before it is activated, so the effect starts at the struck car.
                fx->GetTransform()->SetPosition(c->PositionWorld());
                fx->Activate();
            }
    }
}

Engine::Routine AbilityKnightressSpecial::PauseRoutine() {
    m_isWaiting = true;
    // A negative duration counts as zero; the default of 1 holds for one real second.
    co_await Engine::WaitForSecondsRealtime(std::max(0.0f, m_pauseDuration));
    // Cleared before the car is checked, so the flag cannot stay set when the routine ends early.
    m_isWaiting = false;
    Car* car = CarManager();
    if (!car) co_return;
    if (Engine::Transform* container = ContainerTransform(car)) container->SetRotation(Quaternion::Identity());
    if (CarAnimation* animation = car->Animation()) {
        // The reset has to come first, or it would wipe the return trigger set right after it.
        animation->ResetAllTriggers(false);
        animation->SetTrigger(m_returnTrigger);
    }
}
