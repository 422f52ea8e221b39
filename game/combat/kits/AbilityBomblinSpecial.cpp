/*
 * Carries out a bombing raid: a pooled plane flies in, bombs fall on the opponents' lane slots at
 * random intervals, and the plane leaves. AbilityActivation starts the raid routine, which waits
 * for the plane routine and then triggers the car's return animation; animation messages
 * separately switch the car's protection on and off. Each bomb falls by its own tween and reports
 * its landing to OnBombReach, which decides the damage from whoever stands in the slot at that
 * moment. The plane and its sound are members shared by the routine and the clean-up helpers, so a
 * path that ends a started raid must release both.
 */
#include "game/combat/kits/AbilityBomblinSpecial.h"

#include <cmath>
#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TransformTweens.h"
#include "framework/utils/Extensions.h"
#include "framework/utils/Helpers.h"
#include "game/battle/CameraManager.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarAudio.h"
#include "game/battle/LaneManager.h"
#include "game/combat/AbilityParams.h"
#include "game/combat/CarWeapons.h"
#include "game/effects/StalwartParticleSystem.h"

namespace {

using CarList = std::vector<Engine::Handle<Car>>;

// Null until the lane manager exists, so callers test the result before using it.
LaneManager* Lanes() { return LaneManager::Initialized() ? LaneManager::Instance() : nullptr; }

// The upper bound is itself a valid slot.
bool ValidSlot(int slot) { return slot >= 0 && slot <= LaneManager::MAX_POSITION_NUMBER; }

// Differs from AnyLiving for cars that are alive but cannot be targeted: those pause the drops,
// while having nobody alive ends them. A handle whose car is gone counts for neither.
bool AnyLiveTarget(const CarList& cars) {
    for (const auto& c : cars)
        if (c && c->IsValidTarget()) return true;
    return false;
}

bool AnyLiving(const CarList& cars) {
    for (const auto& c : cars)
        if (c && c->IsAlive()) return true;
    return false;
}

// The centre of the box around the slot anchors of the live targets; none when there is none.
std::optional<Engine::Vector3> OpponentsCentre(const CarList& cars) {
    LaneManager* lanes = Lanes();
    if (!lanes) return std::nullopt;
    std::vector<Engine::Vector3> anchors;
    for (const auto& c : cars)
        if (c && c->IsValidTarget() && ValidSlot(c->GetLanePosition()))
            anchors.push_back(lanes->GetAnchorPosition(c->GetLanePosition(), false));
    if (anchors.empty()) return std::nullopt;
    return VL::Utils::Helpers::CenterPosition(anchors);
}

// The curve is captured by value, so the tween has its own copy and does not depend on the ability
// staying alive.
Engine::EaseCurve CurveEase(const Engine::AnimationCurve& curve) {
    return [curve](float t) { return curve.Evaluate(t); };
}

}  // namespace

// ---- RocketRaidBomb ----

void RocketRaidBomb::Launch(Engine::Vector3 startPos, Engine::Vector3 endPos, float speed, std::function<void()> onReach,
                            Car* owner) {
    m_startPos = startPos;
    m_endPos = endPos;
    m_owner = owner;
    m_onReach = std::move(onReach);
    Engine::Transform* own = GetTransform();
    own->SetPosition(startPos);
    // Must be set before the early landing below, since Land does nothing for a bomb that is not
    // travelling.
    m_isTraveling = true;
    const float distance = (endPos - startPos).Magnitude();
    // A speed of 0 or less would never arrive: the bomb lands at once.
    if (speed <= 0.0f || distance <= 0.0f) {
        Land();
        return;
    }
    Engine::Handle<RocketRaidBomb> self(this);
    // The tween takes a duration, so it is derived from the speed: 20 units at 10 per second take
    // 2 seconds.
    Engine::TransformTweens::Move(own, endPos, distance / speed)
        .OnUpdate([self] {
            // A bomb dropped straight down looks along the vertical axis, where a vertical up
            // vector would leave its roll undefined; the z axis serves as up instead.
            if (self && self->m_lookAtTarget && self->m_isTraveling) self->GetTransform()->LookAt(self->m_endPos, Engine::Vector3(0.0f, 0.0f, 1.0f));
        })
        .OnComplete([self] {
            if (self) self->Land();
        })
        .OnKill([self] {
            // A fall cut short while the bomb is still out lands where it was aimed.
            if (self && self->m_isTraveling && self->GetGameObject()->ActiveInHierarchy()) self->Land();
        });
}

