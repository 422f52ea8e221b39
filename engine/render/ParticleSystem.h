#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace Engine {

// How Stop ends a system: stop emitting and remove the live particles at once, or stop
// emitting and let the live particles finish their lifetime.
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

// Where new particles start and which way they fly: from a random point inside a sphere
// outwards, or from a disc at the object's origin inside a cone around its forward (+z) axis.
enum class ParticleSystemShapeType { Sphere = 0, Cone = 4 };
// Live particles stay with the object (Local: positions in its space) or stay where they were
// emitted (World).
enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };

// One live particle. position is in the system's simulation space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float size = 1.0f;
    Color color = Color::White();
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
};

// A burst of particles emitted when the playback time reaches its time, once per loop.
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
};

// A particle system as state (its ParticleSystemRenderer draws it): playback (stopped, playing or paused), an
// emission flag, the playback time within the duration, and the live particles, each with its
// remaining lifetime. While it plays, the render world advances it every frame by the frame's
// scaled delta (or the unscaled one with UseUnscaledTime) times SimulationSpeed, so a scaled
// system stands still at time scale 0 and an unscaled one keeps running.
//
// Each particle starts where the shape says with StartSpeed along the shape's direction, of
// StartSize and StartColor, and lives StartLifetime seconds; gravity (GravityModifier times
// 9.81 downwards) pulls it as it flies. Emission: RateOverTime particles per second plus the bursts, while emitting, up to
// MaxParticles alive. A looping system emits forever; one that does not loop stops emitting at
// the end of its duration and stops once its last particle is gone. A stopped system counts
// as not playing; one that stopped emitting plays on while particles are alive.
//
// "withChildren" reaches the particle systems on this object and its active descendants.
class ParticleSystem : public Component {
public:
    // The main settings.
    float Duration() const { return m_duration; }
    // At least 0.05 seconds.
    void SetDuration(float seconds);
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    float StartLifetime() const { return m_startLifetime; }
    void SetStartLifetime(float seconds) { m_startLifetime = seconds; }
    int MaxParticles() const { return m_maxParticles; }
    void SetMaxParticles(int count) { m_maxParticles = count < 0 ? 0 : count; }
    float SimulationSpeed() const { return m_simulationSpeed; }
    void SetSimulationSpeed(float speed) { m_simulationSpeed = speed < 0.0f ? 0.0f : speed; }
    bool UseUnscaledTime() const { return m_useUnscaledTime; }
    void SetUseUnscaledTime(bool unscaled) { m_useUnscaledTime = unscaled; }
    float StartSpeed() const { return m_startSpeed; }
    void SetStartSpeed(float speed) { m_startSpeed = speed; }
    float StartSize() const { return m_startSize; }
    void SetStartSize(float size) { m_startSize = size < 0.0f ? 0.0f : size; }
    Color StartColor() const { return m_startColor; }
    void SetStartColor(Color color) { m_startColor = color; }
    float GravityModifier() const { return m_gravityModifier; }
    void SetGravityModifier(float modifier) { m_gravityModifier = modifier; }
    ParticleSystemSimulationSpace SimulationSpace() const { return m_simulationSpace; }
    void SetSimulationSpace(ParticleSystemSimulationSpace space) { m_simulationSpace = space; }

    // The shape settings.
    ParticleSystemShapeType ShapeType() const { return m_shapeType; }
    void SetShapeType(ParticleSystemShapeType type) { m_shapeType = type; }
    float ShapeRadius() const { return m_shapeRadius; }
    void SetShapeRadius(float radius) { m_shapeRadius = radius < 0.0f ? 0.0f : radius; }
    // Half the cone's opening in degrees (0..90).
    float ShapeAngle() const { return m_shapeAngle; }
    void SetShapeAngle(float degrees);

