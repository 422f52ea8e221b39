#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/battle/BattleMetaData.h"

class Car;
class CarToSpawn;
class CarWave;
namespace Engine {
class GameObject;
}

// The services of the battle that the car unit, its sounds and the waves call into but that
// other parts of the game own: the match director, the combat texts, the meta hub's abilities,
// the time-scale state and the audio manager. Each is reached through BattleServices, which
// holds at most one of each; absent means "not initialised" to every caller.

// The match director, as the cars and waves use it.
class IMatchDirector {
public:
    virtual ~IMatchDirector() = default;
    virtual bool IsInitialized() const = 0;
    virtual bool UseDataFromMeta() const = 0;
    // Full lists of each side and the cars of each side still alive.
    virtual const std::vector<Car*>& AllyCars() const = 0;
    virtual const std::vector<Car*>& EnemyCars() const = 0;
    virtual std::vector<Car*> AllyCarsAlive() const = 0;
    virtual std::vector<Car*> EnemyCarsAlive() const = 0;
    virtual ApproachDirection CurrentWaveApproach() const = 0;
    // Creates a car from a spawn record; null when it could not.
    virtual Car* SpawnCar(const CarToSpawn& record, bool isAlly) = 0;
    // Told by a car whose component is being destroyed (from its OnDestroy, so only a car that
    // woke tells it), so that no list keeps it; a director that keeps no lists of its own
    // ignores it.
    virtual void CarRemoved(Car* /*car*/) {}
    // The director's scene object, which may carry the sound source for the death sound.
    virtual Engine::GameObject* DirectorObject() const = 0;
};

// The combat texts shown over cars.
class ICombatTexts {
public:
    virtual ~ICombatTexts() = default;
    virtual void PhysicalDamage(Car* car, float value) = 0;
    virtual void PhysicalCritDamage(Car* car, float value) = 0;
    virtual void SpecialDamage(Car* car, float value) = 0;
    virtual void SpecialCritDamage(Car* car, float value) = 0;
    virtual void PhysicalMiss(Car* car, float value) = 0;
    virtual void SpecialMiss(Car* car, float value) = 0;
    virtual void Heal(Car* car, float value) = 0;
    // Status texts, without a number: the stun and charm debuffs, and immunity.
    virtual void Stun(Car* car) = 0;
    virtual void Charm(Car* car) = 0;
    virtual void Immune(Car* car) = 0;
};

// The meta hub, as the battle reads it: every ability record of the loaded meta data, in the
// hub's order.
class IBattleMeta {
public:
    virtual ~IBattleMeta() = default;
    virtual bool IsInitialized() const = 0;
    virtual std::vector<const MetaAbilityData*> Abilities() const = 0;
};

// The battle's time-scale state, as the car sounds read it.
class ITimeScaleState {
public:
    virtual ~ITimeScaleState() = default;
    virtual bool IsInitialized() const = 0;
    // The ally whose special preparation froze the battle; null when none.
    virtual Car* LastPreparingCar() const = 0;
};

// A sound asset, by identity. It holds the audio manager's sample; the battle only compares
// and passes it on.
using SoundSample = std::shared_ptr<const void>;

// One playing sound, as the audio manager hands it out.
class ISoundHandle {
public:
    virtual ~ISoundHandle() = default;
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual float StartPitch() const = 0;
    virtual const SoundSample& Sample() const = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Stops the sound, then releases it.
    virtual void Stop() = 0;
    // Gives the sound back to the audio manager, which lets it end by itself.
    virtual void Detach() = 0;
};
using SoundHandlePtr = std::shared_ptr<ISoundHandle>;

class IBattleAudio {
public:
    virtual ~IBattleAudio() = default;
    virtual bool IsInitialized() const = 0;
    // Null for a missing or muted sample, or when no sound slot is free.
    virtual SoundHandlePtr Play(const SoundSample& sample) = 0;
    // The sample asset at a resource path; null when there is none.
    virtual SoundSample LoadSample(const std::string& path) = 0;
};

// One service of the battle: a service that is an engine object reads as absent once destroyed.
template <class T>
class BattleServiceSlot {
public:
    T* Get() const { return m_tracked && !m_owner ? nullptr : m_service; }
    void Set(T* service) {
        m_service = service;
        auto* object = dynamic_cast<Engine::Object*>(service);
        m_tracked = object != nullptr;
        m_owner = Engine::Handle<Engine::Object>(object);
    }

private:
    T* m_service = nullptr;
    Engine::Handle<Engine::Object> m_owner;
    bool m_tracked = false;
};

// A service that is an engine object (a component of the arena) reads as absent once it is
// destroyed, even when nobody cleared it; one that is not (a plain object of a test) is the
// caller's to clear.
class BattleServices {
public:
    static IMatchDirector* Director() { return s_director.Get(); }
    static ICombatTexts* CombatTexts() { return s_texts.Get(); }
    static IBattleMeta* Meta() { return s_meta.Get(); }
    static ITimeScaleState* TimeScale() { return s_timeScale.Get(); }
    static IBattleAudio* Audio() { return s_audio.Get(); }

    static void SetDirector(IMatchDirector* director) { s_director.Set(director); }
    static void SetCombatTexts(ICombatTexts* texts) { s_texts.Set(texts); }
    static void SetMeta(IBattleMeta* meta) { s_meta.Set(meta); }
    static void SetTimeScale(ITimeScaleState* timeScale) { s_timeScale.Set(timeScale); }
    static void SetAudio(IBattleAudio* audio) { s_audio.Set(audio); }
    static void Reset() {
        s_director.Set(nullptr), s_texts.Set(nullptr), s_meta.Set(nullptr), s_timeScale.Set(nullptr);
        s_audio.Set(nullptr);
    }

    // Each is "initialised" when present and says so.
    static bool DirectorReady() { return Director() && Director()->IsInitialized(); }
    static bool MetaReady() { return Meta() && Meta()->IsInitialized(); }

private:

    static inline BattleServiceSlot<IMatchDirector> s_director;
    static inline BattleServiceSlot<ICombatTexts> s_texts;
    static inline BattleServiceSlot<IBattleMeta> s_meta;
    static inline BattleServiceSlot<ITimeScaleState> s_timeScale;
    static inline BattleServiceSlot<IBattleAudio> s_audio;
};
