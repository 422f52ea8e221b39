/*
 * Drives a view with six part slots bound to a car and checks what each slot shows, what a tap
 * opens and what an install changes. The fixture builds the widgets by hand and installs a
 * recorder in place of the real windows, so a test can play the player's answer through the
 * recorded close callback. State is read as strings with one flag per slot, in slot order. A
 * change in the count of a required part redraws at once, while changes to the car are checked
 * after a Step.
 */
#include <any>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaCarItemsSimpleView.h"
#include "game/meta_views/PartSlotLook.h"
#include "CarViewsTestSupport.h"
#include "../progression/CarTestSupport.h"

namespace CarViewsTests {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using Items = MetaCar::Items;
using State = MetaCar::ItemState;

// Car_Alpha's tier 1 asks for five plates (car level 3) and an engine (craftable from two
// bolts and gold); tier 2 for an engine and a plate.
class MetaCarItemsSimpleViewTest : public ProgressionTests::CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        LoadHub();
        IMetaViewWindows::Install(&windows);
        view = MakeView<MetaCarItemsSimpleView>("Slots");
        view->m_Items = Images(view, "Slot", 6);
        // Each button is made under its own slot image, so one index means the same slot in every
        // array.
        for (int i = 0; i < 6; ++i) view->m_ItemsButton.push_back(Button(view->m_Items[i].Get(), "Button"));
        view->m_ItemsNeedItem = Images(view, "NeedItem", 6);
        view->m_ItemsNeedLevel = Images(view, "NeedLevel", 6);
        view->m_ItemsCanInstall = Images(view, "CanInstall", 6);
        view->m_ItemsCraftable = Images(view, "Craftable", 6);
        view->m_ItemsCraftableNow = Images(view, "CraftableNow", 6);
        view->m_TierText = Label(view, "Tier");
        view->m_DefaultGroup = {Group(view, "Default")};
        view->m_UpgradeGroup = {Group(view, "Upgrade")};
        view->m_UpgradeButton = Button(view, "TierUp");
        Step();
    }
    // The recorder is a member of the fixture, so the installed pointer is cleared before it can
    // dangle into the next test.
    void TearDown() override {
        IMetaViewWindows::Install(nullptr);
        CarTest::TearDown();
    }
    void Bind(MetaCar* car) {
        view->SetObject(car);
        Step();
    }
    std::string Interactable() const {
        std::string flags;
        for (const auto& button : view->m_ItemsButton) flags += button->Interactable() ? '1' : '0';
        return flags;
    }
    // The callbacks come back in the order the view holds them, so tests expecting more than one
    // name compare without regard to order.
    std::vector<std::string> Listened() const {
        std::vector<std::string> names;
        for (const auto& item : view->RegisteredCallbacks()) names.push_back(item->metaID());
        return names;
    }
    // Copies the parts the current tier asks for, slot by slot, and hands them to the car as one
    // array. The car must have a required list of six entries.
    void FillAll(MetaCar* car) {
        Items installed(6);
        for (std::size_t i = 0; i < 6; ++i) installed[i] = (*car->requiredItems)[i];
        car->SetInstalledItems(installed);
    }

    RecordingWindows windows;
    MetaCarItemsSimpleView* view = nullptr;
};

