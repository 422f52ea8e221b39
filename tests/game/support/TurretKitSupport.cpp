/*
 * Places kit cars and unarmed targets on a lane grid for combat tests. BuildKitArena must run
 * first, since both placing methods read anchors from lanes. Each sets the logical lane position
 * and moves the container separately, so the two have to agree.
 */
#include "tests/game/support/TurretKitSupport.h"

#include "engine/core/Transform.h"
#include "game/battle/CarMovement.h"
#include "game/combat/kits/CarTemplateLibrary.h"

namespace TurretKitTest {

void TurretKitFixture::BuildKitArena() {
    BuildCombatArena();
    BuildLaneGrid();
}

void TurretKitFixture::MoveCar(Car* car, Engine::Vector3 position) {
    car->Container()->GetTransform()->SetPosition(position);
}

Car* TurretKitFixture::PlaceKitCar(const std::string& model, bool ally, int lanePosition, float hitPoints) {
    CarToSpawn record;
    record.template_ = CarTemplateLibrary::CarTemplate(model);
    if (!record.template_) return nullptr;
    Car* car = director.SpawnCar(record, ally);
    if (!car) return nullptr;
    if (auto* movement = dynamic_cast<CarMovement*>(car->Movement())) movement->SetLanePosition(lanePosition);
    MoveCar(car, lanes->GetAnchorPosition(lanePosition, true));
    // Steps at most five frames and none if the weapons are already initialized; running out of
    // frames is not reported here.
    for (int i = 0; i < 5 && !(CarWeapons::Of(car) && CarWeapons::Of(car)->Initialized()); ++i) Step();
    // The maximum is set first, so a value above the old maximum has room when the current hit
    // points follow.
    car->SetHitPointsMax(hitPoints);
    car->SetHitPoints(hitPoints);
    car->SetStatus(CarStatus::CAN_ATTACK);
    return car;
}

Car* TurretKitFixture::PlaceTarget(bool ally, int lanePosition, float hitPoints) {
    CombatCar target;
    target.weapons = false;
    target.hitPoints = hitPoints;
    target.setup.ally = ally;
    target.setup.lanePosition = lanePosition;
    target.setup.realMovement = true;
    Car* car = PlaceCombatCar(target);
    if (!car) return nullptr;
    // The cast gives null for another kind of movement; the car is then still moved to the anchor.
    if (auto* movement = dynamic_cast<CarMovement*>(car->Movement())) movement->SetLanePosition(lanePosition);
    MoveCar(car, lanes->GetAnchorPosition(lanePosition, true));
    return car;
}

}  // namespace TurretKitTest