void RocketRaidBomb::Land() {
    // Completion and kill of the tween can both lead here; the flag lets only the first one
    // through, so a launch gives one explosion and one callback.
    if (!m_isTraveling) return;
    m_isTraveling = false;
    // Snaps to the exact end point, because the callback measures its hit distance from the bomb's
    // transform after m_endPos has been cleared.
    GetTransform()->SetPosition(m_endPos);
    Car* owner = m_owner.Get();
    if (StalwartParticleSystem* fx = m_explosionFX.Get())
        if (auto* blast = fx->GetPooledInstance<StalwartParticleSystem>(owner))
            blast->GetTransform()->SetPosition(GetTransform()->Position());
    if (CarAudio* audio = owner ? owner->Audio() : nullptr) audio->Play(m_bombExplosionSFX, false);
    m_startPos = {};
    m_endPos = {};
    // The callback is moved out and the member cleared before it runs, so a callback that launches
    // this bomb again does not have its new one wiped. The explicit null is needed because a
    // moved-from function has an unspecified state.
    std::function<void()> onReach = std::move(m_onReach);
    m_onReach = nullptr;
    Activate(true);
    if (onReach) onReach();
}

void RocketRaidBomb::Start() {
    // A bomb that is already falling at its first start stays out until it has landed.
    if (!m_isTraveling) DelayedDestroy::Start();
}

void RocketRaidBomb::OnDisable() {
    // Clearing the flag first means that a tween ending after the bomb was switched off finds
    // nothing to land: no blast, no sound, no damage.
    m_isTraveling = false;
    DelayedDestroy::OnDisable();
}

// ---- AbilityBomblinSpecial ----

bool AbilityBomblinSpecial::CanCast() {
    const Car* car = CarManager();
    // The raid check keeps a second raid from overwriting the plane and sound members of the
    // first.
    return CarAbility::CanCast() && !IsRaidRunning() && car && car->HasAbilityEnemyTargets();
}

bool AbilityBomblinSpecial::CanInterrupt() const {
    const Car* car = CarManager();
    // The take-off message sets this status, so the car cannot be interrupted while it is away.
    // The same holds when something else has made it untargetable.
    if (car && car->HasStatus(CarStatus::UNTARGETABLE)) return false;
    return CarAbility::CanInterrupt();
}

void AbilityBomblinSpecial::AbilityActivation() {
    // A return left over from an earlier raid must not bring the car back at once.
    if (Car* car = CarManager())
        if (CarAnimation* animation = car->Animation()) animation->ResetTrigger(m_returnAnimationTriggerName);
    m_rocketRaidRoutine = StartRoutine(RocketRaidRoutine());
    if (CarWeapons* weapons = CarWeapons::Of(CarManager())) weapons->ResetTargetingAndSequence();
}

void AbilityBomblinSpecial::OnAnimationEventNotifySkills(const std::string& message) {
    CarAbility::OnAnimationEventNotifySkills(message);
    Car* car = CarManager();
    if (!car) return;
    // The two messages form a pair: whatever is set or removed here must be reversed in the
    // landing branch, or the car keeps that state after the raid.
    if (message == becomeInvincibleMessage) {
        car->SetStatus(CarStatus::UNTARGETABLE | CarStatus::DAMAGE_IMMUNE);
        car->RemoveStatus(CarStatus::CAN_ATTACK);
        car->SetISHUDHidden(true);
    } else if (message == landedMessage) {
        car->RemoveStatus(CarStatus::UNTARGETABLE | CarStatus::DAMAGE_IMMUNE);
        car->SetStatus(CarStatus::CAN_ATTACK);
        car->SetISHUDHidden(false);
        // Attacking has just been allowed again, so the cooldown holds back the first shot after
        // landing.
        if (CarWeapons* weapons = CarWeapons::Of(car)) weapons->SetAttackCooldown(LandedAttackCooldown);
        if (CarAnimation* animation = car->Animation()) animation->ResetAllTriggers(false);
    }
}

int AbilityBomblinSpecial::BombCount() const {
    if (!MetaAbility()) return DefaultBombCount;
    // Fractions are cut down, so a parameter of 4.9 gives 4 bombs.
    return static_cast<int>(std::floor(AbilityParam(MetaAbility().get(), 2, Level(), DefaultBombCount)));
}

