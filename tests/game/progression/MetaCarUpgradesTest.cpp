/*
 * Checks the ways a car advances: experience and levels, unlocking, star promotion, installing
 * parts, tier-ups and selection for the team. The upgrades share a pattern of questions and
 * actions: an Allowed method asks whether the step exists for the car now, a Possible method also
 * asks whether it is paid for, and the action repeats these checks, returns false without taking
 * anything, or pays and sends an analytics event. The tests clear the recorded calls before an
 * action when setup may have left some. The selection tests also write a save before LoadHub to
 * see how it is repaired or restored.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CarTestSupport.h"
#include "framework/meta_system/MetaSaveFile.h"

namespace ProgressionTests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Items = MetaCar::Items;
using State = MetaCar::ItemState;

class MetaCarUpgradesTest : public CarTest {
protected:
    // Turns handles into ids in their order, so that ElementsAre checks the order as well and a
    // failure prints readable names.
    static std::vector<std::string> Names(const std::vector<Engine::Handle<MetaCar>>& cars) {
        std::vector<std::string> names;
        for (const auto& car : cars) names.push_back(car->metaID());
        return names;
    }
    // Fills the first slots directly, past InstallItem, so neither stock nor level nor the tier's
    // required part is checked. filled must lie between 0 and 6, because a larger value would
    // write past the end of the array.
    void FillSlots(MetaCar& car, int filled) {
        Items installed(6);
        for (int i = 0; i < filled; ++i) installed[static_cast<std::size_t>(i)] = Engine::Handle<MetaPartItem>(Part("Part_Bolt"));
        car.SetInstalledItems(installed);
    }
};

TEST_F(MetaCarUpgradesTest, OneExperienceWriteClimbsSeveralLevels) {
    LoadHub();
    SetPlayerLevel(5);
    MetaCar* car = Alpha();
    hooks.calls.clear();
    // The bars of levels 1 to 3 cost 10, 20 and 30. The single write pays them in turn and leaves
    // 7 at level 4.
    car->SetExperience(10 + 20 + 30 + 7);  // three levels and 7 over
    EXPECT_EQ(car->carLevel(), 4);
    EXPECT_EQ(car->experience(), 7);
    EXPECT_EQ(car->xpToNextLevel, 40);
    // One event is sent per level gained, and all three name level 4, the level reached at the end
    // of the climb.
    EXPECT_THAT(DesignCalls(), ElementsAre("design Car LevelUp Alpha Level004 [3 figures]",
                                           "design Car LevelUp Alpha Level004 [3 figures]",
                                           "design Car LevelUp Alpha Level004 [3 figures]"));
    EXPECT_THAT(hooks.designFigures.front(), ElementsAre("Grinds", "RealTime", "GameTime"));
    EXPECT_FLOAT_EQ(car->experienceProgress(), 7.0f / 40.0f);
}

TEST_F(MetaCarUpgradesTest, AtTheCapExperienceStopsAtOneFullBar) {
    LoadHub();
    // The highest level follows the player's level up to a fixed limit of 5.
    SetPlayerLevel(2);  // MaxLevel 2
    MetaCar* car = Alpha();
    hooks.calls.clear();
    car->SetExperience(10 + 500);
    EXPECT_EQ(car->carLevel(), 2);
    // 10 points pay for level 2. Of the remaining 500 the car keeps 20, the size of the next bar,
    // and the rest is lost.
    EXPECT_EQ(car->experience(), 20);
    EXPECT_TRUE(car->LevelFull());
    EXPECT_FALSE(car->LevelUpAllowed());
    EXPECT_FALSE(car->LevelUp());
    EXPECT_FLOAT_EQ(car->experienceProgress(), 1.0f);
    EXPECT_THAT(DesignCalls(), ElementsAre("design Car LevelUp Alpha Level002 [3 figures]"));
    // The player's level rises: the full bar pays for the next level.
    SetPlayerLevel(9);  // the cap of 5 holds
    EXPECT_EQ(MetaCar::MaxLevel(), 5);
    EXPECT_TRUE(car->LevelUpPossible());
    EXPECT_TRUE(car->LevelUp());
    EXPECT_EQ(car->carLevel(), 3);
    EXPECT_EQ(car->experience(), 0);
}

TEST_F(MetaCarUpgradesTest, WithoutALevelRowAnyExperienceWriteLevelsUpByOne) {
    LoadHub();
    SetPlayerLevel(5);
    MetaCar* car = Alpha();
    balance->carLevelUpData.clear();
    // Moves the field off 1 first, so that the setter below sees a real change and derives the bar
    // again.
    car->_carLevel = 2;
    car->SetCarLevel(1);  // derives xpToNextLevel 0 from the emptied table
    EXPECT_EQ(car->xpToNextLevel, 0);
    // An empty bar counts as full, which avoids dividing by 0.
    EXPECT_FLOAT_EQ(car->experienceProgress(), 1.0f);
    car->SetExperience(3);
    EXPECT_EQ(car->carLevel(), 2);
    // Paying a bar of 0 leaves the experience as it was, so no further write follows.
    EXPECT_EQ(car->experience(), 3);
    EXPECT_THAT(DesignCalls(), ElementsAre("design Car LevelUp Alpha Level002 [3 figures]"));
}

TEST_F(MetaCarUpgradesTest, Unlock) {
    LoadHub();
    MetaCar* car = Object<MetaCar>("Car_Test");
    // Allowed looks at the car's state alone, so a locked car passes without tokens, while
    // Possible needs the 10 tokens too.
    EXPECT_TRUE(car->UnlockAllowed());
    EXPECT_FALSE(car->UnlockPossible());
    EXPECT_EQ(car->TokensRequired(), 10);
    car->SetTokens(4);
    EXPECT_FLOAT_EQ(car->tokensProgress(), 0.4f);
    EXPECT_FALSE(car->Unlock());
    EXPECT_THAT(DesignCalls(), IsEmpty());
    // Surplus tokens are kept: 13 - 10 = 3.
    car->SetTokens(13);
    EXPECT_TRUE(car->Unlock());
    EXPECT_TRUE(car->unlocked());
    EXPECT_EQ(car->tokens(), 3);
    EXPECT_FALSE(car->Unlock());
    // Once the car is unlocked, the same question refers to the next star, which costs 20.
    EXPECT_EQ(car->TokensRequired(), 20);
    EXPECT_THAT(DesignCalls(), ElementsAre("design Car Unlocked Test [9 figures]"));
    EXPECT_THAT(hooks.designFigures.front(), ElementsAre("Grinds", "UnitsUnlocked", "UnitsAble", "GemsSpent", "GoldSpent",
                                                         "GemsCurrent", "GoldCurrent", "RealTime", "GameTime"));
}

TEST_F(MetaCarUpgradesTest, Promote) {
    LoadHub();
    MetaCar* car = Alpha();
    MetaResource* gold = MetaResource::gold();
    // From 2 stars the step costs 40 tokens and 200 gold, so 45 tokens leave 5 and the gold falls
    // from 1000 to 800.
    car->SetStarLevel(2);
    car->SetTokens(45);
    hooks.calls.clear();
    EXPECT_EQ(car->PromoteCostText(), gold->PriceText(200, true));
    EXPECT_TRUE(car->Promote());
    EXPECT_EQ(car->starLevel(), 3);
    EXPECT_EQ(car->tokens(), 5);
    EXPECT_EQ(gold->count(), 800);
    EXPECT_EQ(car->PromoteTokensRequired(), 60);
    // The spending of gold is reported before the promotion itself.
    EXPECT_THAT(hooks.calls, ElementsAre("sink Gold 200 Car Promote", "design Car Promote Alpha Star003 [9 figures]"));

    EXPECT_FALSE(car->Promote());  // 5 tokens of 60
    car->SetStarLevel(5);
    car->SetTokens(100);
    // One gold short of the 500 needed. PromotePossibleWithoutCost ignores the gold and still
    // agrees, and the refused Promote must leave the tokens untouched.
    gold->SetCount(499);
    EXPECT_TRUE(car->PromotePossibleWithoutCost());
    EXPECT_FALSE(car->PromotePossible());
    EXPECT_FALSE(car->Promote());
    EXPECT_EQ(car->tokens(), 100);
    gold->SetCount(500);
    EXPECT_TRUE(car->Promote());
    EXPECT_EQ(car->starLevel(), 6);
    // Six stars is the top, where promotion is refused as a step and not for lack of means.
    EXPECT_FALSE(car->PromoteAllowed());
    EXPECT_FALSE(car->PromotePossibleWithoutCost());
    EXPECT_FALSE(car->Promote());
}

TEST_F(MetaCarUpgradesTest, TierItemStates) {
    LoadHub();
    MetaCar* car = Alpha();  // tier 1: five plates (level 3) and an engine
    EXPECT_THAT(car->tierItemsState(), ElementsAre(State::NeedItem, State::NeedItem, State::NeedItem, State::NeedItem,
                                                   State::NeedItem, State::NeedItem));
    Part("Part_Plate")->SetCount(2);
    Part("Part_Engine")->SetCount(1);
    // A plate is there but the car is below level 3; a missing item beats a missing level.
    EXPECT_THAT(car->tierItemsState(), ElementsAre(State::NeedLevel, State::NeedLevel, State::NeedLevel, State::NeedLevel,
                                                   State::NeedLevel, State::CanInstall));
    // The refusals differ in their reason: slot 0 lacks the level, slot 5 is already filled on the
    // second try, and index 6 lies past the last slot. A refused install uses up no part.
    EXPECT_FALSE(car->InstallItem(0));
    EXPECT_TRUE(car->InstallItem(5));
    EXPECT_FALSE(car->InstallItem(5));
    EXPECT_FALSE(car->InstallItem(6));
    EXPECT_EQ(Part("Part_Engine")->count(), 0);
    car->SetCarLevel(3);
    EXPECT_TRUE(car->InstallItem(0));
    EXPECT_EQ(Part("Part_Plate")->count(), 1);
    // Each slot is judged by itself. One plate is left, yet all four open plate slots show
    // CanInstall; installing it in one would turn the others back to NeedItem.
    EXPECT_THAT(car->tierItemsState(), ElementsAre(State::Installed, State::CanInstall, State::CanInstall,
                                                   State::CanInstall, State::CanInstall, State::Installed));
    // An installed slot stays Installed even when the stock is gone and the level falls below the
    // part's requirement.
    Part("Part_Plate")->SetCount(0);
    car->SetCarLevel(1);
    EXPECT_THAT(car->tierItemsState(), ElementsAre(State::Installed, State::NeedItem, State::NeedItem, State::NeedItem,
                                                   State::NeedItem, State::Installed));
    // Tier 2 needs two slots; the others are Empty. Tier 4 has no row: all Empty.
    car->SetInstalledItems(Items(6));
    car->SetTier(2);
    EXPECT_THAT(car->tierItemsState(), ElementsAre(State::NeedItem, State::NeedItem, State::Empty, State::Empty,
                                                   State::Empty, State::Empty));
    car->SetTier(4);
    EXPECT_THAT(car->tierItemsState(), ElementsAre(State::Empty, State::Empty, State::Empty, State::Empty, State::Empty,
                                                   State::Empty));
}

TEST_F(MetaCarUpgradesTest, TierUpEmptiesTheSlots) {
    LoadHub();
    MetaCar* car = Alpha();
    FillSlots(*car, 5);
    EXPECT_TRUE(car->TierUpAllowed());
    EXPECT_FALSE(car->TierUpPossible());
    EXPECT_FALSE(car->TierUp());
    // Six bolts are enough, although tier 1 asks for plates and an engine: tiering up looks at
    // whether the slots are filled.
    FillSlots(*car, 6);
    hooks.calls.clear();
    int installedNotices = 0;
    Meta::AddObjectPropertyListener(*car, MetaCar::installedItemsProperty,
                                    MetaAction([&](MetaObject&, const std::string&) { ++installedNotices; }));
    EXPECT_TRUE(car->TierUp());
    EXPECT_EQ(car->tier(), 2);
    // The slots are emptied in one write, so listeners hear of it once and not once per slot.
    EXPECT_EQ(installedNotices, 1);
    EXPECT_EQ(car->installedItems(), Items(6));
    EXPECT_EQ(Part("Part_Bolt")->count(), 0);  // installed parts are not given back
    EXPECT_THAT(DesignCalls(), ElementsAre("design Car TierUp Alpha Tier002 [9 figures]"));
    EXPECT_EQ((*car->RequiredItems())[0].Get(), Part("Part_Engine"));

    car->SetTier(3);  // MaxTier
    FillSlots(*car, 6);
    // Full slots do not help at the last tier, because there is no next one to reach.
    EXPECT_FALSE(car->TierUpAllowed());
    EXPECT_FALSE(car->TierUp());
    // A damaged save holding a shorter, full array does not tier up.
    car->SetTier(1);
    // All three entries are filled, so a test for empty slots alone would let this through; the
    // length has to be checked too.
    car->SetInstalledItems(Items(3, Engine::Handle<MetaPartItem>(Part("Part_Bolt"))));
    EXPECT_FALSE(car->TierUpPossible());
}

class SelectionTest : public MetaCarUpgradesTest {
protected:
    void SetUp() override {
        MetaCarUpgradesTest::SetUp();
        // With Alpha from the base data these make six candidates for five places. The order is
        // deliberately unsorted, so a list sorted by name cannot come about by chance.
        for (const char* name : {"Car_Bravo", "Car_Echo", "Car_Delta", "Car_Charlie", "Car_Foxtrot"})
            WriteMeta(name, "MetaCar", {{"firstStarLevel", 1}});
    }
    MetaCar* Car(const std::string& name) const { return Object<MetaCar>("Car_" + name); }
};

TEST_F(SelectionTest, TheSixthCarIsRefusedAndTheListIsOrderedByName) {
    LoadHub();
    EXPECT_EQ(MetaCar::SelectedCarsCount(), 0);
    for (const char* name : {"Echo", "Alpha", "Delta", "Bravo", "Charlie"}) Car(name)->SetSelected(true);
    EXPECT_THAT(Names(MetaCar::SelectedCars()), ElementsAre("Car_Alpha", "Car_Bravo", "Car_Charlie", "Car_Delta", "Car_Echo"));
    int notices = 0;
    Meta::AddObjectPropertyListener(*Car("Foxtrot"), MetaCar::selectedProperty,
                                    MetaAction([&](MetaObject&, const std::string&) { ++notices; }));
    // The refusal is silent: the flag stays false and no listener is called.
    Car("Foxtrot")->SetSelected(true);
    EXPECT_FALSE(Car("Foxtrot")->selected());
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(MetaCar::SelectedCarsCount(), 5);

    Car("Bravo")->SetSelected(false);
    Car("Foxtrot")->SetSelected(true);
    EXPECT_TRUE(Car("Foxtrot")->selected());
    EXPECT_THAT(Names(MetaCar::SelectedCars()), ElementsAre("Car_Alpha", "Car_Charlie", "Car_Delta", "Car_Echo", "Car_Foxtrot"));
    // Selecting a selected car again changes nothing.
    Car("Alpha")->SetSelected(true);
    EXPECT_EQ(MetaCar::SelectedCarsCount(), 5);
}

TEST_F(SelectionTest, ASaveWithMoreThanFiveSelectedKeepsTheFirstFive) {
    std::string document = "<meta>";
    // The save lists the cars in reverse order of name. The five kept are the first by name, so
    // Foxtrot is dropped although it comes first in the document.
    for (const char* name : {"Car_Foxtrot", "Car_Echo", "Car_Delta", "Car_Charlie", "Car_Bravo", "Car_Alpha"})
        document += std::string("<object id=\"") + name + "\"><field id=\"_selected\"><value>true</value></field></object>";
    document += "</meta>";
    std::filesystem::create_directories(Meta::SaveFilePath().parent_path());
    // The save has to be in place before LoadHub reads it. Without this assertion a failed write
    // would look like a game with nothing selected.
    ASSERT_TRUE(MetaSaveFile::Write(Meta::SaveFilePath(), document));
    LoadHub();
    EXPECT_THAT(Names(MetaCar::SelectedCars()), ElementsAre("Car_Alpha", "Car_Bravo", "Car_Charlie", "Car_Delta", "Car_Echo"));
    EXPECT_FALSE(Car("Foxtrot")->selected());
    EXPECT_TRUE(Car("Echo")->selected());
    EXPECT_THAT(log.Warnings(),
                ElementsAre("The saved game selects 6 cars, more than 5: kept Car_Alpha, Car_Bravo, Car_Charlie, "
                            "Car_Delta, Car_Echo; unselected Car_Foxtrot."));
}

TEST_F(SelectionTest, ASavedSelectionWithinTheLimitIsRebuiltInOrder) {
    std::filesystem::create_directories(Meta::SaveFilePath().parent_path());
    // Echo stands before Bravo in the save, so the order checked below comes from the rebuild and
    // not from the document.
    ASSERT_TRUE(MetaSaveFile::Write(Meta::SaveFilePath(),
                                    "<meta><object id=\"Car_Echo\"><field id=\"_selected\"><value>true</value></field>"
                                    "</object><object id=\"Car_Bravo\"><field id=\"_selected\"><value>true</value>"
                                    "</field></object></meta>"));
    LoadHub();
    EXPECT_THAT(Names(MetaCar::SelectedCars()), ElementsAre("Car_Bravo", "Car_Echo"));
    EXPECT_THAT(log.Warnings(), IsEmpty());
}

TEST_F(SelectionTest, ALineUpSlotKeepsItsCar) {
    WriteMeta("Slot_1", "MetaCarSlot", {{"displayName", "Left"}, {"position", "BACK_LEFT"}});
    LoadHub();
    auto* slot = Object<MetaCarSlot>("Slot_1");
    EXPECT_EQ(slot->position, SpawnPosition::BACK_LEFT);
    EXPECT_FALSE(slot->selectedCar());
    // A slot refers to a car through a handle of its own. Nothing here selects Delta for the team,
    // yet its id must reach the save.
    slot->SetSelectedCar(Engine::Handle<MetaCar>(Car("Delta")));
    EXPECT_EQ(slot->selectedCar().Get(), Car("Delta"));
    EXPECT_THAT(hub->SaveDocument(), ::testing::HasSubstr("Car_Delta"));
}

}  // namespace
}  // namespace ProgressionTests
