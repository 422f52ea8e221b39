/*
 * Checks how hub records reach a battle: MetaBattleService hands out battle copies of the ability
 * records, and CarTemplateLibrary::BindMeta links template names to objects. The fixture writes
 * two ability records first. A test may then add records of its own before it calls LoadCampaign,
 * which reads them. From there the first test goes through the static BattleServices access, while
 * the second calls the binding directly on the hub.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/battle/BattleServices.h"
#include "game/battle/CarContainer.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaBattleService.h"
#include "game/progression/MetaCarBattleData.h"
#include "CampaignTestSupport.h"

namespace ProgressionTests {
namespace {

// The hub's cars and abilities as the arena's battle reads them: templates bound by name and one
// battle copy of each ability.
class MetaBattleServiceTest : public CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        WriteMeta("Ability_AlphaBasic", "MetaAbility",
                  {{"owner", "Car_Alpha"}, {"abilityType", "Basic"}, {"unavoidable", true}, {"unlocksAtTier", 1},
                   {"energyOnHit", 12.5}, {"param1", 2.0}, {"param1LevelUpAdd", 0.5}, {"template", "NoSuchAbility"}});
        WriteMeta("Ability_AlphaSpecial", "MetaAbility",
                  {{"owner", "Car_Alpha"}, {"abilityType", "Special"}, {"abilityDamageType", "Special"}, {"unlocksAtTier", 2}});
    }
    // The service is reached through static functions, so its registration would outlast the test.
    // It is cleared before the base class takes down the campaign.
    void TearDown() override {
        BattleServices::Reset();
        CampaignTest::TearDown();
    }
};

TEST_F(MetaBattleServiceTest, EveryAbilityHasOneBattleCopyWithItsOwnerLevelAndRecord) {
    LoadCampaign();
    Engine::GameObject::Create("Service")->AddComponent<MetaBattleService>();
    ASSERT_NE(BattleServices::Meta(), nullptr);
    ASSERT_TRUE(BattleServices::MetaReady());

    auto* basic = dynamic_cast<MetaAbility*>(hub->FindObject("Ability_AlphaBasic"));
    ASSERT_NE(basic, nullptr);
    // The level changes after the service was added and before Abilities() is first called, yet
    // the copy must hold 3. Copies taken as early as the component's creation would still show the
    // old level.
    basic->SetLevel(3);
    const auto abilities = BattleServices::Meta()->Abilities();
    ASSERT_EQ(abilities.size(), 2u);
    const MetaAbilityData* copy = abilities[0];
    EXPECT_EQ(copy->record, basic);
    EXPECT_EQ(copy->owner, MetaCarBattleData::For(Car("Car_Alpha")));
    EXPECT_EQ(copy->abilityType, MetaAbilityType::Basic);
    EXPECT_TRUE(copy->unavoidable);
    EXPECT_EQ(copy->unlocksAtTier, 1);
    EXPECT_FLOAT_EQ(copy->energyOnHit, 12.5f);
    EXPECT_EQ(copy->level, 3);
    // Parameter 1 grows by its add for each level above the first: 2.0 + 0.5 x (3 - 1) = 3.0.
    EXPECT_FLOAT_EQ(copy->record->GetParam(1, copy->level), 3.0f);
    EXPECT_EQ(abilities[1]->abilityType, MetaAbilityType::Special);
    EXPECT_EQ(abilities[1]->abilityDamageType, MetaAbilityDamageType::Special);
    EXPECT_EQ(abilities[1]->unlocksAtTier, 2);

    // The copies hold the levels of the battle's start.
    basic->SetLevel(5);
    EXPECT_EQ(BattleServices::Meta()->Abilities()[0]->level, 3);
    EXPECT_EQ(BattleServices::Meta()->Abilities()[0], copy) << "the same copies for the whole battle";
}

TEST_F(MetaBattleServiceTest, BindingKeepsBoundTemplatesAndNamesWhatNoKitBuilds) {
    WriteMeta("Car_Gamma", "MetaCar", {{"template", "NoSuchCar"}});
    LoadCampaign();
    MetaCar* alpha = Car("Car_Alpha");
    Engine::GameObject* own = Engine::GameObject::CreateTemplate("Own");
    own->AddComponent<CarContainer>();
    // This name is unknown too, but the car already has a template, so binding must not look it
    // up. Otherwise the count below would be 3.
    alpha->templateName = "NoSuchCarEither";
    alpha->template_ = own;

    EXPECT_EQ(CarTemplateLibrary::BindMeta(*hub), 2) << "Car_Gamma's and the basic ability's names";
    EXPECT_EQ(alpha->template_.Get(), own) << "a bound template stays";
    EXPECT_EQ(MetaCarBattleData::For(alpha)->Template(), own->GetComponent<CarContainer>());
    EXPECT_EQ(Car("Car_Gamma")->template_.Get(), nullptr);
    // A second pass returns the same count again, since the two names are still unbound, but it
    // must add nothing to the log.
    EXPECT_EQ(CarTemplateLibrary::BindMeta(*hub), 2);
    int reports = 0;
    for (const std::string& e : log.Errors())
        if (e == "No car kit builds the template \"NoSuchCar\"." || e == "No car kit builds the ability \"NoSuchAbility\".")
            ++reports;
    EXPECT_EQ(reports, 2) << "each unknown name is reported once";
}

}  // namespace
}  // namespace ProgressionTests
