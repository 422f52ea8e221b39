#pragma once
#include <string>
#include <vector>

#include "tests/game/support/ArenaFixture.h"
#include "tests/game/support/KitBattleSupport.h"

namespace KitTest {

// Spawns a car of the kit's template (from CarTemplateLibrary) through the fixture's director,
// on the lane slot and at its anchor (the fixture needs its lane grid). Null without the template.
// The caller steps the frames the car needs to start.
Car* SpawnKitCar(ArenaTest::ArenaFixture& fixture, const std::string& templateName, bool ally, int slot);

}  // namespace KitTest
