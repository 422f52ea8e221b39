#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"
#include "framework/utils/ObjectPool.h"
#include "framework/utils/PooledObject.h"
#include "game/battle/BattleServices.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarAudio.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarToSpawn.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/GameSettingsData.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle/LaneManager.h"
#include "support/EngineTest.h"
#include "support/Recorder.h"

namespace ArenaTest {

// Companions the combat kits and the battle presentation will provide; here they record.
class FakeMovement : public Engine::Component, public ICarMovement {
public:
    int lanePosition = -999;
    int LanePosition() const override { return lanePosition; }
    Engine::Vector3 PositionWorld() const override;
    void SetPositionWorld(const Engine::Vector3& p) override;
};

class FakeWeapons : public Engine::Component, public ICarWeapons {
public:
    TestSupport::Recorder* log = nullptr;
    void CancelAttack(bool withAnimationReset) override;
    void OnAnimationEventNotify(const std::string& message) override;
};

class FakeHUD : public Engine::Component, public ICarHUD {
public:
    TestSupport::Recorder* log = nullptr;
    void UpdateBarValueAndVisibility() override;
    void OnAnimationEventNotifyHUD(const std::string& message) override;
};

// A special ability: records the calls the car makes and answers as configured.
class FakeAbility : public Engine::Component, public ICarAbility {
public:
    TestSupport::Recorder* log = nullptr;
    std::string label = "ability";
    bool preparing = false;
    bool canInterrupt = true;
    Car* car = nullptr;
    std::shared_ptr<MetaAbilityData> meta;
    int level = -1;

    void SetCarManager(Car* c) override { car = c; }
    Car* CarManager() const override { return car; }
    void SetMetaAbility(std::shared_ptr<MetaAbilityData> a) override { meta = std::move(a); }
    const std::shared_ptr<MetaAbilityData>& MetaAbility() const override { return meta; }
    void SetLevel(int32_t l) override { level = l; }
    bool IsPreparing() const override { return preparing; }
    bool CanInterrupt() const override { return canInterrupt; }
    bool Interrupt() override;
    void ForcePreparationFinish() override;
    void OnAnimationEventNotifySkills(const std::string& message) override;
};

// A playing sound of the fake audio manager; every call is recorded as "<call> <sample>".
class FakeSound : public ISoundHandle {
public:
    FakeSound(TestSupport::Recorder* log, SoundSample sample, std::string name, float startPitch)
        : m_log(log), m_sample(std::move(sample)), m_name(std::move(name)), m_startPitch(startPitch) {}
    bool playing = true;
    bool paused = false;
    bool detached = false;
    float pitch = 1.0f;
    bool IsPlaying() const override { return playing && !paused; }
    bool IsPaused() const override { return paused; }
    void SetPitch(float p) override { pitch = p; }
    float StartPitch() const override { return m_startPitch; }
    const SoundSample& Sample() const override { return m_sample; }
    void Pause() override;
    void Resume() override;
    void Stop() override;
    void Detach() override;
    const std::string& Name() const { return m_name; }
    // Stops recording (the fixture's trace ends before the engine tears the arena down).
    void Silence() { m_log = nullptr; }

private:
    TestSupport::Recorder* m_log;
    SoundSample m_sample;
    std::string m_name;
    float m_startPitch;
};

// The arena built in code: event bus, battle settings from an in-memory asset, a camera, a
// time-scale stand-in, a minimal match director (no meta data), fake combat texts, a fake audio
// manager and a fake meta hub. The clock has run one frame before the test starts; both random
// sources are seeded. Everything the arena does is written to `trace`, one line per thing:
//   "created <car>", "destroyed <car>", "health <car>", "full <car>"          (bus)
//   "text <Kind> <car> <value>"                                               (combat texts)
//   "play <sample>", "stop <sample>", "detach <sample>", "pause <sample>", "resume <sample>"
//   "weapons <car> cancel <reset>", "weapons <car> <message>", "hud <car> refresh", "hud <car> <message>"
//   "<ability label> interrupt|finish|<message>"
//   "hit <target> <- <source>: <true|false>"                                  (Hit())
// A car's name is its container's ("Ally_0_Tank"), as Car::ToString gives it.
class ArenaFixture : public TestSupport::EngineTest {
public:
    struct CarSetup {
        std::string model = "Tank";
        bool ally = true;
        // Stats of the car's snapshot; none: the template's 15 hit points and flat hits.
        std::optional<MetaCarStatsValue> stats;
        int level = 10;
        float mod = 50.0f;
        int lanePosition = 0;
        float startEnergy = 0.0f;
        // Trigger parameters of the car's animator; empty: no animator.
        std::vector<std::string> triggers;
        // Ability templates (made with MakeAbilityTemplate).
        std::vector<Engine::Handle<Engine::GameObject>> abilities;
        const IMetaCarData* metaCar = nullptr;
        // The real CarMovement (it takes lanePosition on the grid when that is 0..11 and the
        // grid exists) in place of the recording FakeMovement.
        bool realMovement = false;
        CarLane lane = CarLane::Front;
        int lanePriority = 1;
        int range = 1;
        // Size of the model's box collider.
        Engine::Vector3 colliderSize{1.0f, 1.0f, 1.0f};
    };

