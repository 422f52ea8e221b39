#pragma once
#include <optional>

#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "framework/utils/ObjectPool.h"
#include "framework/utils/PooledObject.h"
#include "game/effects/FadeablePooledObject.h"

class CarContainer;
class StalwartParticleSystem;
namespace Engine {
class LineRenderer;
class Transform;
}

// A pooled projectile that steers itself toward a car or a point: it speeds up while it faces
// its aim point and slows down while it does not, turns at a growing rate, never sinks below a
// floor height, and arrives within m_minDistanceToHit of its aim point (OnReach). Once the
// followed car is dead or untargetable it flies on to the last point taken from the car. Every
// use starts afresh: a reused projectile never aims at a point left from its previous flight.
class HomingProjectile : public FadeablePooledObject {
public:
    static constexpr const char* NoTargetError = "This projectile has no target - returning to pool.";
    // The aim point is "not faced" from this many degrees off the forward axis.
    static constexpr float FacingLimitDegrees = 85.0f;

    HomingProjectile() = default;
    HomingProjectile(const HomingProjectile& other);

    float m_linearVelocityStart = 0.0f;
    float m_linearVelocityMax = 1.0f;
    float m_linearSpeedAcceleration = 1.0f;
    float m_angularVelocityStart = 0.0f;
    float m_angularVelocityMax = 2.0f;
    float m_angularVelocityAcceleration = 1.0f;
    float m_minDistanceToHit = 0.5f;
    float m_minYPosition = 0.6f;
    bool m_decelerateIfNotFacingTarget = true;
    bool m_goToLastPositionIfNotValidTarget = true;
    bool m_useUnscaledTime = false;
    Engine::Handle<StalwartParticleSystem> m_spawnOnDestroy;
    bool m_drawMinDistanceToHit = false;

    bool HasTarget() const { return static_cast<bool>(m_target) || m_targetPos.has_value(); }
    Engine::Vector3 position() const;
    void SetPosition(Engine::Vector3 p);
    float Velocity() const { return m_velocity; }
    float AngularVelocity() const { return m_angularVelocity; }
    Engine::Vector3 LastTargetPosition() const { return m_lastTargetPosition; }

    void SetTarget(CarContainer* car);
    void SetTarget(Engine::Vector3 worldPosition);
    void SetTargetRelativePosition(CarContainer* car, Engine::Vector3 relativePos);
    void SetStartVelocity() { m_velocity = m_linearVelocityStart; }
    void SetStartAngularVelocity() { m_angularVelocity = m_angularVelocityStart; }
    virtual void OnReach();

    void OnEnable() override;
    void Update() override;

protected:
    void OnReturnToPool() override;

private:
    // The container's aim point: its transform applied to the target point, or its position.
    Engine::Vector3 ContainerAim() const;

    Engine::Handle<CarContainer> m_target;
    std::optional<Engine::Vector3> m_targetPos;
    float m_velocity = 0.0f;
    float m_angularVelocity = 0.0f;
    Engine::Vector3 m_lastTargetPosition;
};

// A straight beam from a moving start to a fixed end whose colour fades out over
// m_fadeDuration seconds of game time, after which it goes back to its pool.
class LaserFX : public VL::Utils::PooledObject {
public:
    LaserFX() = default;
    LaserFX(const LaserFX& other);

    Engine::Color m_startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color m_endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float m_fadeDuration = 0.2f;
    Engine::AnimationCurve m_fadeCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    void Set(Engine::Transform* start, Engine::Vector3 end);
    void SetPositions();
    Engine::LineRenderer* Line() const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    Engine::Handle<Engine::LineRenderer> m_lineRenderer;
    double m_startTime = 0.0;
    Engine::Handle<Engine::Transform> m_sourceTransform;
    Engine::Vector3 m_endPos;
};
