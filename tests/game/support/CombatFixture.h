#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/combat/CarAbility.h"
#include "game/combat/CarWeapons.h"
#include "game/combat/CombatServices.h"
#include "tests/game/support/ArenaFixture.h"

namespace CombatTest {

// The match director's combat side, set by the test.
struct FakeMatch : ICombatMatch {
    bool started = true;
    bool betweenWaves = false;
    bool canUseSkills = true;
    bool autoPlay = false;
    int wave = 1;
    bool HasMatchStarted() const override { return started; }
    bool IsBetweenWaves() const override { return betweenWaves; }
    bool CanUseSkills() const override { return canUseSkills; }
    bool AutoPlay() const override { return autoPlay; }
    int CurrentWaveNumber() const override { return wave; }
};

// Weapons that record their hooks in the fixture's trace as "<car> <hook> <target> @<frame>".
class RecordingWeapons : public CarWeapons {
public:
    RecordingWeapons() = default;
    RecordingWeapons(const RecordingWeapons& other) : CarWeapons(other), log(other.log) {}
    TestSupport::Recorder* log = nullptr;
    void AttackTarget() override;
    void OnTargetAcquired(Car* target) override;
    void OnSequenceStart() override;
    void OnSequenceFinish() override;
};

// A special that records its activation as "<skill> activate".
class RecordingAbility : public CarAbility {
public:
    RecordingAbility() = default;
    RecordingAbility(const RecordingAbility& other) : CarAbility(other), log(other.log) {}
    TestSupport::Recorder* log = nullptr;
    void AbilityActivation() override;
};

// The arena with real combat parts: cars carry RecordingWeapons (or no weapons) and specials
// made from RecordingAbility templates; the meta hub is initialised and empty. The bus's
// skill-preparation events are traced as "begin <car>" and "end <car>".
class CombatFixture : public ArenaTest::ArenaFixture {
public:
    struct CombatCar {
        CarSetup setup;
        int range = 1;
        float hitPoints = 100.0f;
        AttackSequence sequence;
        WeaponsTarget rule = WeaponsTarget::CLOSEST;
        bool weapons = true;
        // Changes the car's template before the car is made (a turret in the model, ...).
        std::function<void(CarContainer*)> customize;
    };

    CombatFixture();
    ~CombatFixture() override;

    // BuildArena, the fake match and the preparation trace.
    void BuildCombatArena();
    // A car with real combat weapons; steps frames until its weapons have started.
    Car* PlaceCombatCar(const CombatCar& combatCar);
    Car* PlaceCombatCar(bool ally, int lanePosition, float hitPoints = 100.0f, int range = 1);
    // A special template with the given chain.
    Engine::Handle<Engine::GameObject> MakeSpecial(const std::string& name, std::vector<AbilityPreparationBlock> chain);
    RecordingWeapons* WeaponsOf(Car* car) const;
    RecordingAbility* SpecialOf(Car* car, std::size_t index = 0) const;
    // Frames stepped since the arena was built.
    int64_t Frame() const;

    FakeMatch match;

private:
    int64_t m_frameAtBuild = 0;
};

AbilityPreparationBlock Block(AbilityPreparationType type, float seconds = 0.0f, std::string name = {});

}  // namespace CombatTest
