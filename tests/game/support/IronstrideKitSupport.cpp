/*
 * Turns a template name into a placed car: it fills a spawn record, spawns through the director,
 * then sets slot and anchor. Either null check returns before placement, so no half-placed car
 * comes back.
 */
#include "tests/game/support/IronstrideKitSupport.h"

#include "game/battle/CarMovement.h"
#include "game/combat/kits/CarTemplateLibrary.h"

namespace KitTest {

Car* SpawnKitCar(ArenaTest::ArenaFixture& fixture, const std::string& templateName, bool ally, int slot) {
    CarToSpawn record;
    record.template_ = CarTemplateLibrary::CarTemplate(templateName);
    if (!record.template_) return nullptr;
    Car* car = fixture.director.SpawnCar(record, ally);
    if (!car) return nullptr;
    if (CarMovement* movement = CarMovement::Of(car)) movement->SetLanePosition(slot);
    if (fixture.lanes) car->SetPositionWorld(fixture.lanes->GetAnchorPosition(slot, false));
    return car;
}

}  // namespace KitTest
