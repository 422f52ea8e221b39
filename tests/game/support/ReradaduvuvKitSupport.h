#pragma once
#include "game/combat/kits/KitSupport.h"
#include "tests/game/support/BattleFixture.h"
#include "tests/game/support/CombatFixture.h"

namespace KitTest {

// The combat fixture's fake match, counting waves for the kits.
struct WaveMatch : CombatTest::FakeMatch, ICombatWaveCounter {
    int wave = 1;
    int CurrentWaveNumber() const override { return wave; }
};

// The combat arena with the wave-counting match in place of the fixture's.
class KitFixture : public CombatTest::CombatFixture {
public:
    void BuildKitArena();
    // Steps until the car's weapons have started (at most a few frames).
    void StartWeapons(Car* car);

    WaveMatch waves;
};

// A battle of kit cars: the hub is loaded (and empty), as in the arena, so that the kits'
// weapons start, and both sides cast their specials by themselves.
class KitBattleFixture : public ArenaTest::BattleFixture {
public:
    KitBattleFixture();
    // Turns automatic casting on for both sides and fills the allies' energy at their start
    // (the battle has no ability records, so hits give no energy); call before BuildBattle.
    void CastBySelf();
    static CarToSpawn KitRecord(CarContainer* templateContainer, float startEnergy = 0.0f);
    // The idle instances of a pool, each taken out once: the number of distinct objects among
    // them (less than PoolCount when the pool listed one twice).
    std::size_t DistinctIdle(VL::Utils::PooledObject* templateObject);
};

}  // namespace KitTest
