#pragma once
#include <string>

#include "tests/game/support/CombatFixture.h"
#include "tests/game/support/KitBattleSupport.h"

namespace TurretKitTest {

// The combat arena on the lane grid, for the turret-gun kits' real templates.
class TurretKitFixture : public CombatTest::CombatFixture {
public:
    // BuildCombatArena and the lane grid.
    void BuildKitArena();
    // The kit's car from the template library at that lane position (the grid's anchor), its
    // weapons started, with `hitPoints` hit points and CAN_ATTACK as a released car has it.
    Car* PlaceKitCar(const std::string& model, bool ally, int lanePosition, float hitPoints = 100.0f);
    // A plain car without weapons holding that lane position on the grid, at its anchor.
    Car* PlaceTarget(bool ally, int lanePosition, float hitPoints = 100.0f);
    // Moves a car's container (and with it the whole car) to a world point.
    static void MoveCar(Car* car, Engine::Vector3 position);
};

}  // namespace TurretKitTest
