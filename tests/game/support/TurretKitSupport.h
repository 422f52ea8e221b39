#pragma once
#include <set>
#include <string>

#include "framework/utils/PooledObject.h"
#include "tests/game/support/CombatFixture.h"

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

// The number of distinct objects among every idle instance of a pool: less than `count` when
// the pool lists an instance twice. Takes them all out.
template <class T>
std::size_t DistinctIdle(VL::Utils::PooledObject* templateObject, std::size_t count) {
    std::set<T*> seen;
    for (std::size_t i = 0; i < count; ++i) seen.insert(templateObject->GetPooledInstance<T>());
    return seen.size();
}

}  // namespace TurretKitTest
