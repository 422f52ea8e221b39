/*
 * Flies a pooled projectile along a straight tween and turns its overlaps into hits on cars. An
 * overlap reaches the projectile directly or is forwarded by a child collider; both ways meet in
 * OnOverlapEnterReceived, which narrows it to a car and calls the overridable OnHit. Launch
 * empties the hit list before the flight and can hand over to a coroutine for the way back.
 * Deferred steps hold handles and test them again, because the projectile or its start can go away
 * meanwhile.
 */
#include "game/combat/LineProjectile.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TransformTweens.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/combat/CarWeapons.h"

ICollisionEventReceiver* SendCollisionEvents::Target() const {
    const Engine::Transform* t = m_target.Get();
    return t ? t->GetGameObject()->GetComponent<ICollisionEventReceiver>() : nullptr;
}

void SendCollisionEvents::OnTriggerEnter(Engine::Collider* other) {
    if (ICollisionEventReceiver* r = Target()) r->OnOverlapEnterReceived(other);
}

void LineProjectile::OnContactEnterReceived(Engine::Collider*) {}

void LineProjectile::OnOverlapEnterReceived(Engine::Collider* other) {
    if (!other) return;
    const GameSettingsData* settings = BattleSettings();
    const int32_t layer = other->GetGameObject()->Layer();
    // The range test comes before the shift because shifting by a negative or too large count is
    // undefined. With a mask of 0x100, layer 8 gives 1 and passes, layer 9 gives 0 and is dropped.
    if (!settings || layer < 0 || layer >= 32 || ((settings->carLayerMask >> layer) & 1) == 0) return;
    // The container is looked up on the collider's direct parent only, so a collider nested deeper
    // hits nothing.
    Engine::Transform* parent = other->GetTransform()->Parent();
    CarContainer* container = parent ? parent->GetGameObject()->GetComponent<CarContainer>() : nullptr;
    if (container) OnHit(container->GetCar(), other);
}

CarWeapons* LineProjectile::GetOwner() const { return Engine::CachedCast<CarWeapons>(m_owner.Get()); }
void LineProjectile::SetOwner(CarWeapons* owner) { m_owner = Engine::Handle<Engine::Component>(owner); }

// insert reports true just for a new entry, so testing and recording are one step.
bool LineProjectile::AddToHitList(Car* car) { return car && m_hitEnemies.insert(car).second; }
void LineProjectile::ClearHitList() { m_hitEnemies.clear(); }
bool LineProjectile::WasCarAlreadyHit(const Car* car) const { return m_hitEnemies.contains(car); }
void LineProjectile::OnHit(Car*, Engine::Collider*) {}

void LineProjectile::Launch(Engine::Transform* startTransform, Engine::Vector3 destination, float timeToReach,
                            bool returnToStart, bool canHitOnReturn, std::function<void()> onReach,
                            std::function<void()> onReturn) {
    ClearHitList();
    Engine::Transform* own = GetTransform();
    if (startTransform) own->SetPositionAndRotation(startTransform->Position(), startTransform->Rotation());
    Engine::Handle<LineProjectile> self(this);
    Engine::Handle<Engine::Transform> start(startTransform);
    Engine::TransformTweens::Move(own, destination, timeToReach)
        .OnComplete([self, start, destination, timeToReach, returnToStart, canHitOnReturn, onReach, onReturn] {
            if (!self) return;
            self->GetTransform()->SetPosition(destination);
            if (onReach) onReach();
            // onReach may have destroyed the projectile, so the handle is tested a second time
            // before the return flight.
            if (!self || !returnToStart) return;
            if (canHitOnReturn) self->ClearHitList();
            // If onReach has deactivated the projectile, no return starts and onReturn does not
            // run.
            if (self->GetGameObject()->ActiveInHierarchy())
                self->StartRoutine(ReturnToStartTransform(Engine::Handle<Engine::Transform>(self->GetTransform()), start,
                                                          timeToReach, onReturn));
        });
}

Engine::Routine LineProjectile::ReturnToStartTransform(Engine::Handle<Engine::Transform> thisTransform,
                                                       Engine::Handle<Engine::Transform> destinationTransform, float time,
                                                       std::function<void()> onComplete) {
    if (!thisTransform) co_return;
    const Engine::Vector3 startPosition = thisTransform->Position();
    const Engine::Quaternion startRotation = thisTransform->Rotation();
    float elapsed = 0.0f;
    while (true) {
        co_await Engine::NextFrame();
        // Losing either end stops the flight without running onComplete.
        if (!thisTransform || !destinationTransform) co_return;
        elapsed += Engine::Time::DeltaTime();
        // A return time of 0 or less ends in the first frame instead of dividing by it.
        const float t = time > 0.0f ? Engine::Mathf::Clamp01(elapsed / time) : 1.0f;
        // The destination is read again each frame, so the flight ends on a start that has moved.
        // With a time of 2 seconds, 0.5 elapsed gives t = 0.25.
        thisTransform->SetPosition(Engine::Vector3::Lerp(startPosition, destinationTransform->Position(), t));
        thisTransform->SetRotation(Engine::Quaternion::Slerp(startRotation, destinationTransform->Rotation(), t));
        if (elapsed >= time) break;
    }
    thisTransform->SetPositionAndRotation(destinationTransform->Position(), destinationTransform->Rotation());
    if (onComplete) onComplete();
}

void FadeableLineProjectile::SetOwner(CarWeapons* owner) {
    LineProjectile::SetOwner(owner);
    SetFadeOwner(owner ? owner->CarManager() : nullptr);
}
