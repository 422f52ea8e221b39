#pragma once
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/battle/BattleMetaData.h"
#include "tests/game/support/ArenaFixture.h"

namespace KitTest {

// The progression side of a kit's car in a battle without the meta hub: a car whose template is
// the kit's, and a basic ability owned by it, so that the car's weapons find their basic attack
// (and the energy each hit gives) through the fixture's meta hub.
class KitMetaCar : public IMetaCarData {
public:
    explicit KitMetaCar(CarContainer* carTemplate) : m_template(carTemplate) {}
    CarContainer* Template() const override { return m_template; }
    int32_t StarLevel() const override { return 1; }
    int32_t CarLevel() const override { return 1; }
    int32_t Tier() const override { return 1; }
    CarLane Lane() const override { return CarLane::Middle; }
    int32_t Priority() const override { return 0; }
    int32_t Range() const override { return 3; }
    std::shared_ptr<MetaCarStats> CalculateStats(std::optional<int32_t>, std::optional<int32_t>, std::optional<int32_t>,
                                                 bool) const override {
        return nullptr;
    }

    // A basic ability of this car giving `energyOnHit` a hit, listed in the hub.
    void AddBasicAbility(ArenaTest::ArenaFixture::MetaHub& hub, float energyOnHit);

private:
    CarContainer* m_template;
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

// Spawns a car of the kit's template (from CarTemplateLibrary) through the fixture's director,
// on the lane slot and at its anchor (the fixture needs its lane grid). Null without the template.
// The caller steps the frames the car needs to start.
Car* SpawnKitCar(ArenaTest::ArenaFixture& fixture, const std::string& templateName, bool ally, int slot);

}  // namespace KitTest
