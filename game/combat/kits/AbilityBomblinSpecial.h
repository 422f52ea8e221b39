#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "engine/tween/TweenHandle.h"
#include "game/battle/BattleServices.h"
#include "game/battle/DelayedDestroy.h"
#include "game/combat/CarAbility.h"

class Car;
class StalwartParticleSystem;

// A bomb of the rocket raid: falls straight down from its start to its impact point at a fixed
// speed (scaled time); at the impact it shows its effect, plays its sound, goes back to its pool
// after its delay and then runs the raid's callback, so the effect comes before the damage.
//
// A bomb whose fall is cut short (its tween killed from outside) still lands where it was
// aimed, and a bomb already falling never hands itself back at its first start: no bomb of a
// raid is lost.
class RocketRaidBomb : public DelayedDestroy {
public:
    RocketRaidBomb() = default;
    RocketRaidBomb(const RocketRaidBomb& other)
        : DelayedDestroy(other),
          m_lookAtTarget(other.m_lookAtTarget),
          m_explosionFX(other.m_explosionFX),
          m_drawTargetLine(other.m_drawTargetLine),
          m_bombExplosionSFX(other.m_bombExplosionSFX) {}

    bool m_lookAtTarget = true;
    // Placed at the impact, not activated: its template plays on enable and returns itself.
    Engine::Handle<StalwartParticleSystem> m_explosionFX;
    // The editor's flight line; there is no editor view here, so it is kept as data only.
    bool m_drawTargetLine = true;
    SoundSample m_bombExplosionSFX;

    bool IsTraveling() const { return m_isTraveling; }
    int LanePosition() const { return m_lanePosition; }
    void SetLanePosition(int slot) { m_lanePosition = slot; }
    Engine::Vector3 StartPos() const { return m_startPos; }
    Engine::Vector3 EndPos() const { return m_endPos; }

    void Launch(Engine::Vector3 startPos, Engine::Vector3 endPos, float speed, std::function<void()> onReach, Car* owner);

    void Start() override;
    void OnDisable() override;

private:
    void Land();

    bool m_isTraveling = false;
    Engine::Vector3 m_startPos;
    Engine::Vector3 m_endPos;
    int m_lanePosition = 0;
    Engine::Handle<Car> m_owner;
    std::function<void()> m_onReach;
};

// The Bomblin's special, the rocket raid. The car takes off (its clip; "BecomeInvincible" makes
// it untargetable, immune and hides its bar), a bomber plane flies in over the camera's view,
// hovers over the opposing team and drops its bombs one at a time onto the opponents' lane
// slots, every slot once before any twice; then it leaves, the car is told to fly back
// ("FlyBack") and its landing clip ("Landed") puts it back into the fight.
//
// The raid never hangs: the approach ends at the latest m_approachTimeout scaled seconds after
// its tween's own length, the departure at the latest after its tween's length plus the same
// margin, and the plane leaves once no opponent could be hit for m_maxWaitForTargets seconds;
// plane and bombs taken fresh from their pools never hand themselves back at their first start,
// so they stay out until the raid is done with them.
class AbilityBomblinSpecial : public CarAbility {
public:
    static constexpr const char* becomeInvincibleMessage = "BecomeInvincible";
    static constexpr const char* landedMessage = "Landed";
    static constexpr const char* m_returnAnimationTriggerName = "FlyBack";
    // Bombs of a special without progression data.
    static constexpr int DefaultBombCount = 9;
    // The plane stops following the opponents' centre within this distance of it.
    static constexpr float HoverTolerance = 0.1f;
    static constexpr float PlaneSmoothTime = 0.5f;
    static constexpr float PlaneMaxSpeed = 15.0f;
    // A bomb hurts the car in its slot only within this many lane widths of it.
    static constexpr float ImpactRadiusLaneWidths = 3.0f;
    // Attack cooldown of the car once it has landed, seconds.
    static constexpr float LandedAttackCooldown = 0.5f;

    AbilityBomblinSpecial() = default;
    AbilityBomblinSpecial(const AbilityBomblinSpecial& other)
        : CarAbility(other),
          m_planeShadowTemplate(other.m_planeShadowTemplate),
          m_bombTemplate(other.m_bombTemplate),
          m_planeSpawnOffset(other.m_planeSpawnOffset),
          m_planeExtraZOffset(other.m_planeExtraZOffset),
          m_timeToArrive(other.m_timeToArrive),
          m_arriveCurve(other.m_arriveCurve),
          m_timeToLeave(other.m_timeToLeave),
          m_leaveCurve(other.m_leaveCurve),
          m_minDelayBetweenBombs(other.m_minDelayBetweenBombs),
          m_maxDelayBetweenBombs(other.m_maxDelayBetweenBombs),
          m_bombSpawnAltitude(other.m_bombSpawnAltitude),
          m_bombDropSpeed(other.m_bombDropSpeed),
          m_flySFX(other.m_flySFX),
          m_bombDropSFX(other.m_bombDropSFX),
          m_approachTimeout(other.m_approachTimeout),
          m_maxWaitForTargets(other.m_maxWaitForTargets) {}

    Engine::Handle<DelayedDestroy> m_planeShadowTemplate;
    Engine::Handle<RocketRaidBomb> m_bombTemplate;
    Engine::Vector3 m_planeSpawnOffset{0.0f, 0.0f, -40.0f};
    float m_planeExtraZOffset = 0.0f;
    float m_timeToArrive = 2.0f;
    Engine::AnimationCurve m_arriveCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float m_timeToLeave = 2.0f;
    Engine::AnimationCurve m_leaveCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float m_minDelayBetweenBombs = 0.15f;
    float m_maxDelayBetweenBombs = 0.5f;
    float m_bombSpawnAltitude = 27.5f;
    float m_bombDropSpeed = 2.0f;
    SoundSample m_flySFX;
    SoundSample m_bombDropSFX;
    // Scaled seconds the approach and the departure may overrun their tweens.
    float m_approachTimeout = 1.0f;
    // Scaled seconds the plane hovers while no opponent can be hit before it leaves.
    float m_maxWaitForTargets = 5.0f;

    bool CanCast() override;
    bool CanInterrupt() const override;
    void AbilityActivation() override;
    void OnAnimationEventNotifySkills(const std::string& message) override;

    bool IsRaidRunning() const { return m_rocketRaidRoutine.IsRunning(); }
    // floor(parameter 2) of the special at its level; DefaultBombCount without progression data.
    int BombCount() const;
    // The extra z offset of the hover point, with its sign for this wave and this car's team.
    float ExtraZOffset() const;
    // The plane of the running raid; null when none is out.
    DelayedDestroy* Plane() const { return m_plane.Get(); }

    void OnBombReach(RocketRaidBomb* bomb, int lanePosition);
    // A bomb from the pool over the slot's anchor, jittered by up to 1/8 lane width along x and
    // 1/4 lane length along z, `altitude` up. The raid drops its bombs by its own rule.
    RocketRaidBomb* SpawnBomb(int lanePosition, float altitude);

    void OnDestroy() override;

private:
    Engine::Routine RocketRaidRoutine();
    Engine::Routine PlaneRoutine(std::vector<Engine::Handle<Car>> opponents);
    void HandBackPlane();
    void StopFlySound();
    void DropBomb(std::vector<int>& slots);

    Engine::Vector3 m_currentPlaneVelocity;
    Engine::RoutineHandle m_rocketRaidRoutine;
    Engine::Handle<DelayedDestroy> m_plane;
    SoundHandlePtr m_flySound;
};
