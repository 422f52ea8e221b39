#include "tests/game/support/IronstrideKitSupport.h"

namespace KitTest {

void KitMetaCar::AddBasicAbility(ArenaTest::ArenaFixture::MetaHub& hub, float energyOnHit) {
    auto ability = std::make_unique<MetaAbilityData>();
    ability->owner = this;
    ability->abilityType = MetaAbilityType::Basic;
    ability->energyOnHit = energyOnHit;
    hub.abilities.push_back(ability.get());
    m_abilities.push_back(std::move(ability));
}

}  // namespace KitTest
