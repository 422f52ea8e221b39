#pragma once
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "framework/utils/ObjectPool.h"
#include "framework/utils/PooledObject.h"
#include "game/battle/BattleServices.h"
#include "game/combat/FadeableProjectile.h"

class Car;
namespace Engine {
class Transform;
}

// A lobbed projectile (bomb, rock, charm): flies from a start point along a quadratic arc that
// rises by a given height, in a given travel time, to a target object (following its car while
// that car stays a valid target) or to a fixed point; on arrival it lands exactly on the aim
// point, runs the launcher's callback, then OnReach, and goes back to its pool.
//
// A launch while already in flight is refused and leaves the running flight alone; a projectile
// back in its pool is never left marked as flying.
class ArcProjectile : public VL::Utils::PooledObject {
public:
    ArcProjectile() = default;
    ArcProjectile(const ArcProjectile& other)
        : VL::Utils::PooledObject(other),
          m_reachSFX(other.m_reachSFX),
          m_timescaleIndependant(other.m_timescaleIndependant),
          m_lookAtTarget(other.m_lookAtTarget),
          m_lookAtCamera(other.m_lookAtCamera) {}

    SoundSample m_reachSFX;
    bool m_timescaleIndependant = false;
    bool m_lookAtTarget = true;
    // Target flights only; at creation it switches m_lookAtTarget off.
    bool m_lookAtCamera = false;

    bool IsLaunched() const { return m_isLaunched; }
    Car* Owner() const;
    virtual void SetOwner(Car* car);
    virtual void OnReach();

    // Target flight. False when refused: no target or a travel time of 0 or less (the
    // projectile goes back to its pool, the callback never runs), or already in flight.
    bool Launch(Engine::Vector3 worldStart, Engine::Transform* target, std::function<void()> onReachCallback,
                float arcHeight, float travelTime, Car* owner);
    // Location flight; refused as above.
    bool Launch(Engine::Vector3 worldStart, Engine::Vector3 target, std::function<void()> onReachCallback, float arcHeight,
                float travelTime, Car* owner);

    void Awake() override;

protected:
    void OnReturnToPool() override;

private:
    Engine::Routine FlyRoutine(Engine::Vector3 start, std::function<void()> onReach, float arcHeight, float travelTime);
    Engine::Routine FlyRoutineLocation(Engine::Vector3 start, Engine::Vector3 end, std::function<void()> onReach,
                                       float arcHeight, float travelTime);
    bool RefuseLaunch(bool badArguments);
    // Moves along the arc until the travel time has passed; aim may change between frames.
    void Place(Engine::Vector3 start, Engine::Vector3 aim, float arcHeight, float t, bool faceCamera);
    void Arrive(Engine::Vector3 aim, const std::function<void()>& onReach);

    bool m_isLaunched = false;
    Engine::RoutineHandle m_launchRoutine;
    Engine::Handle<Car> m_owner;
    Engine::Vector3 m_tangent;
    Engine::Handle<Engine::Transform> m_target;
};

// An arc projectile that fades with its owner car. Its creation step replaces the base's, so
// m_lookAtCamera does not switch m_lookAtTarget off here.
class FadeableArcProjectile : public FadeableProjectile<ArcProjectile> {
public:
    FadeableArcProjectile() = default;
    FadeableArcProjectile(const FadeableArcProjectile& other) = default;

    void SetOwner(Car* car) override;
};
