#include "tests/game/support/TurretKitSupport.h"

#include <algorithm>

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
    for (int i = 0; i < 5 && !(CarWeapons::Of(car) && CarWeapons::Of(car)->Initialized()); ++i) Step();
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
    if (auto* movement = dynamic_cast<CarMovement*>(car->Movement())) movement->SetLanePosition(lanePosition);
    MoveCar(car, lanes->GetAnchorPosition(lanePosition, true));
    return car;
}

void KitBattleFixture::BuildKitBattle(const std::string& model, int foes, bool charged) {
    meta.initialized = true;
    settings.allyAutoAbilityUsage = true;
    settings.enemyAutoAbilityUsage = true;
    if (charged) settings.startEnergy = 100.0f;
    CarToSpawn kit;
    kit.template_ = CarTemplateLibrary::CarTemplate(model);
    ASSERT_TRUE(kit.template_) << model;
    lineUp = {kit, kit};
    WaveSetup wave;
    wave.approach = ApproachDirection::Front;
    for (int i = 0; i < foes; ++i) wave.records.push_back(Record("Foe"));
    BuildBattle(2, {wave});
    match->SetAutoPlay(true);
}

void KitBattleFixture::RunToCleanWin() {
    ASSERT_TRUE(RunToEnd());
    StepSeconds(1.0f);
    ASSERT_EQ(1u, results.size());
    EXPECT_TRUE(results[0].win);
    EXPECT_TRUE(StuckCars().empty()) << testing::PrintToString(StuckCars());
}

int KitBattleFixture::EntriesStartingWith(const std::string& prefix) const {
    return static_cast<int>(std::count_if(trace.Entries().begin(), trace.Entries().end(),
                                          [&prefix](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

}  // namespace TurretKitTest
