#pragma once
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/utils/PooledObject.h"
#include "tests/game/support/BattleFixture.h"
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

// A one-wave battle of a kit's real cars on the real director, with the automatic casters on.
class KitBattleFixture : public ArenaTest::BattleFixture {
public:
    // Two of the kit's cars (charged at the start when `charged`, so that they cast at once)
    // against `foes` plain cars coming from the front, with auto-play on.
    void BuildKitBattle(const std::string& model, int foes, bool charged);
    // Runs to the result and one more second; then the result was handed off exactly once, the
    // allies won and no car is left stuck.
    void RunToCleanWin();
    // Trace entries that start with `prefix`.
    int EntriesStartingWith(const std::string& prefix) const;
    // The weapons of the first ally.
    template <class W>
    W* FirstAllyWeapons() const {
        return match->AllyCars().empty() ? nullptr : dynamic_cast<W*>(match->AllyCars().front()->Weapons());
    }
};

// The number of distinct objects among every idle instance of a pool: less than `count` when
// the pool lists an instance twice. Takes them all out.
template <class T>
std::size_t DistinctIdle(VL::Utils::PooledObject* templateObject, std::size_t count) {
    std::set<T*> seen;
    for (std::size_t i = 0; i < count; ++i) seen.insert(templateObject->GetPooledInstance<T>());
    return seen.size();
}

// Expects the pool of `templateObject` to list each of its idle instances once.
template <class T>
void ExpectSoundPool(const ArenaTest::ArenaFixture& fixture, VL::Utils::PooledObject* templateObject) {
    ASSERT_NE(nullptr, templateObject);
    const std::size_t idle = fixture.PoolCount(templateObject);
    EXPECT_EQ(idle, DistinctIdle<T>(templateObject, idle)) << "a pool lists an instance twice";
}

}  // namespace TurretKitTest
