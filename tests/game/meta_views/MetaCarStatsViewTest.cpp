/*
 * Binds a car with known stats to a stats view and compares the label texts, first with the
 * default of drawing once per binding, then with redrawing on change. The numbers come from an
 * asset written for these tests, so each expected text can be worked out from it.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichTextLabel.h"
#include "game/meta_views/MetaCarStatsView.h"
#include "VehicleViewsTestSupport.h"

namespace VehicleViewTests {
namespace {

// A car with critical damage 1.5 and growth in health, physical damage and armour.
class MetaCarStatsViewTest : public VehicleViewTest {
protected:
    // As the labels read them, the first entry of each vector is health, the second physical
    // damage, the fourth critical damage and the fifth armour. With a multiplier of 1 the growth
    // shown equals statsBase.
    void AddAssets() override {
        WriteMeta("Car_Crit", "MetaCar",
                  {{"firstStarLevel", 1},
                   {"availableAtStart", true},
                   {"statsStart", ProgressionTests::StatVector({100.0, 20.0, 5.0, 1.5, 12.4})},
                   {"statsBase", ProgressionTests::StatVector({10.0, 2.0, 0.0, 0.0, 0.5})},
                   {"statsMul", ProgressionTests::StatVector({1.0, 1.0, 1.0, 1.0, 1.0})}});
    }
};

TEST_F(MetaCarStatsViewTest, TheStatsShowCriticalDamageAsAPercentageAndTheGrowth) {
    auto* view = MakeView<MetaCarStatsView>("Stats");
    auto label = [](const char* name) { return Engine::GameObject::Create(name)->AddComponent<Engine::RichTextLabel>(); };
    view->m_CritDmg = label("CritDmg");
    view->m_Health = label("Health");
    view->m_PhysDmg = label("PhysDmg");
    view->m_Armor = label("Armor");
    view->m_HealthGrowth = label("HealthGrowth");
    view->m_PhysDmgGrowth = label("PhysDmgGrowth");
    view->m_ArmorGrowth = label("ArmorGrowth");
    MetaCar* car = Object<MetaCar>("Car_Crit");
    view->Context()->SetObject(car);
    Step();
    // Critical damage is stored as a factor: 1.5 times 100 gives 150%.
    EXPECT_EQ(view->m_CritDmg->Text(), "150%");
    EXPECT_EQ(view->m_Health->Text(), "100");
    EXPECT_EQ(view->m_PhysDmg->Text(), "20");
    EXPECT_EQ(view->m_Armor->Text(), "12.4");
    EXPECT_EQ(view->m_HealthGrowth->Text(), "10");
    EXPECT_EQ(view->m_PhysDmgGrowth->Text(), "2");
    EXPECT_EQ(view->m_ArmorGrowth->Text(), "0.5");

    // The player's level is raised first, so that car level 3 lies below it. Health is then really
    // 120, which makes the unchanged 100 below a proof that nothing was redrawn.
    SetPlayerLevel(5);
    car->SetCarLevel(3);
    Step();
    EXPECT_EQ(view->m_Health->Text(), "100") << "drawn once per binding";
}

// Beside the training the stats follow the car's level.
TEST_F(MetaCarStatsViewTest, StatsThatRedrawOnChangeFollowTheCarsLevel) {
    auto* view = MakeView<MetaCarStatsView>("Stats");
    // Set before the car is bound, so it already holds for the first binding.
    view->m_RedrawOnChange = true;
    // Only the health label is assigned, so the view also has to draw with its other labels unset.
    view->m_Health = Engine::GameObject::Create("Health")->AddComponent<Engine::RichTextLabel>();
    MetaCar* car = Object<MetaCar>("Car_Crit");
    view->Context()->SetObject(car);
    Step();
    ASSERT_EQ(view->m_Health->Text(), "100");
    SetPlayerLevel(5);
    car->SetCarLevel(3);
    Step();
    // Level 3 is two levels above the start: 100 + 2 * 10 = 120.
    EXPECT_EQ(view->m_Health->Text(), "120");
}

}  // namespace
}  // namespace VehicleViewTests
