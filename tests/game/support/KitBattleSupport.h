#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/utils/PooledObject.h"
#include "game/battle/BattleMetaData.h"
#include "tests/game/support/BattleFixture.h"

namespace KitTest {

// A progression car for a car placed or spawned without the meta hub: the template, class, lane
// priority and range set here, level, stars and tier 1, and no stats. Basic abilities it owns
// can be listed in the fixture's hub, so that the weapons of a car of its template find their
// basic attack (and the energy each hit gives) there.
class FakeMetaCar : public IMetaCarData {
public:
    explicit FakeMetaCar(CarContainer* carTemplate = nullptr) : templ(carTemplate) {}

    CarContainer* templ = nullptr;
    CarLane lane = CarLane::Front;
    int32_t priority = 1;
    int32_t range = 1;

    CarContainer* Template() const override { return templ; }
    int32_t StarLevel() const override { return 1; }
    int32_t CarLevel() const override { return 1; }
    int32_t Tier() const override { return 1; }
    CarLane Lane() const override { return lane; }
    int32_t Priority() const override { return priority; }
    int32_t Range() const override { return range; }
    std::shared_ptr<MetaCarStats> CalculateStats(std::optional<int32_t>, std::optional<int32_t>, std::optional<int32_t>,
                                                 bool, const PartItemList*) const override {
        return nullptr;
    }

    // A basic ability of this car giving `energyOnHit` a hit, listed in the hub.
    void AddBasicAbility(ArenaTest::ArenaFixture::MetaHub& hub, float energyOnHit);

private:
    std::vector<std::unique_ptr<MetaAbilityData>> m_abilities;
};

// How many distinct objects `count` instances taken out of a template's pool are: fewer than
// `count` when the pool listed one of them twice.
template <class T>
std::size_t DistinctIdle(VL::Utils::PooledObject* templateObject, std::size_t count) {
    std::set<T*> seen;
    for (std::size_t i = 0; i < count; ++i) seen.insert(templateObject->GetPooledInstance<T>());
    return seen.size();
}

// Expects the pool of `templateObject` to list each of its idle instances once (takes them out).
template <class T>
void ExpectSoundPool(const ArenaTest::ArenaFixture& fixture, VL::Utils::PooledObject* templateObject) {
    ASSERT_NE(nullptr, templateObject);
    const std::size_t idle = fixture.PoolCount(templateObject);
    EXPECT_EQ(idle, DistinctIdle<T>(templateObject, idle)) << "a pool lists an instance twice";
}

// A battle of kit cars on the real director: the hub is loaded (and empty), as in the arena, so
// that the kits' weapons start, and both sides cast their specials by themselves.
class KitBattleFixture : public ArenaTest::BattleFixture {
public:
    KitBattleFixture();
    // Turns automatic casting on for both sides; when charged, every car starts with full energy
    // (the battle has no ability records, so hits give no energy). Call before BuildBattle.
    void CastBySelf(bool charged = true);
    static CarToSpawn KitRecord(CarContainer* templateContainer, float startEnergy = 0.0f);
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
    // The idle instances of a pool, each taken out once: the number of distinct objects among
    // them (less than PoolCount when the pool listed one twice).
    std::size_t DistinctIdle(VL::Utils::PooledObject* templateObject);
};

}  // namespace KitTest
