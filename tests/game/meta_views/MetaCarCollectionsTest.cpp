/*
 * Checks the line-up of selected cars with its best-pick button, the toggle that selects a single
 * car, and the filtered list of unlocked cars. A test writes its own car definitions, loads the
 * campaign and then builds the views, in that order, because the cars come from the loaded data.
 * The selection is shared state read through MetaCar::SelectedCars(), so a change made on a car
 * shows in the line-up's count, might and rows. Results are compared as lists of car ids, in
 * order.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/meta_views/MetaCarBasicView.h"
#include "game/meta_views/MetaCarSelectedCollection.h"
#include "game/meta_views/MetaCarSmallViews.h"
#include "game/meta_views/MetaCarTypeCollection.h"
#include "game/progression/MetaConsts.h"
#include "CarViewsTestSupport.h"
#include "../progression/CampaignTestSupport.h"

namespace CarViewsTests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using VL::MetaSystem::MetaContainer;

// The lane has a default because it matters to just one test here, the one about rows.
struct CarSpec {
    const char* name;
    int might;
    const char* type;
    const char* lane = "Back";
};

// Cars whose might is their health (the campaign's stat data), unlocked from the start.
class MetaCarCollectionsTest : public ProgressionTests::CampaignTest {
protected:
    // Has to run before LoadCampaign(). The display name is the id without its first four
    // characters, so "Car_Bob" is shown as "Bob"; an id shorter than four characters would make
    // substr throw.
    void WriteCars(const std::vector<CarSpec>& cars) {
        for (const CarSpec& car : cars)
            WriteMeta(car.name, "MetaCar",
                      {{"firstStarLevel", 1},
                       {"availableAtStart", true},
                       {"displayName", std::string(car.name).substr(4)},
                       {"carType", car.type},
                       {"carLane", car.lane},
                       {"statsStart", ProgressionTests::StatVector({static_cast<double>(car.might)})},
                       {"statsBase", ProgressionTests::StatVector({0.0})},
                       {"statsMul", ProgressionTests::StatVector({1.0})}});
    }
    MetaCarSelectedCollection* MakeLineUp() {
        Engine::GameObject* object = Engine::RectTransform::Create("LineUp")->GetGameObject();
        auto* lineUp = object->AddComponent<MetaCarSelectedCollection>();
        lineUp->m_SelectedCountText = Label(lineUp, "Count");
        lineUp->m_MightText = Label(lineUp, "Might");
        lineUp->m_BestPickButton = Button(lineUp, "BestPick");
        // One template serves the units of all three rows.
        lineUp->m_UnitTemplate = H<MetaCarView>(MakeView<MetaCarBasicView>("Unit", true));
        lineUp->m_FrontContainer = H<MetaContainer>(Group(lineUp, "Front")->AddComponent<MetaContainer>());
        lineUp->m_MiddleContainer = H<MetaContainer>(Group(lineUp, "Middle")->AddComponent<MetaContainer>());
        lineUp->m_BackContainer = H<MetaContainer>(Group(lineUp, "Back")->AddComponent<MetaContainer>());
        // Lets the line-up start with its fields filled and draw itself once, so callers can read
        // the count and might right away.
        Step();
        return lineUp;
    }
    // Lists ids in the container's own order, which is what the row and sorting checks compare.
    // Each view in the container must have a car bound, as its object is used without a null
    // check.
    static std::vector<std::string> Names(const MetaContainer* container) {
        std::vector<std::string> names;
        for (const auto& view : container->contents()) names.push_back(view->GetObject()->metaID());
        return names;
    }
    // Copies the ids out, so the result does not change when the selection does.
    static std::vector<std::string> Selected() {
        std::vector<std::string> names;
        for (const auto& car : MetaCar::SelectedCars()) names.push_back(car->metaID());
        return names;
    }
};

TEST_F(MetaCarCollectionsTest, BestPickTakesTheStrongestOfEachTypeThenTheStrongestOthers) {
    // 900, 700 and 500 lead their types, then 800 and 600 are the strongest of the rest. Together
    // they make 3,500, the might expected below; 400 and 300 stay out.
    WriteCars({{"Car_M900", 900, "Attacker"},
               {"Car_M800", 800, "Attacker"},
               {"Car_M700", 700, "Defender"},
               {"Car_M600", 600, "Attacker"},
               {"Car_M500", 500, "Support"},
               {"Car_M400", 400, "Defender"},
               {"Car_M300", 300, "Defender"}});
    LoadCampaign();
    MetaCarSelectedCollection* lineUp = MakeLineUp();
    // Dropped by the pick: each deselection changes the selected list, which a walk over the
    // list itself would skip the second of.
    for (const char* name : {"Car_M300", "Car_M400", "Car_M900"}) Car(name)->SetSelected(true);
    ASSERT_THAT(Selected(), ElementsAre("Car_M300", "Car_M400", "Car_M900"));
    lineUp->m_BestPickButton->OnClick().Invoke();
    EXPECT_THAT(Selected(), ElementsAre("Car_M500", "Car_M600", "Car_M700", "Car_M800", "Car_M900"));
    // Just the number before the slash is coloured: green at the full five, red at none, and plain
    // in between, as with 2/5 and 3/5 in the other tests.
    EXPECT_EQ(lineUp->m_SelectedCountText->Text(), "<color=#00FF00FF>5</color>/5");
    EXPECT_EQ(lineUp->m_MightText->Text(), "3,500");
}

TEST_F(MetaCarCollectionsTest, BestPickWithoutASupportCarFillsUpFromTheRanking) {
    // With no support car, 900 and 700 lead the two types present and three places remain. They go
    // to 800, 600 and 400, so the line-up is still full and only 300 is left out.
    WriteCars({{"Car_M900", 900, "Attacker"},
               {"Car_M800", 800, "Attacker"},
               {"Car_M700", 700, "Defender"},
               {"Car_M600", 600, "Attacker"},
               {"Car_M400", 400, "Defender"},
               {"Car_M300", 300, "Defender"}});
    LoadCampaign();
    MetaCarSelectedCollection* lineUp = MakeLineUp();
    lineUp->OnBestPickClick();
    EXPECT_THAT(Selected(), ElementsAre("Car_M400", "Car_M600", "Car_M700", "Car_M800", "Car_M900"));
}

TEST_F(MetaCarCollectionsTest, BestPickWithFewerThanFiveCarsSelectsThemAll) {
    // Two cars cannot fill five places, so the pick has to stop when the cars run out.
    WriteCars({{"Car_M900", 900, "Attacker"}, {"Car_M100", 100, "Support"}});
    LoadCampaign();
    MetaCarSelectedCollection* lineUp = MakeLineUp();
    lineUp->OnBestPickClick();
    EXPECT_THAT(Selected(), ElementsAre("Car_M100", "Car_M900"));
    EXPECT_EQ(lineUp->m_SelectedCountText->Text(), "2/5");
}

TEST_F(MetaCarCollectionsTest, TheCountIsRedAtNoneAndTheRowsFollowTheLineUpPositions) {
    WriteCars({{"Car_B", 100, "Attacker", "Back"}, {"Car_M", 200, "Support", "Middle"}, {"Car_F", 300, "Defender", "Front"}});
    LoadCampaign();
    MetaCarSelectedCollection* lineUp = MakeLineUp();
    // Read before any car is selected, which is the one state with a red count.
    EXPECT_EQ(lineUp->m_SelectedCountText->Text(), "<color=#FF0000FF>0</color>/5");
    EXPECT_EQ(lineUp->m_MightText->Text(), "0");
    EXPECT_THAT(Names(lineUp->m_BackContainer.Get()), IsEmpty());

    for (const char* name : {"Car_B", "Car_M", "Car_F"}) Car(name)->SetSelected(true);
    // The positions come back in the order of this list, so index 0 is the back car and index 1
    // the front car. Values below SortBackEnd belong to the back row and values from SortMiddleEnd
    // on to the front row, with the middle row between them.
    const std::vector<MetaCar*> cars{Car("Car_B"), Car("Car_F"), Car("Car_M")};
    const std::vector<int32_t> positions = MetaConsts::SortCars(cars);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_LT(positions[0], MetaConsts::SortBackEnd);
    EXPECT_GE(positions[1], MetaConsts::SortMiddleEnd);
    EXPECT_EQ(lineUp->m_SelectedCountText->Text(), "3/5");
    EXPECT_EQ(lineUp->m_MightText->Text(), "600");
    EXPECT_THAT(Names(lineUp->m_BackContainer.Get()), ElementsAre("Car_B"));
    EXPECT_THAT(Names(lineUp->m_MiddleContainer.Get()), ElementsAre("Car_M"));
    EXPECT_THAT(Names(lineUp->m_FrontContainer.Get()), ElementsAre("Car_F"));
}

TEST_F(MetaCarCollectionsTest, ASixthCarCannotBeToggledIntoTheLineUp) {
    // All six are of one type and none has a special role, so the limit of five is the only thing
    // that can keep the last one out.
    WriteCars({{"Car_1", 1, "Attacker"}, {"Car_2", 2, "Attacker"}, {"Car_3", 3, "Attacker"},
               {"Car_4", 4, "Attacker"}, {"Car_5", 5, "Attacker"}, {"Car_6", 6, "Attacker"}});
    LoadCampaign();
    for (const char* name : {"Car_1", "Car_2", "Car_3", "Car_4", "Car_5"}) Car(name)->SetSelected(true);
    MetaCarSelectionView* toggle = MakeView<MetaCarSelectionView>("Toggle");
    toggle->m_SelectedGroup = {Group(toggle, "Selected")};
    toggle->m_NotSelectedGroup = {Group(toggle, "NotSelected")};
    toggle->m_SelectionToggleButton = Button(toggle, "Toggle");
    Step();
    toggle->SetObject(Car("Car_6"));
    Step();
    toggle->m_SelectionToggleButton->OnClick().Invoke();
    Step();
    EXPECT_FALSE(Car("Car_6")->selected());
    // Shown() gives one digit per object here, and the two results are joined: "01" means the
    // selected group is hidden and the other one visible.
    EXPECT_EQ(Shown(toggle->m_SelectedGroup) + Shown(toggle->m_NotSelectedGroup), "01");
    toggle->SetObject(Car("Car_5"));
    Step();
    // The effect follows the full line-up and not the bound car: it is on even for Car_5, which is
    // already selected, and goes off once deselecting it leaves four.
    EXPECT_TRUE(toggle->SelectImpossibleEffectOn());
    toggle->OnSelectionToggleClick();
    Step();
    EXPECT_FALSE(Car("Car_5")->selected());
    EXPECT_FALSE(toggle->SelectImpossibleEffectOn());
}

TEST_F(MetaCarCollectionsTest, TheTypeCollectionListsUnlockedCarsByNameAndFilters) {
    // The mixed case matters: a plain byte comparison would put "adam" after "Zed", while the list
    // expects adam, Bob, Zed.
    WriteCars({{"Car_Zed", 1, "Attacker"}, {"Car_adam", 2, "Defender"}, {"Car_Bob", 3, "Attacker"}});
    LoadCampaign();
    Engine::GameObject* object = Engine::RectTransform::Create("Collection")->GetGameObject();
    auto* collection = object->AddComponent<MetaCarTypeCollection>();
    collection->m_Container = H<MetaContainer>(Group(collection, "List")->AddComponent<MetaContainer>());
    collection->m_Template = H<MetaCarView>(MakeView<MetaCarBasicView>("Card", true));
    collection->m_AnySelectButton = Button(collection, "Any");
    collection->m_AttackerSelectButton = Button(collection, "Attacker");
    collection->m_AnySelectedElement = Group(collection, "AnyOn");
    collection->m_AttackerSelectedElement = Group(collection, "AttackerOn");
    Step();
    EXPECT_THAT(Names(collection->m_Container.Get()), ElementsAre("Car_adam", "Car_Bob", "Car_Zed"));
    // The active filter hides its own button and shows its selected element instead; choosing
    // another filter swaps both.
    EXPECT_FALSE(Shown(collection->m_AnySelectButton.Get()));
    EXPECT_TRUE(collection->m_AnySelectedElement->ActiveSelf());

    collection->m_AttackerSelectButton->OnClick().Invoke();
    EXPECT_THAT(Names(collection->m_Container.Get()), ElementsAre("Car_Bob", "Car_Zed"));
    EXPECT_TRUE(Shown(collection->m_AnySelectButton.Get()));
    EXPECT_FALSE(Shown(collection->m_AttackerSelectButton.Get()));
    EXPECT_TRUE(collection->m_AttackerSelectedElement->ActiveSelf());
    // Takes a copy of the contents, so the check after the second click compares with the earlier
    // state and not the list with itself.
    const auto first = collection->m_Container->contents();
    collection->OnAttackerClick();  // the same filter: nothing is rebuilt
    EXPECT_EQ(collection->m_Container->contents(), first);

    // Lifts the filter first, so the car unlocked next is listed whatever its type. That car comes
    // from the campaign's own data and not from WriteCars().
    collection->OnAnyClick();
    Car("Car_Alpha")->SetUnlocked(true);  // listed at once in its place (no display name: first)
    EXPECT_THAT(Names(collection->m_Container.Get()), ElementsAre("Car_Alpha", "Car_adam", "Car_Bob", "Car_Zed"));
}

}  // namespace
}  // namespace CarViewsTests
