/*
 * Drives a pooled projectile along an arc with one routine per launch. Both Launch overloads pass
 * through RefuseLaunch, set m_isLaunched and start a routine that calls Place each frame and
 * Arrive at the end; they differ in whether the aim is refreshed on the way. m_isLaunched covers
 * the time from launch to arrival or return to the pool, and clearing it at both of those points
 * makes the object launchable again.
 */
#include "game/combat/ArcProjectile.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "framework/utils/QuadraticBezier.h"
#include "game/battle/Car.h"
#include "game/battle/CarAudio.h"
#include "game/effects/BattleQueries.h"

Car* ArcProjectile::Owner() const { return m_owner.Get(); }
void ArcProjectile::SetOwner(Car* car) { m_owner = car; }

void ArcProjectile::Awake() {
    if (m_lookAtCamera) m_lookAtTarget = false;
}

void ArcProjectile::OnReturnToPool() {
    m_isLaunched = false;
    m_launchRoutine = {};
}

// The flight check comes first: bad arguments must not send a projectile that is already flying
// back to its pool.
bool ArcProjectile::RefuseLaunch(bool badArguments) {
    if (m_isLaunched) {
        Engine::Log::Warning("ArcProjectile: '" + GetGameObject()->Name() + "' is already in flight; launch refused",
                             GetGameObject());
        return false;
    }
    if (badArguments) {
        ReturnToPool();
        return false;
    }
    return true;
}

bool ArcProjectile::Launch(Engine::Vector3 worldStart, Engine::Transform* target, std::function<void()> onReachCallback,
                           float arcHeight, float travelTime, Car* owner) {
    // Guarded because it runs before the refusal: a refused second launch must not change the
    // owner of the running flight, whose car plays the reach sound.
    if (!m_isLaunched) m_owner = owner;
    if (!RefuseLaunch(!target || travelTime <= 0.0f)) return false;
    m_isLaunched = true;
    m_target = target;
    m_launchRoutine = StartRoutine(FlyRoutine(worldStart, std::move(onReachCallback), arcHeight, travelTime));
    return true;
}

bool ArcProjectile::Launch(Engine::Vector3 worldStart, Engine::Vector3 target, std::function<void()> onReachCallback,
                           float arcHeight, float travelTime, Car* owner) {
    if (!m_isLaunched) m_owner = owner;
    if (!RefuseLaunch(travelTime <= 0.0f)) return false;
    m_isLaunched = true;
    m_launchRoutine = StartRoutine(FlyRoutineLocation(worldStart, target, std::move(onReachCallback), arcHeight, travelTime));
    return true;
}

void ArcProjectile::Place(Engine::Vector3 start, Engine::Vector3 aim, float arcHeight, float t, bool faceCamera) {
    const Engine::Vector3 point = VL::Utils::QuadraticBezier::ArcPosition(start, aim, arcHeight, t, m_tangent);
    Engine::Transform* own = GetTransform();
    if (m_lookAtTarget) {
        // A zero tangent gives no direction, so the rotation is left as it was.
        if (m_tangent.SqrMagnitude() > 0.0f) own->LookAt(own->Position() + m_tangent);
    } else if (faceCamera && m_lookAtCamera) {
        Engine::Camera* camera = BattleQueries::GetMainCamera();
        if (!camera) camera = Engine::Camera::Main();
        if (camera) own->LookAt(camera->GetTransform()->Position());
    }
    own->SetPosition(point);
}

// Snaps to the aim because the frame loop ends without placing t = 1. The flag drops before the
// callback, so IsLaunched already reads false inside it.
void ArcProjectile::Arrive(Engine::Vector3 aim, const std::function<void()>& onReach) {
    GetTransform()->SetPosition(aim);
    m_isLaunched = false;
    m_launchRoutine = {};
    if (onReach) onReach();
    OnReach();
    ReturnToPool();
}

Engine::Routine ArcProjectile::FlyRoutine(Engine::Vector3 start, std::function<void()> onReach, float arcHeight,
                                          float travelTime) {
    Engine::Transform* target = m_target.Get();
    if (!target) {
        ReturnToPool();
        co_return;
    }
    float elapsed = 0.0f;
    Engine::Vector3 aim = target->Position();
    Engine::Handle<Car> car(target->GetGameObject()->GetComponentInChildren<Car>(true));
    // Records whether the target had a car at launch. If it had, the aim freezes at its last
    // position once that car is gone or no longer valid; a target without a car is tracked for as
    // long as its transform exists.
    bool follow = static_cast<bool>(car);
    bool updateAim = true;
    while (elapsed < travelTime) {
        if (follow && (!car || !car->IsValidTarget())) {
            follow = false;
            updateAim = false;
        } else if (updateAim && m_target) {
            aim = m_target->Position();
        }
        // Launch has refused travel times of 0 or less, so the division is defined; 0.5 s into a 2
        // s flight gives t = 0.25.
        Place(start, aim, arcHeight, elapsed / travelTime, true);
        co_await Engine::NextFrame();
        elapsed += m_timescaleIndependant ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
    }
    Arrive(aim, onReach);
}

Engine::Routine ArcProjectile::FlyRoutineLocation(Engine::Vector3 start, Engine::Vector3 end, std::function<void()> onReach,
                                                  float arcHeight, float travelTime) {
    float elapsed = 0.0f;
    while (elapsed < travelTime) {
        Place(start, end, arcHeight, elapsed / travelTime, false);
        co_await Engine::NextFrame();
        elapsed += m_timescaleIndependant ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
    }
    Arrive(end, onReach);
}

void ArcProjectile::OnReach() {
    Car* owner = Owner();
    if (CarAudio* audio = owner ? owner->Audio() : nullptr) audio->Play(m_reachSFX, false);
}

// Launch assigns m_owner directly and does not pass through this override, so the fade owner is
// set by calling SetOwner.
void FadeableArcProjectile::SetOwner(Car* car) {
    ArcProjectile::SetOwner(car);
    SetFadeOwner(car);
}