float AbilityBomblinSpecial::ExtraZOffset() const {
    float e = m_planeExtraZOffset;
    IMatchDirector* director = BattleServices::Director();
    // The two sign changes cancel out: an offset of 3 becomes -3 for a front approach or for an
    // enemy caster, and stays 3 when both apply.
    if (director && director->CurrentWaveApproach() == ApproachDirection::Front) e = -e;
    if (const Car* car = CarManager(); car && car->IsEnemy()) e = -e;
    return e;
}

void AbilityBomblinSpecial::OnBombReach(RocketRaidBomb* bomb, int lanePosition) {
    LaneManager* lanes = Lanes();
    Car* car = CarManager();
    if (!lanes || !car || !bomb || !ValidSlot(lanePosition)) return;
    // The slot is looked up at impact, so a car that moved in during the fall can be hit, and one
    // that moved out is spared.
    Car* victim = lanes->AtPosition(lanePosition);
    if (!victim || victim->IsAlly() == car->IsAlly() || !victim->IsValidTarget()) return;
    // The radius scales with the lanes: a factor of 0.5 and lanes 4 wide would give 2 units. A car
    // assigned to the slot but still farther away takes no damage.
    const float reach = ImpactRadiusLaneWidths * lanes->LaneWidth();
    if ((bomb->GetTransform()->Position() - victim->PositionWorld()).Magnitude() > reach) return;
    victim->TakeDamage(car, MetaAbility().get(), AbilityDamageType(), AbilityDamageMultiplier(), false, true, true);
}

RocketRaidBomb* AbilityBomblinSpecial::SpawnBomb(int lanePosition, float altitude) {
    LaneManager* lanes = Lanes();
    RocketRaidBomb* templateBomb = m_bombTemplate.Get();
    if (!lanes || !templateBomb || !ValidSlot(lanePosition)) return nullptr;
    RocketRaidBomb* bomb = templateBomb->GetPooledInstance<RocketRaidBomb>();
    if (!bomb) return nullptr;
    // Scatters the bomb around the anchor by up to an eighth of the lane width and a quarter of
    // its length to either side: in a lane 4 by 8, x stays within 0.5 and z within 2.
    const float x = Engine::Random::Range(-0.125f, 0.125f) * lanes->LaneWidth();
    const float z = Engine::Random::Range(-0.25f, 0.25f) * lanes->LaneLength();
    bomb->GetTransform()->SetPosition(lanes->GetAnchorPosition(lanePosition, true) + Engine::Vector3(x, altitude, z));
    bomb->SetLanePosition(lanePosition);
    return bomb;
}

void AbilityBomblinSpecial::OnDestroy() {
    // The ability can be destroyed in mid-raid, before the routine reaches its own clean-up, so
    // the sound is stopped here.
    StopFlySound();
    CarAbility::OnDestroy();
}

void AbilityBomblinSpecial::HandBackPlane() {
    DelayedDestroy* plane = m_plane.Get();
    // Cleared before the hand-back, so a second call finds no plane. A plane that is inactive or
    // already has a return pending is left alone, which avoids returning it twice.
    m_plane = {};
    if (plane && plane->GetGameObject()->ActiveInHierarchy() && !plane->HasPendingReturn()) plane->Activate(true);
}

void AbilityBomblinSpecial::StopFlySound() {
    // Taking the handle out of the member makes repeated calls harmless.
    SoundHandlePtr sound = std::move(m_flySound);
    m_flySound = nullptr;
    if (!sound || !m_flySFX) return;
    const Car* car = CarManager();
    if (CarAudio* audio = car ? car->Audio() : nullptr)
        audio->Stop(sound);
    else
        sound->Stop();
}

Engine::Routine AbilityBomblinSpecial::RocketRaidRoutine() {
    // The opponents are fixed when the raid starts; cars that join later do not keep it going or
    // add slots. Handles are stored because cars may vanish during the raid.
    CarList opponents;
    if (Car* car = CarManager())
        if (IMatchDirector* director = BattleServices::Director())
            for (Car* c : car->IsAlly() ? director->EnemyCars() : director->AllyCars()) opponents.emplace_back(c);
    co_await PlaneRoutine(opponents);
    // Runs however the plane routine ended, even when there was no target or no plane, since the
    // car waits for this trigger to come back.
    if (Car* car = CarManager())
        if (CarAnimation* animation = car->Animation()) animation->SetTrigger(m_returnAnimationTriggerName);
    m_rocketRaidRoutine = {};
}

