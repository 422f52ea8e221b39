/*
 * Runs a particle system as a small state machine over a list of live particles. Tick, for a
 * playing system, and Simulate both lead to Advance, which ages and moves the existing particles,
 * drops the dead ones and then emits new ones through EmitOver and AddParticle. The state and the
 * emitting flag are separate: a system that has stopped emitting stays in the Playing state until
 * its last particle is gone. A stopped system holds no particles, and the methods that change the
 * state keep it so.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace Engine {
namespace {

constexpr float kMinimumDuration = 0.05f;
constexpr float kGravity = 9.81f;

// A direction picked evenly over the sphere.
Vector3 RandomDirection() {
    // An even height and an even angle together cover the sphere evenly; two even angles would
    // crowd the poles.
    const float z = Random::Range(-1.0f, 1.0f);
    const float a = Random::Range(0.0f, 6.28318531f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

}  // namespace

// Out of line, so that an angle given as a constant gets the run-time tangent as any other does
// (one folded while compiling may differ in the last bit).
float ParticleSystem::LeanOf(float degrees) { return std::min(std::tan(degrees * 0.0174532925f), 1000.0f); }

void ParticleSystem::SetShapeAngle(float degrees) {
    m_shapeAngle = degrees < 0.0f ? 0.0f : (degrees > 90.0f ? 90.0f : degrees);
    m_lean = LeanOf(m_shapeAngle);
}

// The lower limit also lets the loop in Advance end: with a duration of 0 a looping system would
// take steps of length 0 for ever.
void ParticleSystem::SetDuration(float seconds) { m_duration = std::max(kMinimumDuration, seconds); }

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren || !GetGameObject()) return {this};
    std::vector<ParticleSystem*> family = GetGameObject()->GetComponentsInChildren<ParticleSystem>();
    // The search may leave this system out; it is then put first, so a call reaches at least the
    // system it was made on.
    if (std::find(family.begin(), family.end(), this) == family.end()) family.insert(family.begin(), this);
    return family;
}

std::vector<const ParticleSystem*> ParticleSystem::Family(bool withChildren) const {
    std::vector<ParticleSystem*> family = const_cast<ParticleSystem*>(this)->Family(withChildren);
    return {family.begin(), family.end()};
}

// Leaves the state and the emitting flag alone; the callers set both afterwards.
void ParticleSystem::Restart() {
    m_time = 0.0f;
    m_emitDebt = 0.0f;
    m_particles.clear();
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* s : Family(withChildren)) {
        switch (s->m_state) {
            case State::Stopped:
                s->Restart();
                s->m_state = State::Playing;
                s->m_emitting = true;
                break;
            case State::Paused:
            case State::Playing:
                s->m_state = State::Playing;
                // Emission begins again from time 0, but particles still in flight are kept,
                // unlike after a full stop.
                if (!s->m_emitting) {
                    s->m_time = 0.0f;
                    s->m_emitDebt = 0.0f;
                    s->m_emitting = true;
                }
                break;
        }
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* s : Family(withChildren)) {
        if (s->m_state == State::Stopped) continue;
        s->m_emitting = false;
        s->m_time = 0.0f;
        s->m_emitDebt = 0.0f;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s->m_particles.clear();
        // Decided after the clearing above. A paused system with particles left goes back to
        // Playing, so that they can live out their time.
        s->m_state = s->m_particles.empty() ? State::Stopped : State::Playing;
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* s : Family(withChildren))
        if (s->m_state == State::Playing) s->m_state = State::Paused;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* s : Family(withChildren)) {
        s->m_particles.clear();
        // While the system emits, its state and playback time stay as they are and new particles
        // follow. Otherwise nothing is left to wait for.
        if (s->m_state != State::Stopped && !s->m_emitting) s->m_state = State::Stopped;
    }
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart, bool /*fixedTimeStep*/) {
    for (ParticleSystem* s : Family(withChildren)) {
        if (restart || s->m_state == State::Stopped) {
            s->Restart();
            s->m_emitting = true;
            s->m_state = State::Paused;
        }
        // Goes past Tick, so neither the pause nor the simulation speed has an effect here.
        s->Advance(seconds);
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    const std::size_t before = m_particles.size();
    AddParticles(count);
    // If nothing was added, for instance with a maximum of 0, the system stays stopped. Otherwise
    // it plays without emitting, so Advance stops it after the last particle.
    if (m_state == State::Stopped && m_particles.size() > before) {
        m_state = State::Playing;
        m_emitting = false;
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    for (const ParticleSystem* s : Family(withChildren))
        if (!s->m_particles.empty() || (s->m_state != State::Stopped && s->m_emitting)) return true;
    return false;
}

void ParticleSystem::AddParticles(int count) {
    for (int i = 0; i < count; ++i)
        if (!AddParticle(0.0f)) break;
}

bool ParticleSystem::AddParticle(float age) {
    if (static_cast<int>(m_particles.size()) >= m_maxParticles) return false;
    Vector3 start, direction;
    if (m_shapeType == ParticleSystemShapeType::Sphere) {
        direction = RandomDirection();
        // The cube root spreads the points evenly through the volume: half the radius encloses an
        // eighth of it, and a random value of 0.125 gives 0.5.
        start = direction * (m_shapeRadius * std::cbrt(Random::Value()));
    } else {
        // A point on the base disc; its direction leans outwards as far as the cone opens.
        const float a = Random::Range(0.0f, 6.28318531f);
        // The square root does the same for the disc's area: 0.25 gives half the radius, which
        // encloses a quarter of the disc.
        const float r = std::sqrt(Random::Value());
        const Vector3 radial{std::cos(a) * r, std::sin(a) * r, 0.0f};
        start = radial * m_shapeRadius;
        // A particle from the centre flies straight ahead and one from the rim leans fully: at 45
        // degrees the lean is 1, so it moves one unit outwards per unit forwards.
        direction = (Vector3(0.0f, 0.0f, 1.0f) + radial * m_lean).Normalized();
    }
    Particle p;
    p.velocity = direction * m_startSpeed;
    p.position = start;
    if (m_simulationSpace == ParticleSystemSimulationSpace::World && GetTransform()) {
        p.position = GetTransform()->TransformPoint(start);
        p.velocity = GetTransform()->TransformDirection(p.velocity);
    }
    p.size = m_startSize;
    p.color = m_startColor;
    p.startLifetime = m_startLifetime;
    p.remainingLifetime = m_startLifetime - age;
    // A particle that would already be dead is not stored, yet this returns true, because false
    // means full and makes AddParticles give up.
    if (!(p.remainingLifetime > 0.0f)) return true;
    m_particles.push_back(p);
    if (age > 0.0f) Move(m_particles.back(), age);
    return true;
}

namespace {
// Moves a particle for `seconds` under the gravity given (world units per second squared, in
// the simulation's space).
void MoveUnder(Particle& p, float seconds, Vector3 gravity) {
    // The position must use the velocity from before the update. This is exact for constant
    // gravity, so the step size hardly matters: from rest at -10, one step of 2 s falls 20, and
    // two of 1 s fall 5 + 15.
    p.position += p.velocity * seconds + gravity * (0.5f * seconds * seconds);
    p.velocity += gravity * seconds;
}
}  // namespace

void ParticleSystem::Move(Particle& p, float seconds) const {
    MoveUnder(p, seconds, GravityDirection() * (kGravity * m_gravityModifier));
}

Vector3 ParticleSystem::GravityDirection() const {
    if (m_simulationSpace == ParticleSystemSimulationSpace::World || !GetTransform()) return Vector3(0.0f, -1.0f, 0.0f);
    // Turned into the object's axes, so local particles still fall towards the world's down when
    // the object is tilted.
    return GetTransform()->InverseTransformDirection(Vector3(0.0f, -1.0f, 0.0f));
}

Vector3 ParticleSystem::WorldPosition(const Particle& particle) const {
    if (m_simulationSpace == ParticleSystemSimulationSpace::World || !GetTransform()) return particle.position;
    return GetTransform()->TransformPoint(particle.position);
}

// Emits what the emission settings give between playback times from and to; a particle made at
// time t has then aged by (to - t) plus ageAfter, what remains of the advance after this part.
void ParticleSystem::EmitOver(float from, float to, float ageAfter) {
    if (!m_emissionEnabled) return;
    auto add = [&](float emittedAt) { AddParticle((to - emittedAt) + ageAfter); };
    for (const ParticleBurst& burst : m_bursts)
        if (burst.time >= from && burst.time < to)
            for (int i = 0; i < burst.count; ++i) add(burst.time);
    if (m_rateOverTime <= 0.0f) return;
    const float before = m_emitDebt;
    // The debt is the fraction of a particle left over from before. With a debt of 0.5, a rate of
    // 10 and 0.12 s the total is 1.7: one particle, made 0.05 s into the step, and 0.7 carried on.
    const float total = before + m_rateOverTime * (to - from);
    const int count = static_cast<int>(std::floor(total));
    for (int k = 0; k < count; ++k) add(from + (static_cast<float>(k + 1) - before) / m_rateOverTime);
    m_emitDebt = total - static_cast<float>(count);
}

void ParticleSystem::Advance(float seconds) {
    if (!(seconds > 0.0f)) return;
    m_totalSimulated += seconds;
    // The gravity is the same for every particle of the advance: found once, not per particle
    // (in local space it takes the transform's inverse).
    if (!m_particles.empty()) {
        const Vector3 gravity = GravityDirection() * (kGravity * m_gravityModifier);
        for (Particle& p : m_particles) {
            p.remainingLifetime -= seconds;
            MoveUnder(p, seconds, gravity);
        }
    }
    // Comes before emission, so the dead make room under the maximum, and new particles, which get
    // their age in AddParticle, are not aged twice.
    std::erase_if(m_particles, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });

    float remaining = seconds;
    while (m_emitting && remaining > 0.0f) {
        // Splits the advance at the end of each loop: at 4.9 of 5 seconds, 0.3 becomes 0.1 up to
        // the end and 0.2 from the start. If the duration was cut below the current time, the step
        // is 0 and the loop ends at once.
        const float step = std::max(0.0f, std::min(remaining, m_duration - m_time));
        remaining -= step;
        EmitOver(m_time, m_time + step, remaining);
        m_time += step;
        if (m_time >= m_duration) {
            if (m_loop) {
                m_time = 0.0f;
            } else {
                m_time = m_duration;
                m_emitting = false;
            }
        }
    }
    // Only a playing system stops by itself; one left paused by Simulate stays paused even when it
    // has run out.
    if (m_state == State::Playing && !m_emitting && m_particles.empty()) m_state = State::Stopped;
}

void ParticleSystem::Tick(float scaledDelta, float unscaledDelta) {
    if (m_state != State::Playing) return;
    Advance((m_useUnscaledTime ? unscaledDelta : scaledDelta) * m_simulationSpeed);
}

void ParticleSystem::OnEnable() {
    if (RenderWorld* world = RenderWorld::Get()) world->AddParticleSystem(this);
    if (m_playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    if (RenderWorld* world = RenderWorld::Find()) world->RemoveParticleSystem(this);
    // Clearing leaves the system stopped, so enabling it again with PlayOnAwake starts from the
    // beginning.
    Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
}

}  // namespace Engine
