/*
 * Sets up battles between two kit cars and plain foes, runs them to a result and inspects the
 * trace and object pools afterwards. BuildKitBattle prepares casting, records and one wave before
 * the battle is built; RunToCleanWin then steps it to its end. Basic abilities are kept by the
 * fake car and only listed in the hub.
 */
#include "tests/game/support/KitBattleSupport.h"

#include <algorithm>

#include "game/combat/kits/CarTemplateLibrary.h"

namespace KitTest {

void FakeMetaCar::AddBasicAbility(ArenaTest::ArenaFixture::MetaHub& hub, float energyOnHit) {
    auto ability = std::make_unique<MetaAbilityData>();
    ability->owner = this;
    ability->abilityType = MetaAbilityType::Basic;
    ability->energyOnHit = energyOnHit;
    // The hub receives a bare pointer while m_abilities keeps ownership, so this car must outlive
    // any use of the hub's list.
    hub.abilities.push_back(ability.get());
    m_abilities.push_back(std::move(ability));
}

KitBattleFixture::KitBattleFixture() { meta.initialized = true; }

void KitBattleFixture::CastBySelf(bool charged) {
    settings.allyAutoAbilityUsage = true;
    settings.enemyAutoAbilityUsage = true;
    if (charged) settings.startEnergy = 100.0f;
}

CarToSpawn KitBattleFixture::KitRecord(CarContainer* templateContainer, float startEnergy) {
    CarToSpawn record;
    record.template_ = templateContainer;
    record.startEnergy = startEnergy;
    return record;
}

void KitBattleFixture::BuildKitBattle(const std::string& model, int foes, bool charged) {
    // Casting and start energy are settings, so they are set before BuildBattle below.
    CastBySelf(charged);
    const CarToSpawn kit = KitRecord(CarTemplateLibrary::CarTemplate(model));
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
    // rfind with position 0 can match only at the start: "cast" counts "cast A" but not "a cast".
    return static_cast<int>(std::count_if(trace.Entries().begin(), trace.Entries().end(),
                                          [&prefix](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

std::size_t KitBattleFixture::DistinctIdle(VL::Utils::PooledObject* templateObject) {
    return KitTest::DistinctIdle<VL::Utils::PooledObject>(templateObject, PoolCount(templateObject));
}

}  // namespace KitTest
