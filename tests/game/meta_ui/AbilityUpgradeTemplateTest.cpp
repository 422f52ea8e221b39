/*
 * Checks what the ability window's upgrade block shows for an unlocked and for a locked ability.
 * The block is added onto a basic ability view; binding an ability to that view's context also
 * binds the upgrade view. The tests set the car's level first, then bind and step a frame, then
 * read texts and visibility by object name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "game/meta_ui/AbilityUpgradeTemplate.h"
#include "game/meta_ui/ItemWindowTemplates.h"
#include "game/meta_views/MetaAbilityBasicView.h"
#include "game/meta_views/MetaAbilityUpgradeView.h"
#include "../meta_views/VehicleViewsTestSupport.h"

namespace VehicleViewTests {
namespace {

// The ability window's upgrade block over the vehicle views' model: Car_Alpha's basic attack
// is unlocked, its special needs tier 2.
class AbilityUpgradeTemplateTest : public VehicleViewTest {
protected:
    void SetUp() override {
        VehicleViewTest::SetUp();
        StartLocale({{ItemWindowTemplates::AbilityLevelKey, "Level $(level)"},
                     {AbilityUpgradeTemplate::NeedsCarLevelKey, "Needs car level $(Level)"}});
        basic = MakeView<MetaAbilityBasicView>("Ability");
        basic->GetGameObject()->AddComponent<Engine::RectTransform>();
        upgrade = AbilityUpgradeTemplate::Add(*basic, basic->GetTransform(), {0.0f, -94.0f}, {-75.0f, -190.0f});
    }
    // Searches inactive objects too and takes the first with that name. ActiveInHierarchy makes a
    // child of a hidden block count as hidden, and a name that is not found also gives false.
    bool Shown(const std::string& name) const {
        for (Engine::Transform* t : basic->GetGameObject()->GetComponentsInChildren<Engine::Transform>(true))
            if (t->GetGameObject()->Name() == name) return t->GetGameObject()->ActiveInHierarchy();
        return false;
    }
    void Bind(MetaAbility* ability) {
        basic->Context()->SetObject(ability);
        Step();
    }

    MetaAbilityBasicView* basic = nullptr;
    MetaAbilityUpgradeView* upgrade = nullptr;
};

TEST_F(AbilityUpgradeTemplateTest, AnUnlockedAbilityShowsItsUpgradeOrTheCarLevelItNeeds) {
    // The ability is at level 1 and its next level is 2, which needs car level 2. At car level 1
    // the block therefore shows the requirement in place of the button.
    Alpha()->SetCarLevel(1);
    Bind(Ability("Ability_AlphaBasic"));
    ASSERT_EQ(upgrade->GetObject(), static_cast<VL::MetaSystem::MetaObject*>(Ability("Ability_AlphaBasic")))
        << "bound with the basic view";
    EXPECT_TRUE(Shown("Upgrade"));
    EXPECT_EQ(upgrade->m_LevelFromText->Text(), "Level 1");
    EXPECT_EQ(upgrade->m_LevelToText->Text(), "Level 2");
    EXPECT_FALSE(Shown("UpgradeButton")) << "the car is at the ability's level";
    EXPECT_TRUE(Shown("NeedsCarLevel"));
    EXPECT_EQ(upgrade->m_UnitLevelRequiredText->Text(), "Needs car level 2");

    // The window binds the ability each time it opens.
    Alpha()->SetCarLevel(3);
    // Clearing the binding first makes the next Bind a fresh one, as when the window is opened
    // again, now with car level 3.
    Bind(nullptr);
    Bind(Ability("Ability_AlphaBasic"));
    ASSERT_TRUE(Shown("UpgradeButton"));
    EXPECT_FALSE(Shown("NeedsCarLevel"));
    EXPECT_FALSE(upgrade->m_UpgradeCostText->Text().empty()) << "the price under the button's text";
    // Only a drop in gold is checked, not the amount, so the test does not depend on the price.
    const int32_t gold = MetaResource::gold()->count();
    upgrade->m_UpgradeButton->OnClick().Invoke();
    Step();
    EXPECT_EQ(Ability("Ability_AlphaBasic")->level(), 2);
    EXPECT_LT(MetaResource::gold()->count(), gold);
    EXPECT_EQ(upgrade->m_LevelFromText->Text(), "Level 2");
}

TEST_F(AbilityUpgradeTemplateTest, ALockedAbilityShowsNoUpgrade) {
    // A high car level rules out the level as the reason: the lock alone hides the block.
    Alpha()->SetCarLevel(3);
    Bind(Ability("Ability_AlphaSpecial"));
    ASSERT_FALSE(Ability("Ability_AlphaSpecial")->unlocked());
    EXPECT_FALSE(Shown("Upgrade"));
    EXPECT_FALSE(Shown("UpgradeButton"));
    EXPECT_FALSE(Shown("MaxLevel"));
}

}  // namespace
}  // namespace VehicleViewTests