void AbilityBomblinSpecial::DropBomb(std::vector<int>& slots) {
    LaneManager* lanes = Lanes();
    Car* car = CarManager();
    // Needs a non-empty list. The slot is used up even if no bomb can be made, and the caller
    // counts the drop either way.
    const int slot = slots.back();
    slots.pop_back();
    if (!lanes || !car) return;
    Car* standing = lanes->AtPosition(slot);
    // Aims at where the car stands now and does not follow it during the fall; an empty slot is
    // bombed at its anchor.
    const Engine::Vector3 impact = standing ? standing->PositionWorld() : lanes->GetAnchorPosition(slot, false);
    if (RocketRaidBomb* templateBomb = m_bombTemplate.Get())
        if (RocketRaidBomb* bomb = templateBomb->GetPooledInstance<RocketRaidBomb>()) {
            bomb->SetLanePosition(slot);
            Engine::Handle<AbilityBomblinSpecial> self(this);
            Engine::Handle<RocketRaidBomb> bombHandle(bomb);
            // The start lies straight above the impact point, so altitude and speed alone set the
            // delay: 20 units at 40 per second land after 0.5 seconds.
            bomb->Launch(impact + Engine::Vector3(0.0f, m_bombSpawnAltitude, 0.0f), impact, m_bombDropSpeed,
                         [self, bombHandle, slot] {
                             if (self) self->OnBombReach(bombHandle.Get(), slot);
                         },
                         car);
        }
    if (CarAudio* audio = car->Audio()) audio->Play(m_bombDropSFX, false);
}

