#pragma once
#include <functional>
#include <string>
#include <unordered_set>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ITriggerHandler.h"
#include "framework/utils/ObjectPool.h"
#include "framework/utils/PooledObject.h"
#include "game/combat/FadeableProjectile.h"

class Car;
class CarWeapons;
namespace Engine {
class Collider;
class Transform;
}

// Receives the contacts a child collider forwards through SendCollisionEvents. The engine has
// no solid contacts (no rigid bodies), so only overlaps arrive today.
class ICollisionEventReceiver {
public:
    virtual ~ICollisionEventReceiver() = default;
    virtual void OnContactEnterReceived(Engine::Collider* other) = 0;
    virtual void OnOverlapEnterReceived(Engine::Collider* other) = 0;
};

// On a child object with a collider: hands its overlaps to the receiver on m_target's object.
class SendCollisionEvents : public Engine::Component, public Engine::ITriggerHandler {
public:
    SendCollisionEvents() = default;
    SendCollisionEvents(const SendCollisionEvents& other) : Engine::Component(other), m_target(other.m_target) {}

    Engine::Handle<Engine::Transform> m_target;

    ICollisionEventReceiver* Target() const;
    void OnTriggerEnter(Engine::Collider* other) override;
};

// A pooled projectile that travels along a line: the firing car's weapons as owner, the cars
// already hit in this flight, a test of overlaps against cars (OnHit, empty here) and a tweened
// straight launch with an optional return to its start.
class LineProjectile : public VL::Utils::PooledObject, public ICollisionEventReceiver, public Engine::ITriggerHandler {
public:
    LineProjectile() = default;
    LineProjectile(const LineProjectile& other) : VL::Utils::PooledObject(other) {}

    void OnContactEnterReceived(Engine::Collider* other) override;
    void OnOverlapEnterReceived(Engine::Collider* other) override;
    void OnTriggerEnter(Engine::Collider* other) override { OnOverlapEnterReceived(other); }
    virtual CarWeapons* GetOwner() const;
    virtual void SetOwner(CarWeapons* owner);
    // False for no car or one already hit.
    virtual bool AddToHitList(Car* car);
    virtual void ClearHitList();
    virtual bool WasCarAlreadyHit(const Car* car) const;
    virtual void OnHit(Car* car, Engine::Collider* carCollider);
    // Flies from the start transform to `destination` in timeToReach seconds of scaled time,
    // then runs onReach; with returnToStart it flies back to the start transform and runs
    // onReturn (hitting again on the way back only with canHitOnReturn).
    virtual void Launch(Engine::Transform* startTransform, Engine::Vector3 destination, float timeToReach,
                        bool returnToStart, bool canHitOnReturn, std::function<void()> onReach,
                        std::function<void()> onReturn);
    static Engine::Routine ReturnToStartTransform(Engine::Handle<Engine::Transform> thisTransform,
                                                  Engine::Handle<Engine::Transform> destinationTransform, float time,
                                                  std::function<void()> onComplete);

private:
    Engine::Handle<Engine::Component> m_owner;
    std::unordered_set<const Car*> m_hitEnemies;
};

// A line projectile that fades with its owner car (the car of its owner weapons).
class FadeableLineProjectile : public FadeableProjectile<LineProjectile> {
public:
    FadeableLineProjectile() = default;
    FadeableLineProjectile(const FadeableLineProjectile& other) = default;

    void SetOwner(CarWeapons* owner) override;
};
