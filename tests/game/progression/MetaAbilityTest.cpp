/*
 * Tests MetaAbility on the special and basic abilities of one car: parameter values per level, the
 * conditions and price of an upgrade, and the texts shown to the player. The tests load the hub
 * before fetching an ability, then change tier, level, unlock state and gold to open or close the
 * conditions of an upgrade. Calls to the progression hooks are recorded in hooks.calls, which
 * shows both what an upgrade reports and that a refused one reports nothing.
 */
#include <limits>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../../framework/locale_system/LocaleTestSupport.h"
#include "CarTestSupport.h"

namespace ProgressionTests {
namespace {

using ::testing::ElementsAre;

class MetaAbilityTest : public CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        Engine::Preferences::ResetForTests(prefs.Path());
        // SetLanguageProvider hands back the provider it replaces; TearDown reinstalls that one,
        // so the fixed English doesn't leak into later tests.
        previousProvider = VL::Utils::Platform::SetLanguageProvider(
            [] { return std::optional<Engine::LocaleCodes>(Engine::LocaleCodes{"en", "EN", ""}); });
    }
    void TearDown() override {
        VL::Utils::Platform::SetLanguageProvider(std::move(previousProvider));
        CarTest::TearDown();
    }
    void StartLocale() {
        // Lives to the end of the function, so the locale list is set while activation is still
        // held back.
        Engine::DeferActivation defer;
        auto* system = Engine::GameObject::Create("LocaleSystem")->AddComponent<VL::LocaleSystem::LocaleSystem>();
        system->SetLocales({LocaleTestSupport::MakeLocale("en", "", 0, {{"Power", "power"}})});
    }
    MetaAbility* Basic() const { return Ability("Ability_AlphaBasic"); }
    MetaAbility* Special() const { return Ability("Ability_AlphaSpecial"); }

    TestSupport::TempDir prefs;
    VL::Utils::Platform::LanguageProvider previousProvider;
};