    ArenaFixture();
    ~ArenaFixture() override;

    // Creates the arena. Tests that change the settings first edit `settings` and then call it.
    void BuildArena();

    // Adds the lane grid (at the world origin, default lane size) after BuildArena; it subscribes
    // to the bus's car-destroyed event after the director's list keeping.
    LaneManager* BuildLaneGrid();

    // A car template of the given model with every companion.
    CarContainer* MakeCarTemplate(const CarSetup& setup);
    // Spawns a car through the director, gives it its stats and lane, and steps one frame so that
    // its start routine has run.
    Car* PlaceCar(const CarSetup& setup);
    Engine::Handle<Engine::GameObject> MakeAbilityTemplate(const std::string& label, bool preparing = false);

    // Calls target->TakeDamage and records the call with its result.
    bool Hit(Car* target, Car* source, const MetaAbilityData* ability = nullptr,
             MetaAbilityDamageType type = MetaAbilityDamageType::Physical, float multiplier = 1.0f,
             bool canGainEnergy = true, bool canAvoid = true, bool canCrit = true);

    // Replaces the combat rolls with these values, in order; RollsDrawn counts the draws.
    void ScriptRolls(std::vector<float> rolls);
    int RollsDrawn() const { return m_rollsDrawn; }

    // Delivers an animation event to the receivers on the car's model, as the animator does.
    void InjectAnimationEvent(Car* car, const std::string& function, const std::string& message = {},
                              const SoundSample& sample = nullptr);
    // A sound sample by name; the same name gives the same sample.
    SoundSample Sample(const std::string& name);
    std::vector<FakeSound*> PlayingSounds() const;
    // Idle instances of a pooled template.
    std::size_t PoolCount(VL::Utils::PooledObject* templateObject) const;

    // The director's side of the arena.
    struct Director : IMatchDirector {
        ArenaFixture* fixture = nullptr;
        std::vector<Car*> allies, enemies;
        bool initialized = true;
        bool useMeta = false;
        ApproachDirection approach = ApproachDirection::Front;
        Engine::Handle<Engine::GameObject> object;
        bool IsInitialized() const override { return initialized; }
        bool UseDataFromMeta() const override { return useMeta; }
        const std::vector<Car*>& AllyCars() const override { return allies; }
        const std::vector<Car*>& EnemyCars() const override { return enemies; }
        std::vector<Car*> AllyCarsAlive() const override;
        std::vector<Car*> EnemyCarsAlive() const override;
        ApproachDirection CurrentWaveApproach() const override { return approach; }
        Car* SpawnCar(const CarToSpawn& record, bool isAlly) override;
        Engine::GameObject* DirectorObject() const override { return object.Get(); }
    };
    struct TimeScaleStandIn : ITimeScaleState {
        bool initialized = true;
        Car* lastPreparingCar = nullptr;
        bool IsInitialized() const override { return initialized; }
        Car* LastPreparingCar() const override { return lastPreparingCar; }
    };
    struct MetaHub : IBattleMeta {
        bool initialized = false;
        std::vector<const MetaAbilityData*> abilities;
        bool IsInitialized() const override { return initialized; }
        std::vector<const MetaAbilityData*> Abilities() const override { return abilities; }
    };

    GameSettingsData settings;
    TestSupport::Recorder trace;
    Director director;
    TimeScaleStandIn timeScale;
    MetaHub meta;
    EventDispatcher* bus = nullptr;
    GameSettingsManager* settingsManager = nullptr;
    LaneManager* lanes = nullptr;

private:
    struct Texts;
    struct Audio;
    std::unique_ptr<Texts> m_texts;
    std::unique_ptr<Audio> m_audio;
    std::vector<float> m_rolls;
    int m_rollsDrawn = 0;
};

}  // namespace ArenaTest
