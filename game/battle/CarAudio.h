#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/battle/BattleServices.h"
#include "game/battle/IPausable.h"

class Car;

// Plays the sounds of one battle car through the audio manager and keeps the handles of those
// still playing: regular sounds play to their end unless stopped one by one; interruptible ones
// also stop when the car is interrupted or dies. While another car prepares a special, the
// late step bends the pitch of this car's sounds with the time scale.
class CarAudio : public Engine::Component, public IPausable {
public:
    // One sample does not start twice on one car within this many seconds of real time.
    static constexpr float RepeatInterval = 0.01f;

    CarAudio() = default;
    CarAudio(const CarAudio& other) : Engine::Component(other) {}

    // Null when nothing was started: no sample, not initialised yet, the same sample within
    // RepeatInterval, or the audio manager started nothing.
    SoundHandlePtr Play(const SoundSample& sample, bool interruptible);
    bool Stop(const SoundHandlePtr& handle);
    void OnInterrupt();
    void InterruptSounds(const std::vector<SoundSample>& samples);

    bool Pause(bool isComplete) override;
    void Unpause() override;
    bool IsPaused() const override { return m_isPaused; }

    bool IsInitializedForSounds() const { return m_initialized; }
    const std::vector<SoundHandlePtr>& AudioHandles() const { return m_audioHandles; }
    const std::vector<SoundHandlePtr>& InterruptibleHandles() const { return m_interruptibleHandles; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Routine StartBody();
    void OnCarDestroyed(Car* car);
    void PauseList(std::vector<SoundHandlePtr>& list, bool pause);

    std::vector<SoundHandlePtr> m_audioHandles;
    std::vector<SoundHandlePtr> m_interruptibleHandles;
    bool m_initialized = false;
    Engine::Handle<Car> m_carManager;
    bool m_isPaused = false;
    SoundSample m_lastSample;
    double m_lastSamplePlayTime = 0.0;
};