TEST_F(MetaCarItemsSimpleViewTest, AMissingPartShowsWhetherItCanBeCraftedAndACountChangeRedrawsAtOnce) {
    MetaCar* car = Alpha();
    // Without gold the engine counts as craftable in principle only, which keeps the two craft
    // markers apart.
    MetaResource::gold()->SetCount(0);
    Bind(car);
    EXPECT_EQ(Shown(view->m_ItemsNeedItem), "111110");  // plates are only found
    EXPECT_EQ(Shown(view->m_ItemsCraftable), "000001");  // the engine, not affordable yet
    EXPECT_EQ(Shown(view->m_ItemsCraftableNow), "000000");
    MetaResource::gold()->SetCount(1000);
    Part("Part_Bolt")->SetCount(2);  // an ingredient, not a slot's part: seen on the next redraw
    // Neither gold nor bolts are listened to here, so the car is unbound and bound again to get a
    // fresh draw.
    view->SetObject(nullptr);
    Bind(car);
    EXPECT_EQ(Shown(view->m_ItemsCraftable), "000000");
    EXPECT_EQ(Shown(view->m_ItemsCraftableNow), "000001");
    // No Step follows: the listener on the plate redraws inside SetCount. One plate moves all five
    // plate slots from one marker to the other, since each slot is checked against the whole stock
    // and plates are not shared out.
    Part("Part_Plate")->SetCount(1);  // in stock, but the car is below level 3
    EXPECT_EQ(Shown(view->m_ItemsNeedItem), "000000");
    EXPECT_EQ(Shown(view->m_ItemsNeedLevel), "111110");
}

TEST_F(MetaCarItemsSimpleViewTest, ASlotOpensThePartWindowForTheCarsLevel) {
    MetaCar* car = Alpha();
    Part("Part_Plate")->SetCount(1);
    Items installed(6);
    // Slot 5 already holds its engine, while slot 1 is empty with a plate in stock, so the two
    // taps must differ in AllowInstall.
    installed[5] = H<MetaPartItem>(Part("Part_Engine"));
    car->SetInstalledItems(installed);
    Bind(car);
    view->m_ItemsButton[1]->OnClick().Invoke();
    view->m_ItemsButton[5]->OnClick().Invoke();
    ASSERT_EQ(windows.partWindows.size(), 2u);
    EXPECT_EQ(windows.partWindows[0].Item.Get(), Part("Part_Plate"));
    EXPECT_EQ(windows.partWindows[0].UnitLevel, car->carLevel());
    // Installing is allowed here although the car is below the plate's level 3. The flag does not
    // cover the level, which travels separately as UnitLevel.
    EXPECT_TRUE(windows.partWindows[0].AllowInstall);
    EXPECT_FALSE(windows.partWindows[1].AllowInstall);  // already installed
}

TEST_F(MetaCarItemsSimpleViewTest, InstallingIntoSlotTwoSpendsOnePartAndFillsTheSlot) {
    MetaCar* car = Alpha();
    car->SetCarLevel(3);
    // Two plates, so that one is left after the install and the other plate slots can still offer
    // it.
    Part("Part_Plate")->SetCount(2);
    Bind(car);
    // A copy of the array taken beforehand, to prove later that the install did not write into the
    // array the car held at this moment.
    const Items before = car->installedItems();
    EXPECT_FLOAT_EQ(view->m_Items[2]->MaterialTint().a, PartSlotLook::kMissingAlpha) << "faded until installed";
    view->OnClick(2);
    // std::any keeps the exact type it is given, so the answer is wrapped as a std::string and not
    // passed as a bare literal.
    windows.partClosed(std::any(std::string("Install")));
    EXPECT_EQ(car->installedItems()[2].Get(), Part("Part_Plate"));
    EXPECT_FALSE(before[2]);  // the car's array was replaced by a copy
    EXPECT_EQ(Part("Part_Plate")->count(), 1);
    EXPECT_EQ(car->tierItemsState()[2], State::Installed);
    Step();
    EXPECT_FLOAT_EQ(Utils::Helpers::GetImageMaterialGrayscale(view->m_Items[2]), 0.0f);
    EXPECT_FLOAT_EQ(view->m_Items[2]->MaterialTint().a, 1.0f);
    // Slot 2 is filled and slot 5 wants an engine that is not in stock, which leaves plate slots
    // 0, 1, 3 and 4.
    EXPECT_EQ(Shown(view->m_ItemsCanInstall), "110110");
}

