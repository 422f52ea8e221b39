#pragma once
#include "game/combat/kits/KitSupport.h"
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

}  // namespace KitTest