    // Starts playing whenever the system is enabled on an active object.
    bool PlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }

    // The emission settings.
    bool EmissionEnabled() const { return m_emissionEnabled; }
    void SetEmissionEnabled(bool enabled) { m_emissionEnabled = enabled; }
    float RateOverTime() const { return m_rateOverTime; }
    void SetRateOverTime(float perSecond) { m_rateOverTime = perSecond < 0.0f ? 0.0f : perSecond; }
    const std::vector<ParticleBurst>& Bursts() const { return m_bursts; }
    void SetBursts(std::vector<ParticleBurst> bursts) { m_bursts = std::move(bursts); }

    // Starts from the beginning when stopped and resumes when paused; a system that had stopped
    // emitting (stopped with StopEmitting, or past the end of its duration) starts emitting
    // again from the beginning. Nothing while playing and emitting.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Freezes a playing system where it is; Play resumes it.
    void Pause(bool withChildren = true);
    // Removes the live particles (a system that no longer emits then stops).
    void Clear(bool withChildren = true);
    // Advances by seconds at once, whatever the clocks say. With restart the system first goes
    // back to the beginning. A stopped (or restarted) system is left paused where the
    // simulation ended; a playing one keeps playing, a paused one stays paused. The state has
    // no step size, so fixedTimeStep changes nothing.
    void Simulate(float seconds, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);
    // Emits count particles now (up to MaxParticles); a stopped system plays until they are gone.
    void Emit(int count);

    bool IsPlaying() const { return m_state == State::Playing; }
    bool IsPaused() const { return m_state == State::Paused; }
    bool IsStopped() const { return m_state == State::Stopped; }
    bool IsEmitting() const { return m_state != State::Stopped && m_emitting; }
    // True while the system emits or has live particles (also for one of its children).
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    // The live particles, oldest first.
    const std::vector<Particle>& Particles() const { return m_particles; }
    // A particle's position in world space.
    Vector3 WorldPosition(const Particle& particle) const;
    // Playback time within the current loop.
    float PlaybackTime() const { return m_time; }
    // Every second this system has advanced since it was created (for tests and tools).
    double TotalSimulatedTime() const { return m_totalSimulated; }

    // Called by the render world once per frame while enabled on an active object.
    void Tick(float scaledDelta, float unscaledDelta);

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };

    std::vector<ParticleSystem*> Family(bool withChildren);
    std::vector<const ParticleSystem*> Family(bool withChildren) const;
    void Restart();
    void Advance(float seconds);
    void EmitOver(float from, float to, float ageAfter);
    void AddParticles(int count);
    // A new particle as the settings say, aged by age seconds; false when the system is full.
    bool AddParticle(float age);
    void Move(Particle& particle, float seconds) const;
    Vector3 GravityDirection() const;
    // How far a particle leaves the cone's axis per unit along it for the angle given.
    static float LeanOf(float degrees);

    float m_duration = 5.0f;
    bool m_loop = true;
    float m_startLifetime = 5.0f;
    int m_maxParticles = 1000;
    float m_simulationSpeed = 1.0f;
    bool m_useUnscaledTime = false;
    bool m_playOnAwake = true;
    bool m_emissionEnabled = true;
    float m_rateOverTime = 10.0f;
    std::vector<ParticleBurst> m_bursts;
    float m_startSpeed = 5.0f;
    float m_startSize = 1.0f;
    Color m_startColor = Color::White();
    float m_gravityModifier = 0.0f;
    ParticleSystemSimulationSpace m_simulationSpace = ParticleSystemSimulationSpace::Local;
    ParticleSystemShapeType m_shapeType = ParticleSystemShapeType::Cone;
    float m_shapeRadius = 1.0f;
    float m_shapeAngle = 25.0f;
    // The cone's lean, the tangent of m_shapeAngle (capped), worked out whenever the angle is set.
    float m_lean = LeanOf(m_shapeAngle);

    State m_state = State::Stopped;
    bool m_emitting = false;
    float m_time = 0.0f;
    float m_emitDebt = 0.0f;
    std::vector<Particle> m_particles;
    double m_totalSimulated = 0.0;
};

}  // namespace Engine
