#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/battle/CameraManager.h"
#include "game/battle/WaveWeapons.h"
#include "tests/game/support/MatchFixture.h"

namespace ArenaTest {

// A car's weapons as the director releases them: records "release <car> <cooldown>".
class FakeWaveWeapons : public Engine::Component, public IWaveWeapons {
public:
    TestSupport::Recorder* log = nullptr;
    bool reset = false;
    float cooldown = -1.0f;
    void ResetTargetingAndSequence() override { reset = true; }
    void SetAttackCooldown(float seconds) override;
};

// A whole battle of the real director on the lane grid: a scene loader, the grid, cars with
// the real movement, waves made of spawn records, and the result hand-off recorded in `results`.
// The director's bus events go to `trace` as "pre-spawn", "spawned", "allies", "cleared",
// "ended".
class BattleFixture : public MatchFixture {
public:
    struct Result {
        bool win = false;
        int wave = -1;
        int alliesDied = -1;
    };
    struct WaveSetup {
        int enemies = 1;
        ApproachDirection approach = ApproachDirection::Back;
        // When not empty, the wave's cars (a kit's templates, ...) in place of `enemies` fresh ones.
        std::vector<CarToSpawn> records;
    };

    // A spawn record of a fresh template with the real movement and recording wave weapons.
    CarToSpawn Record(const std::string& model = "Tank");
    // Builds the arena and the director with `allies` line-up slots and the waves, then steps
    // one frame. Before the build, `lineUp` (when not empty) replaces the allies' records.
    void BuildBattle(int allies, const std::vector<WaveSetup>& waves, bool withCamera = false);
    // Steps frames until `done` holds or `seconds` of real time have passed; true if it held.
    bool RunUntil(const std::function<bool()>& done, float seconds = 30.0f);
    // Steps until the current wave has been released.
    bool RunUntilReleased(float seconds = 30.0f);
    void KillAll(bool allies);
    // Steps until the result was handed off; true if it was within `seconds` of real time.
    bool RunToEnd(float seconds = 120.0f);
    // Every car of the battle still alive and left untargetable, damage-immune, charmed or
    // casting, as "<car>: <what>" (empty when none is).
    std::vector<std::string> StuckCars() const;

    std::vector<std::optional<CarToSpawn>> lineUp;
    std::vector<Result> results;
    Engine::GameObject* rig = nullptr;
    CameraManager* cameras = nullptr;
};

}  // namespace ArenaTest