TEST_F(MetaAbilityTest, GetParam) {
    LoadHub();
    const MetaAbility& special = *Special();  // param1 1.5 + 0.05, param2 3 + 0.5
    struct Case {
        int32_t param, level;
        float value;
    };
    // Growth counts from level 1, so param1 at level 7 is 1.5 + 6 * 0.05 = 1.8. Param numbers 0
    // and 1 read the same value, levels below 1 count as 1, and params 3 and 4 are zero for this
    // ability.
    const Case cases[] = {{1, 1, 1.5f}, {0, 1, 1.5f}, {0, 7, 1.8f}, {1, 7, 1.8f}, {2, 1, 3.0f},
                          {2, 0, 3.0f}, {2, -5, 3.0f}, {2, 3, 4.0f}, {3, 9, 0.0f}, {4, 2, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(special.GetParam(c.param, c.level), c.value) << c.param << " " << c.level;
    EXPECT_FLOAT_EQ(Basic()->GetParam(1, 11), 1.7f);
    for (int32_t bad : {5, -1, 99}) {
        try {
            special.GetParam(bad, 1);
            FAIL() << "no error for " << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid param number");
        }
    }
    // The array form does not raise a level below 1.
    EXPECT_THAT(special.GetCalculatedParameters(0), ElementsAre(1.45f, 2.5f, 0.0f, 0.0f));
    EXPECT_THAT(special.GetParamaterIncrease(), ElementsAre(0.05f, 0.5f, 0.0f, 0.0f));
}

TEST_F(MetaAbilityTest, WhatTheBattleReads) {
    LoadHub();
    const MetaAbility& special = *Special();
    EXPECT_EQ(special.owner.Get(), Alpha());
    EXPECT_EQ(special.abilityType, MetaAbilityType::Special);
    EXPECT_EQ(special.abilityDamageType, MetaAbilityDamageType::Special);
    EXPECT_TRUE(special.unavoidable);
    EXPECT_EQ(special.unlocksAtTier, 2);
    EXPECT_EQ(special.templateName, "TankingSpecial");
    EXPECT_FLOAT_EQ(special.EnergyOnHit(), 4.5f);
    EXPECT_EQ(special.level(), 1);
    EXPECT_EQ(special.TypeText(), "Special");
    EXPECT_EQ(Basic()->TypeText(), "Basic");
    EXPECT_EQ(Basic()->abilityDamageType, MetaAbilityDamageType::Physical);
}

TEST_F(MetaAbilityTest, UpgradeConditions) {
    {
        // Destroyed at the end of this block, before the hub is loaded. Its missing price becomes
        // the largest int32_t, which reads as unaffordable rather than free.
        MetaAbility loose;  // no balance tables yet
        EXPECT_EQ(loose.UpgradeCost(), std::numeric_limits<int32_t>::max());
        EXPECT_FALSE(loose.UpgradePossible());
    }
    LoadHub();
    MetaAbility* special = Special();
    EXPECT_FALSE(special->unlocked());  // the car is at tier 1
    Alpha()->SetCarLevel(2);
    // Level 1 is below the car's level 2, so the tier is the only thing in the way.
    EXPECT_FALSE(special->UpgradeAllowed());
    Alpha()->SetTier(2);
    EXPECT_TRUE(special->unlocked());
    EXPECT_TRUE(special->UpgradeAllowed());
    EXPECT_EQ(special->UpgradeCost(), 100);
    // The ability counts as unlocked only while its car is, even at a high enough tier.
    Alpha()->SetUnlocked(false);
    EXPECT_FALSE(special->unlocked());
    Alpha()->SetUnlocked(true);

    // Level equal to the car's: refused until the car levels up.
    MetaAbility* basic = Basic();
    Alpha()->SetCarLevel(1);
    EXPECT_FALSE(basic->UpgradeAllowed());
    EXPECT_FALSE(basic->Upgrade());
    // No cost row for level 4: never affordable.
    Alpha()->SetCarLevel(5);
    // The price is looked up by the level being bought: 100 for level 2, 250 for level 3. Here the
    // car's level 5 would allow the upgrade, so only the missing price refuses it.
    basic->SetLevel(3);
    EXPECT_EQ(basic->UpgradeCost(), std::numeric_limits<int32_t>::max());
    EXPECT_FALSE(basic->UpgradePossible());
    // Too little gold.
    basic->SetLevel(1);
    MetaResource::gold()->SetCount(99);
    EXPECT_FALSE(basic->Upgrade());
    EXPECT_EQ(basic->level(), 1);
    EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(MetaAbilityTest, UpgradePaysRaisesTheLevelAndTellsAnalytics) {
    LoadHub();
    MetaAbility* special = Special();
    Alpha()->SetTier(2);
    Alpha()->SetCarLevel(3);
    // Read before the upgrade, because the test checks the gain of 3 for one ability level, not
    // the total.
    const int32_t might = Alpha()->might();
    ASSERT_TRUE(special->Upgrade());
    EXPECT_EQ(special->level(), 2);
    EXPECT_EQ(MetaResource::gold()->count(), 900);
    EXPECT_EQ(Alpha()->might(), might + 3);
    EXPECT_THAT(hooks.calls, ElementsAre("sink Gold 100 Ability Special",
                                         "design Ability LevelUp Alpha AlphaSpecial Level002 [3 figures]"));
    EXPECT_EQ(special->UpgradeCost(), 250);
    EXPECT_EQ(special->UpgradeCostText(), MetaResource::gold()->PriceText(250, true));
}

TEST_F(MetaAbilityTest, PlaceholderTextsFollowTheLevel) {
    LoadHub();
    StartLocale();
    MetaAbility* special = Special();
    const std::string increase = consts->TextIncreaseColorTag();
    EXPECT_EQ(increase.rfind("<color=", 0), 0u);
    struct Case {
        const char* key;
        std::string text;
    };
    // Param keys ignore case. A plain key gives the value at the current level, Inc gives the gain
    // per level inside the colour tag, and Percent multiplies by 100: 1.5 becomes 150% and 0.05
    // becomes +5%.
    const Case cases[] = {
        {"Param1", "1.5"},
        {"param1:percent", "150%"},
        {"PARAM2INC", increase + "+0.5</color>"},
        {"Param1Inc:Percent", increase + "+5%</color>"},
        {"Param2", "3"},
        {"Param4:Percent", "0%"},
    };
    for (const Case& c : cases) EXPECT_EQ(special->ResolveKey(c.key), c.text) << c.key;
    EXPECT_EQ(special->ResolveKey("unlocksAtTier"), "2");  // any other key: the member's text
    EXPECT_EQ(special->DescText(), "Deals 150% damage, " + increase + "+5%</color> per level.");

    special->SetLevel(2);
    EXPECT_EQ(special->ResolveKey("Param1:Percent"), "155%");
    EXPECT_EQ(special->ResolveKey("Param2"), "3.5");
    EXPECT_EQ(special->DescText(), "Deals 155% damage, " + increase + "+5%</color> per level.");
    // Param2 comes from the ability, 3 + 0.5 at level 2, while Power is a key of the locale set up
    // by StartLocale.
    special->description = "$(Param2) $(Power)";
    EXPECT_EQ(special->DescText(), "3.5 power");
}

}  // namespace
}  // namespace ProgressionTests
