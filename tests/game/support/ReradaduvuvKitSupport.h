#pragma once
#include "game/combat/kits/KitSupport.h"
#include "tests/game/support/CombatFixture.h"
#include "tests/game/support/KitBattleSupport.h"

namespace KitTest {

// The combat fixture's fake match, whose `wave` the kits read.
using WaveMatch = CombatTest::FakeMatch;

// The combat arena with the wave-counting match in place of the fixture's.
class KitFixture : public CombatTest::CombatFixture {
public:
    void BuildKitArena();
    // Steps until the car's weapons have started (at most a few frames).
    void StartWeapons(Car* car);

    WaveMatch waves;
};

}  // namespace KitTest
