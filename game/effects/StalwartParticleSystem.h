#pragma once
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/effects/FadeablePooledObject.h"

class Car;

// A one-shot battle effect (muzzle flash, hit, explosion, buff loop). A kit takes an instance
// for its owner car from the template's pool, places it and calls Activate(); the effect plays
// and goes back to its pool m_disableDelayTime seconds later (scaled time, or real time with
// m_particlesUnscaledTimescale). It fades with its owner car. With the real-time option it also
// keeps real-time speed while the battle runs below m_timescaleTreshold.
class StalwartParticleSystem : public FadeablePooledObject {
public:
    using Callbacks = std::vector<std::function<void()>>;

    StalwartParticleSystem() = default;
    StalwartParticleSystem(const StalwartParticleSystem& other);

    Engine::Handle<Engine::ParticleSystem> m_mainParticleSystem;
    bool m_particlesUnscaledTimescale = false;
    float m_timescaleTreshold = 0.3f;
    bool m_particlesSimulateWithChildren = true;
    bool m_onEnableActivateDelayedDestroy = false;
    bool m_onEnableStartPlaying = true;
    bool m_onEnableStartEmitting = true;
    float m_disableDelayTime = 1.0f;
    bool m_disableMeshRenderersInstant = false;
    Engine::ParticleSystemStopBehavior m_stopBehaviour = Engine::ParticleSystemStopBehavior::StopEmittingAndClear;
    Callbacks m_eventOnStart;
    Callbacks m_eventOnEnable;
    Callbacks m_eventOnDisable;

    using VL::Utils::PooledObject::GetPooledInstance;
    // Called on the template: an instance from its pool, owned by `owner` (so that it fades with
    // that car from its first frame). Null when the pool gives none.
    template <class T>
    T* GetPooledInstance(Car* owner) {
        T* instance = VL::Utils::PooledObject::GetPooledInstance<T>();
        if (auto* effect = dynamic_cast<StalwartParticleSystem*>(instance)) effect->SetOwner(owner);
        return instance;
    }

    Car* Owner() const { return m_owner.Get(); }
    void SetOwner(Car* car);

    // Schedules the return to the pool; a second call restarts the wait.
    void Activate();
    // Finds the main particle system once.
    void Initialize();
    bool IsReturning() const { return m_disableRoutine.IsRunning(); }
    Engine::ParticleSystem* MainParticleSystem() const { return m_mainParticleSystem.Get(); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Engine::Routine DisableRoutine(float delay);

    bool m_initialized = false;
    Engine::Handle<Car> m_owner;
    std::vector<Engine::Handle<Engine::MeshRenderer>> m_meshRenderersToReEnable;
    Engine::RoutineHandle m_disableRoutine;
};
