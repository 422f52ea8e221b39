#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"

// A particle system whose clock the car's material manager switches between scaled and real
// time (real time for the car that prepares its special).
class ITimeManaged {
public:
    virtual ~ITimeManaged() = default;
    virtual void SetTimescaleScaled() = 0;
    virtual void SetTimescaleUnscaled() = 0;
    virtual bool IsUsingUnscaledTime() const = 0;
};

// Switches its particle system (the one on its object when none is set) between the clocks.
class TimescaleManagedParticleSystem : public Engine::Component, public ITimeManaged {
public:
    TimescaleManagedParticleSystem() = default;
    TimescaleManagedParticleSystem(const TimescaleManagedParticleSystem& other)
        : Engine::Component(other), m_particleSystem(other.m_particleSystem) {}

    Engine::Handle<Engine::ParticleSystem> m_particleSystem;

    void Initialize();
    void SetTimescaleScaled() override;
    void SetTimescaleUnscaled() override;
    bool IsUsingUnscaledTime() const override { return m_isUnscaled; }

    void Awake() override { Initialize(); }

private:
    bool m_isUnscaled = false;
};

// Adds the part of the frame the time scale took away, whenever the battle runs more than 10 %
// slower than real time, so that the system keeps real-time speed.
class TimescaleIndependantParticles : public Engine::Component {
public:
    TimescaleIndependantParticles() = default;
    TimescaleIndependantParticles(const TimescaleIndependantParticles& other)
        : Engine::Component(other), m_target(other.m_target) {}

    Engine::Handle<Engine::ParticleSystem> m_target;

    void Awake() override;
    void Update() override;
};

// Advances its system by real time while the battle is paused (time scale below 0.01).
class UnscaledTimeParticleSystem : public Engine::Component {
public:
    UnscaledTimeParticleSystem() = default;
    UnscaledTimeParticleSystem(const UnscaledTimeParticleSystem& other)
        : Engine::Component(other), m_particleSystem(other.m_particleSystem) {}

    Engine::Handle<Engine::ParticleSystem> m_particleSystem;

    void Awake() override;
    void Update() override;
};