// The conditions for an install are checked again when the window closes, because stock and slots
// may have changed since it opened.
TEST_F(MetaCarItemsSimpleViewTest, AnInstallWithoutStockOrIntoAFilledSlotChangesNothing) {
    MetaCar* car = Alpha();
    car->SetCarLevel(3);
    Part("Part_Plate")->SetCount(1);
    Bind(car);
    view->OnClick(2);
    Part("Part_Plate")->SetCount(0);  // gone while the window was open
    windows.partClosed(std::any(std::string("Install")));
    EXPECT_FALSE(car->installedItems()[2]);
    EXPECT_EQ(Part("Part_Plate")->count(), 0);

    Part("Part_Plate")->SetCount(2);
    // The close handler is called directly, without a window. The first call takes the stock from
    // 2 to 1 and fills the slot, and the second must leave the 1 alone.
    view->OnItemWindowClosed(std::any(std::string("Install")), 2);
    view->OnItemWindowClosed(std::any(std::string("Install")), 2);  // the slot is full now
    EXPECT_EQ(Part("Part_Plate")->count(), 1);
    view->OnItemWindowClosed(std::any(), 3);  // dismissed
    // Index 9 lies outside the six slots and must be ignored even with a valid answer.
    view->OnItemWindowClosed(std::any(std::string("Install")), 9);
    EXPECT_FALSE(car->installedItems()[3]);
    EXPECT_EQ(Part("Part_Plate")->count(), 1);
}

TEST_F(MetaCarItemsSimpleViewTest, TierUpEmptiesTheSlotsAndTheListenersFollowTheNewParts) {
    MetaCar* car = Alpha();
    // All slots are filled before binding, so the first draw already offers the tier upgrade.
    FillAll(car);
    Bind(car);
    // Five slots share the plate, yet it is listened to once: there is one callback for each
    // distinct part, not for each slot.
    EXPECT_THAT(Listened(), UnorderedElementsAre("Part_Plate", "Part_Engine"));
    EXPECT_EQ(Shown(view->m_DefaultGroup) + Shown(view->m_UpgradeGroup), "01");
    EXPECT_EQ(view->m_TierText->Text(), "1");

    view->m_UpgradeButton->OnClick().Invoke();
    ASSERT_EQ(car->tier(), 2);
    Step();
    EXPECT_EQ(view->m_TierText->Text(), "2");
    EXPECT_EQ(Shown(view->m_DefaultGroup) + Shown(view->m_UpgradeGroup), "10");
    EXPECT_EQ(Shown(view->m_Items), "110000");  // tier 2 needs two parts
    EXPECT_EQ(Interactable(), "110000");
    // Full grayscale marks the first slot of the new tier as empty again.
    EXPECT_FLOAT_EQ(Utils::Helpers::GetImageMaterialGrayscale(view->m_Items[0]), 1.0f);

    car->SetTier(3);  // a bolt alone
    Step();
    EXPECT_THAT(Listened(), ElementsAre("Part_Bolt"));
    Part("Part_Bolt")->SetCount(1);  // redrawn at once through the new listener
    EXPECT_EQ(Shown(view->m_ItemsCanInstall), "100000");
}

TEST_F(MetaCarItemsSimpleViewTest, UnbindingRemovesEveryListenerAndEmptySlotsIgnoreTaps) {
    MetaCar* car = Alpha();
    car->SetTier(2);
    Bind(car);
    EXPECT_THAT(Listened(), UnorderedElementsAre("Part_Engine", "Part_Plate"));
    // Tier 2 uses slots 0 and 1 only, so 4 is a slot without a part, and -1 and 6 lie just outside
    // the range 0 to 5.
    view->OnClick(4);
    view->OnClick(-1);
    view->OnClick(6);
    EXPECT_TRUE(windows.partWindows.empty());
    view->SetObject(nullptr);
    EXPECT_TRUE(Listened().empty());
}

}  // namespace
}  // namespace CarViewsTests
