#include "tests/game/support/ReradaduvuvKitSupport.h"

#include <set>

namespace KitTest {

void KitFixture::BuildKitArena() {
    BuildCombatArena();
    CombatServices::SetMatch(&waves);
}

void KitFixture::StartWeapons(Car* car) {
    for (int i = 0; i < 10 && !(CarWeapons::Of(car) && CarWeapons::Of(car)->Initialized()); ++i) Step();
}

KitBattleFixture::KitBattleFixture() { meta.initialized = true; }

void KitBattleFixture::CastBySelf() {
    settings.allyAutoAbilityUsage = true;
    settings.enemyAutoAbilityUsage = true;
    settings.startEnergy = 100.0f;
}

CarToSpawn KitBattleFixture::KitRecord(CarContainer* templateContainer, float startEnergy) {
    CarToSpawn record;
    record.template_ = templateContainer;
    record.startEnergy = startEnergy;
    return record;
}

std::size_t KitBattleFixture::DistinctIdle(VL::Utils::PooledObject* templateObject) {
    const std::size_t idle = PoolCount(templateObject);
    std::set<VL::Utils::PooledObject*> distinct;
    for (std::size_t i = 0; i < idle; ++i) distinct.insert(templateObject->GetPooledInstance<VL::Utils::PooledObject>());
    return distinct.size();
}

}  // namespace KitTest
