/*
 * Checks that the first wave of a battle is held back until the ability manager reports its ally
 * portraits as initialized.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "tests/game/support/BattleFixture.h"

namespace HudTests {
namespace {

class PortraitWaveTest : public ArenaTest::BattleFixture {
protected:
    bool preSpawn = false;
    void WatchFirstWave() {
        // Both tests subscribe before any time is run, so the event cannot be missed.
        bus->OnPreWaveSpawn.Add([this] { preSpawn = true; });
    }
};

TEST_F(PortraitWaveTest, TheFirstWaveWaitsUntilThePortraitsStand) {
    AbilityManager* manager = Engine::GameObject::Create("AbilityManager")->AddComponent<AbilityManager>();
    BuildBattle(1, {{1}});
    WatchFirstWave();
    // Deaf to the allies' event, the manager holds its bar back until asked.
    bool heard = false;
    bus->OnAllyCarsSpawned.Add([&heard] { heard = true; });
    bus->OnAllyCarsSpawned.Remove(manager, &AbilityManager::OnAllyCarsSpawned);
    // Three seconds pass without a wave; heard then proves that the allies did spawn, so the
    // portraits are what the battle waits for.
    EXPECT_FALSE(RunUntil([this] { return preSpawn; }, 3.0f));
    ASSERT_TRUE(heard);
    ASSERT_FALSE(manager->AllyPortraitsInitialized());
    // Calls by hand the handler removed above.
    manager->OnAllyCarsSpawned();
    EXPECT_TRUE(RunUntil([this] { return preSpawn; }, 3.0f));
}

TEST_F(PortraitWaveTest, ABarWithoutAContainerStillLetsTheFirstWaveCome) {
    BuildBattle(1, {{1}});
    WatchFirstWave();
    // Left without a container: it logs an error but still counts as initialized, or the wave
    // would never come.
    AbilityManager* manager = Engine::GameObject::Create("AbilityManager")->AddComponent<AbilityManager>();
    EXPECT_TRUE(RunUntil([this] { return preSpawn; }, 3.0f));
    EXPECT_TRUE(manager->AllyPortraitsInitialized());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No portrait container!"));
}

}  // namespace
}  // namespace HudTests