// The list is taken by value because a coroutine outlives the call expression; a reference could
// dangle after the first wait. The exits before a plane is taken have nothing to release.
Engine::Routine AbilityBomblinSpecial::PlaneRoutine(CarList opponents) {
    if (!AnyLiveTarget(opponents)) co_return;
    DelayedDestroy* planeTemplate = m_planeShadowTemplate.Get();
    DelayedDestroy* plane = planeTemplate ? planeTemplate->GetPooledInstance<DelayedDestroy>() : nullptr;
    if (!plane) co_return;
    // Fresh from the pool: it must not hand itself back at its first start, mid-raid.
    plane->m_activateOnStart = false;
    m_plane = plane;
    const int bombCount = BombCount();
    const Engine::Vector3 cameraCentre =
        CameraManager::Initialized() ? CameraManager::Instance()->GetCameraCenter() : Engine::Vector3{};
    Engine::Transform* planeTransform = plane->GetTransform();
    planeTransform->SetPosition(cameraCentre + m_planeSpawnOffset);
    const float extraZ = ExtraZOffset();
    if (Car* car = CarManager())
        if (CarAudio* audio = car->Audio()) m_flySound = audio->Play(m_flySFX, true);

    Engine::Vector3 centre = OpponentsCentre(opponents).value_or(planeTransform->Position());
    {
        const Engine::Vector3 from = planeTransform->Position();
        // Only z changes on the approach; x and y stay as they were at the spawn point.
        const Engine::Vector3 hover(from.x, from.y, centre.z + extraZ);
        // The flag is shared with the tween callback, which may run after this scope has ended.
        auto arrived = std::make_shared<bool>(false);
        Engine::TweenHandle approach = Engine::TransformTweens::Move(planeTransform, hover, m_timeToArrive)
                                           .SetEase(CurveEase(m_arriveCurve))
                                           .OnComplete([arrived] { *arrived = true; });
        // The approach ends with its tween; if the tween is cut short or overruns, at the
        // latest this much later, so the raid never waits for an arrival that cannot come.
        const float limit = std::max(m_timeToArrive, 0.0f) + std::max(m_approachTimeout, 0.0f);
        float elapsed = 0.0f;
        while (!*arrived) {
            // With nobody left to hit, the raid is called off before the first bomb, and the plane
            // goes back without its leaving flight.
            if (!AnyLiveTarget(opponents)) {
                HandBackPlane();
                StopFlySound();
                co_return;
            }
            if (!approach.IsActive() || elapsed >= limit) {
                approach.Kill();
                // Puts the plane where the full approach would have ended, so the bombing starts
                // from the same place either way.
                if (DelayedDestroy* p = m_plane.Get()) p->GetTransform()->SetPosition(hover);
                break;
            }
            co_await Engine::NextFrame();
            elapsed += Engine::Time::DeltaTime();
        }
    }

    int bombsLeft = bombCount;
    // The first bomb waits for a random delay as well.
    double nextDrop = Engine::Time::ScaledTimeAsDouble() + Engine::Random::Range(m_minDelayBetweenBombs, m_maxDelayBetweenBombs);
    std::vector<int> slots;
    // While no opponent can be hit the drops pause, but only for so long: opponents kept
    // untargetable (another car's raid, for one) must not keep the plane, and this car, away.
    float withoutTargets = 0.0f;
    while (AnyLiving(opponents) && bombsLeft > 0) {
        if (AnyLiveTarget(opponents))
            withoutTargets = 0.0f;
        else if ((withoutTargets += Engine::Time::DeltaTime()) > m_maxWaitForTargets)
            break;
        // When no opponent can be targeted, the last centre is kept and the plane holds its place.
        centre = OpponentsCentre(opponents).value_or(centre);
        // The plane is only looked up for movement; if it has gone, the remaining bombs still
        // fall.
        if (DelayedDestroy* p = m_plane.Get()) {
            Engine::Transform* t = p->GetTransform();
            const Engine::Vector3 at = t->Position();
            const Engine::Vector3 hover(at.x, at.y, centre.z + extraZ);
            if ((hover - at).Magnitude() > HoverTolerance)
                t->SetPosition(Engine::Vector3::SmoothDamp(at, hover, m_currentPlaneVelocity, PlaneSmoothTime,
                                                           PlaneMaxSpeed, Engine::Time::DeltaTime()));
        }
        if (AnyLiveTarget(opponents) && Engine::Time::ScaledTimeAsDouble() > nextDrop) {
            // Each living opponent's slot is used once, in random order, before the list is
            // refilled: three opponents and 7 bombs make two full rounds and one more drop.
            // Untargetable cars are included here, but OnBombReach spares them if they are still
            // so at impact.
            if (slots.empty()) {
                for (const auto& c : opponents)
                    if (c && c->IsAlive() && ValidSlot(c->GetLanePosition())) slots.push_back(c->GetLanePosition());
                VL::Utils::Extensions::Shuffle(slots);
                // Nobody alive stands in a valid slot, and DropBomb must not be given an empty
                // list.
                if (slots.empty()) break;
            }
            DropBomb(slots);
            // Counted from now and not from the missed time, so a pause in the drops is not
            // followed by a burst.
            nextDrop = Engine::Time::ScaledTimeAsDouble() + Engine::Random::Range(m_minDelayBetweenBombs, m_maxDelayBetweenBombs);
            --bombsLeft;
        }
        co_await Engine::NextFrame();
    }

    // SmoothDamp carries its velocity from frame to frame in this member; without the reset the
    // next raid would start with leftover motion.
    m_currentPlaneVelocity = {};
    if (DelayedDestroy* p = m_plane.Get()) {
        Engine::Transform* t = p->GetTransform();
        const Engine::Vector3 at = t->Position();
        // Continues in the direction of arrival: with a spawn offset of -10 in z and an extra
        // offset of 2, the plane moves 18 further along z.
        const Engine::Vector3 away = at - Engine::Vector3(0.0f, 0.0f, 2.0f * m_planeSpawnOffset.z + extraZ);
        Engine::TweenHandle leave =
            Engine::TransformTweens::Move(t, away, m_timeToLeave).SetEase(CurveEase(m_leaveCurve));
        Engine::Handle<Engine::Renderer> renderer(p->GetGameObject()->GetComponentInChildren<Engine::Renderer>(true));
        const float limit = std::max(m_timeToLeave, 0.0f) + std::max(m_approachTimeout, 0.0f);
        float elapsed = 0.0f;
        while (leave.IsActive() && !leave.IsComplete() && elapsed < limit) {
            // Once the plane is out of view, the rest of its flight need not be waited for.
            if (renderer && !renderer->IsVisible()) break;
            co_await Engine::NextFrame();
            elapsed += Engine::Time::DeltaTime();
        }
    }
    // Both helpers do nothing when their member is already empty, so this ending also suits a raid
    // whose plane or sound has gone.
    StopFlySound();
    HandBackPlane();
}
