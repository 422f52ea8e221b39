/*
 * Runs the vehicle screen inside a screen manager and drives it through its buttons, its mode
 * setter and the manager's switch and back calls. The fixture writes the cars, builds the manager
 * from hand-wired templates, waits for it to come up and keeps the live screen for the tests. Most
 * tests then call Open, which enters the screen from the hub, so that Back has a screen to return
 * to. Switches and the crate reveal take simulated time, so StepSeconds has to pass before their
 * outcome is read, while mode changes and car steps are read straight after the call.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/screen_system/ContextCast.h"
#include "framework/utils/RotateAroundAxis.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"
#include "game/meta_ui/CanvasScreenCollection.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenVehicle.h"
#include "game/meta_ui/SlidePanel.h"
#include "game/meta_views/MetaCarLazyView.h"
#include "game/meta_views/CarViewWindows.h"
#include "../meta_views/VehicleViewsTestSupport.h"

namespace VehicleViewTests {
namespace {

using Mode = CanvasScreenVehicle::Mode;
using Role = CanvasScreenManager::ScreenRole;

class FakeHub : public CanvasScreen {};
class ShopStandIn : public CanvasScreen {};
class CarInfoStandIn : public ContextWindow {};
// Opens the stand-in for the car information window.
class InfoWindows : public IMetaViewWindows {
public:
    void OpenCarInfoWindow(MetaCar& car) override {
        // The car travels as a handle, the form from which the info button's test reads it back
        // out of openedWith.
        VL::WindowSystem::WindowManager::Instance()->OpenWindow<CarInfoStandIn>(Engine::Handle<MetaCar>(&car));
    }
};

// The vehicle screen over four cars: Car_Alpha ("Alpha"), Car_Mid ("Zed") and Car_Zed ("Mid")
// unlocked, Car_Beta locked; a hub below it, the car information window and a showcase whose
// crate plays the scripted explosion.
class CanvasScreenVehicleTest : public VehicleViewTest {
protected:
    // The IDs and the display names are crossed on purpose. Sorted by ID the unlocked cars run
    // Car_Alpha, Car_Mid, Car_Zed; sorted by name they run Car_Alpha, Car_Zed, Car_Mid. A list
    // sorted by the wrong one of the two therefore fails.
    void AddAssets() override {
        WriteMeta("Car_Mid", "MetaCar", {{"firstStarLevel", 1}, {"availableAtStart", true}, {"displayName", "Zed"}});
        WriteMeta("Car_Zed", "MetaCar", {{"firstStarLevel", 1}, {"availableAtStart", true}, {"displayName", "Mid"}});
    }
    void SetUp() override {
        VehicleViewTest::SetUp();
        Alpha()->displayName = "Alpha";
        // Gives the locked car a model with a name of its own, so the unlock test can tell it from
        // the crate once the reveal is over.
        Beta()->template_ = MakeCarTemplate("BetaModel");
        // "Alpha", "Zed" and "Mid" are not keys here, and the tests expect them in the header as
        // they stand. The CarName entries serve the test that sorts by translated names.
        StartLocale({{"TrainHeader", "Training"}, {"TrainDesc", "Feed your car"}, {"CarName.A", "Zulu"}, {"CarName.B", "bravo"},
                     {"CarName.C", "Charlie"}});
        StartWindows<CarInfoStandIn>();
        // The installed set is a member of this fixture, so TearDown has to put null in its place
        // before the fixture goes away.
        IMetaViewWindows::Install(&windows);
        BuildManager();
        // The manager comes up over simulated time. If it has not done so by now, the fatal
        // assertions below end SetUp and the test body does not run.
        StepSeconds(1.0f);
        ASSERT_TRUE(CanvasScreenManager::Initialized());
        screen = CanvasScreenManager::Instance()->GetScreen<CanvasScreenVehicle>();
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        IMetaViewWindows::Install(nullptr);
        // Asks the handle and not a raw pointer, so a manager that is already gone is skipped. The
        // manager goes before the base class tears down its own part.
        if (CanvasScreenManager* live = managerHandle.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        VehicleViewTest::TearDown();
    }

    void BuildManager() {
        // Holds activation back until this scope ends, so the manager wakes with its three screen
        // templates already registered.
        Engine::DeferActivation defer;
        Engine::GameObject* object = Engine::GameObject::Create("MetaScreens");
        object->AddComponent<Engine::RectTransform>();
        object->AddComponent<Engine::Canvas>();
        auto* manager = object->AddComponent<CanvasScreenManager>();
        managerHandle = manager;
        manager->AddScreenTemplate(ScreenTemplate<FakeHub>("Hub"), Role::Hub);
        manager->AddScreenTemplate(VehicleTemplate(), Role::Vehicle);
        manager->AddScreenTemplate(ScreenTemplate<ShopStandIn>("Shop"), Role::Shop);
    }
    template <class S>
    static S* ScreenTemplate(const std::string& name) {
        Engine::GameObject* object = Engine::GameObject::CreateTemplate(name);
        object->AddComponent<Engine::RectTransform>();
        object->AddComponent<Engine::Canvas>();
        object->AddComponent<CanvasScreenHUDConfig>();
        return object->AddComponent<S>();
    }
    // Fills in by hand the references the screen works with: panels, buttons, rotator, header
    // texts and car views. The panels, buttons and showcase are children of the template's root
    // and so belong to its hierarchy.
    CanvasScreenVehicle* VehicleTemplate() {
        auto* vehicle = ScreenTemplate<CanvasScreenVehicle>("Vehicle");
        Engine::Transform* root = vehicle->GetTransform();
        auto panel = [root](const char* name) {
            Engine::RectTransform* rect = Engine::RectTransform::Create(name, root);
            return Engine::Handle<SlidePanel>(rect->GetGameObject()->AddComponent<SlidePanel>());
        };
        vehicle->m_LeftBackPanel = panel("LeftBack");
        vehicle->m_RightBackPanel = panel("RightBack");
        vehicle->m_LeftInfoPanel = panel("LeftInfo");
        vehicle->m_RightInfoPanel = panel("RightInfo");
        vehicle->m_LeftTrainPanel = panel("LeftTrain");
        vehicle->m_RightTrainPanel = panel("RightTrain");
        vehicle->m_NavigationPanel = panel("Navigation");
        vehicle->m_UnlockPanel = panel("Unlock");
        vehicle->m_UnlockTopPanel = panel("UnlockTop");
        vehicle->m_UnlockBottomPanel = panel("UnlockBottom");
        auto button = [root](const char* name) {
            return Engine::Handle<Engine::Button>(
                Engine::RectTransform::Create(name, root)->GetGameObject()->AddComponent<Engine::Button>());
        };
        vehicle->m_LeftButton = button("Left");
        vehicle->m_RightButton = button("Right");
        vehicle->m_TrainButton = button("Train");
        vehicle->m_UnlockButton = button("UnlockButton");
        vehicle->m_InfoButton = button("Info");
        vehicle->m_CarRotator = Engine::GameObject::Create("Rotator", root)->AddComponent<VL::Utils::RotateAroundAxis>();
        // These are locale keys, not texts: in Train mode the header has to read "Training" and
        // the description "Feed your car".
        vehicle->m_TrainHUDHeader.SetKey("TrainHeader");
        vehicle->m_TrainHUDDesc.SetKey("TrainDesc");
        // Created without a parent, so unlike the showcase it stands outside the template's
        // hierarchy.
        carRoot = Engine::GameObject::Create("CarRoot")->GetTransform();
        Engine::GameObject* showcase = Engine::GameObject::Create("Showcase", root);
        showcase->AddComponent<VL::MetaSystem::MetaContext>();
        auto* lazy = showcase->AddComponent<MetaCarLazyView>();
        lazy->m_CarRoot = carRoot;
        // The crate stands in for the model while the car is locked. The unlock test recognises it
        // by its instance name, "Crate(Clone)".
        lazy->m_LockedCarTemplate = MakeCrateTemplate();
        // The second entry is left null, so every test also runs the screen with an empty view
        // slot. The showcase must stay first, because Showcase() reads the front entry.
        vehicle->m_CarViews = {lazy, nullptr};
        return vehicle;
    }

    CanvasScreenManager* Manager() const { return CanvasScreenManager::Instance(); }
    // Opens the vehicle screen on `car` (none: no context) from the hub and lets the switch end.
    void Open(MetaCar* car) {
        // Going through the hub puts it below the vehicle screen, so one Back from Info lands
        // there. It also makes every opening a real switch, as a switch to the screen that is
        // already current is refused.
        if (!Manager()->IsScreenCurrent<FakeHub>()) {
            Manager()->SwitchScreen<FakeHub>({}, false);
            StepSeconds(0.5f);
        }
        std::any context;
        // Without a car the context stays an empty std::any, which is not the same as one that
        // holds a null handle.
        if (car) context = Engine::Handle<MetaCar>(car);
        Manager()->SwitchScreen<CanvasScreenVehicle>(context, true);
        StepSeconds(0.5f);
    }
    MetaCarLazyView* Showcase() const { return dynamic_cast<MetaCarLazyView*>(screen->m_CarViews.front().Get()); }
    // The order of this list is the order of the columns in the mode table below. A panel added or
    // moved here needs the same change in every row there.
    std::vector<bool> Panels() const {
        std::vector<bool> shown;
        for (const auto* panel : {&screen->m_LeftBackPanel, &screen->m_RightBackPanel, &screen->m_NavigationPanel,
                                  &screen->m_UnlockPanel, &screen->m_LeftInfoPanel, &screen->m_RightInfoPanel,
                                  &screen->m_LeftTrainPanel, &screen->m_RightTrainPanel, &screen->m_UnlockTopPanel,
                                  &screen->m_UnlockBottomPanel})
            shown.push_back((*panel)->Visible());
        return shown;
    }
    // True only while both arrows are active.
    bool CanStep() const { return screen->m_LeftButton->GetGameObject()->ActiveSelf() && screen->m_RightButton->GetGameObject()->ActiveSelf(); }

    Engine::Handle<CanvasScreenManager> managerHandle;
    // The live instance from the manager, not the template. It stays usable while the screen is
    // hidden, which several tests rely on when they read it after Back, and it must not be used
    // once TearDown has destroyed the manager.
    CanvasScreenVehicle* screen = nullptr;
    InfoWindows windows;
    Engine::Transform* carRoot = nullptr;
};

TEST_F(CanvasScreenVehicleTest, EachModeShowsItsPanelsAndHeader) {
    Open(Alpha());
    using BackPanelMode = CanvasScreen::BackPanelMode;
    using LeftPanelMode = CanvasScreen::LeftPanelMode;
    using RightPanelMode = CanvasScreen::RightPanelMode;
    using ResourcesPanelMode = CanvasScreen::ResourcesPanelMode;
    // One row for each mode, applied in turn to the same open screen. Initial comes after Upgrade,
    // so its row also proves that the hidden panels return and the header-bar overrides are
    // dropped again.
    const struct {
        Mode mode;
        // back L/R, navigation, unlock, info L/R, train L/R, unlock top/bottom
        std::vector<bool> panels;
        bool overrides;
        const char* header;
        std::string description;
    } cases[] = {
        {Mode::Info, {true, true, true, true, true, true, false, false, false, false}, false, "Alpha", Alpha()->FullTagText()},
        {Mode::Train, {true, true, true, true, false, false, true, true, false, false}, false, "Training", "Feed your car"},
        {Mode::Upgrade, {false, false, false, false, false, false, false, false, false, false}, true, "Alpha", Alpha()->FullTagText()},
        {Mode::Initial, {true, true, true, true, false, false, false, false, false, false}, false, "Alpha", Alpha()->FullTagText()},
    };
    // The screen was opened with a car and no mode, so this pins Info as the mode it starts in.
    ASSERT_EQ(screen->CurrentMode(), Mode::Info);
    for (const auto& c : cases) {
        // No time passes between this call and the checks, so the panels have to report their new
        // state at once.
        screen->SetCurrentMode(c.mode, false);
        const int mode = static_cast<int>(c.mode);
        EXPECT_EQ(Panels(), c.panels) << mode;
        // Only Upgrade takes over the header bar. In the other modes each override must be empty,
        // which is different from an override that names a default.
        if (c.overrides) {
            EXPECT_EQ(screen->HUDBackPanelModeOverride(), BackPanelMode::Hidden);
            EXPECT_EQ(screen->HUDLeftPanelModeOverride(), LeftPanelMode::Back);
            EXPECT_EQ(screen->HUDRightPanelModeOverride(), RightPanelMode::Hidden);
            EXPECT_EQ(screen->HUDResourcesPanelModeOverride(), ResourcesPanelMode::None);
        } else {
            EXPECT_FALSE(screen->HUDBackPanelModeOverride().has_value()) << mode;
            EXPECT_FALSE(screen->HUDLeftPanelModeOverride().has_value()) << mode;
            EXPECT_FALSE(screen->HUDRightPanelModeOverride().has_value()) << mode;
            EXPECT_FALSE(screen->HUDResourcesPanelModeOverride().has_value()) << mode;
        }
        EXPECT_EQ(screen->HUDHeader(), std::optional<std::string>(c.header)) << mode;
        EXPECT_EQ(screen->HUDDescription(), std::optional<std::string>(c.description)) << mode;
    }
}

TEST_F(CanvasScreenVehicleTest, PreviousAndNextWrapAroundTheUnlockedCarsByNameAndKeepTheMode) {
    Open(Alpha());
    std::vector<std::string> names;
    for (const auto& car : screen->CarsToSwitch()) names.push_back(car->metaID());
    // Three entries, not four: the locked Car_Beta is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"Car_Alpha", "Car_Zed", "Car_Mid"})) << "Alpha, Mid, Zed";
    EXPECT_EQ(screen->CurrentCarIndex(), 0);
    EXPECT_TRUE(CanStep());
    // Train is entered before stepping because the screen opens in Info. A step that reset the
    // mode would go unnoticed if the test stayed there.
    screen->m_TrainButton->OnClick().Invoke();
    // The index goes from 0 to 2 here, back to 0 with the next right click, and to 1 with the one
    // after that.
    screen->m_LeftButton->OnClick().Invoke();
    EXPECT_EQ(screen->CurrentCar()->metaID(), "Car_Mid") << "left on the first shows the last";
    EXPECT_EQ(screen->CurrentMode(), Mode::Train);
    screen->m_RightButton->OnClick().Invoke();
    EXPECT_EQ(screen->CurrentCar(), Alpha()) << "right on the last shows the first";
    screen->m_RightButton->OnClick().Invoke();
    EXPECT_EQ(screen->CurrentCar()->metaID(), "Car_Zed");
    EXPECT_EQ(Showcase()->GetObject(), screen->CurrentCar()) << "the views follow";
    // In Train the header is the training title, so the mode goes back to Info to let the car's
    // name show.
    screen->SetCurrentMode(Mode::Info, false);
    EXPECT_EQ(screen->HUDHeader(), std::optional<std::string>("Mid"));
}

// The car stepped to is the screen's context: a screen opened over it (a header counter's shop)
// and Back show that car again, header included; a new opening shows the car it is opened with.
TEST_F(CanvasScreenVehicleTest, BackFromAScreenAboveShowsTheCarSteppedTo) {
    Open(Alpha());
    // Moves from the car the screen was opened with to the one at index 1. If Back restored the
    // opening context, Car_Alpha would reappear and the checks below would fail.
    screen->m_RightButton->OnClick().Invoke();
    ASSERT_EQ(screen->CurrentCar()->metaID(), "Car_Zed");
    Manager()->SwitchScreen<ShopStandIn>({}, true);
    StepSeconds(0.5f);
    ASSERT_TRUE(Manager()->IsScreenCurrent<ShopStandIn>());
    Manager()->GoBack(true);
    StepSeconds(0.5f);
    ASSERT_TRUE(Manager()->IsScreenCurrent<CanvasScreenVehicle>());
    ASSERT_NE(screen->CurrentCar(), nullptr);
    EXPECT_EQ(screen->CurrentCar()->metaID(), "Car_Zed");
    EXPECT_EQ(screen->CurrentCarIndex(), 1);
    EXPECT_EQ(Showcase()->GetObject(), screen->CurrentCar()) << "the views show it";
    EXPECT_EQ(screen->HUDHeader(), std::optional<std::string>("Mid"));

    // The screen is in Info, so this Back leaves it for the hub. The next Open must then use its
    // own car and not the Car_Zed that was stepped to earlier.
    Manager()->GoBack(true);
    StepSeconds(0.5f);
    ASSERT_TRUE(Manager()->IsScreenCurrent<FakeHub>());
    Open(Alpha());
    EXPECT_EQ(screen->CurrentCar(), Alpha()) << "opened anew, the screen shows the car it is opened with";
    EXPECT_EQ(screen->HUDHeader(), std::optional<std::string>("Alpha"));
}

// Lists of cars by name follow the names the player reads, whatever their keys, in one order
// (letters without regard to case first): previous/next and the collection agree.
TEST_F(CanvasScreenVehicleTest, TheCarsAreListedInOneOrderByTheNamesThePlayerReads) {
    const std::pair<const char*, const char*> keys[] = {{"Car_Alpha", "CarName.A"}, {"Car_Mid", "CarName.B"}, {"Car_Zed", "CarName.C"}};
    for (const auto& [car, key] : keys) {
        Object<MetaCar>(car)->displayName = key;
        // The collection's list is compared with exactly these three cars below, so each is marked
        // collectible.
        Object<MetaCar>(car)->collectible = true;
    }
    // The names read Zulu, bravo and Charlie. Sorting by key would give Alpha, Mid, Zed. Sorting
    // by character code puts capitals first and would give Charlie, Zulu, bravo, so Zed, Alpha,
    // Mid. Only the order that ignores case gives bravo, Charlie, Zulu.
    const std::vector<std::string> byShownName{"Car_Mid", "Car_Zed", "Car_Alpha"};
    Open(Alpha());
    std::vector<std::string> stepped;
    for (const auto& car : screen->CarsToSwitch()) stepped.push_back(car->metaID());
    EXPECT_EQ(stepped, byShownName) << "bravo, Charlie, Zulu";
    std::vector<std::string> collected;
    for (const MetaCar* car : CanvasScreenCollection::CollectibleCars()) collected.push_back(car->metaID());
    EXPECT_EQ(collected, byShownName);
}

// The screen uses up the first Back to return to Info, and only the second reaches the manager's
// stack. Each round ends on the hub, so the next Open starts afresh.
TEST_F(CanvasScreenVehicleTest, BackReturnsToInfoBeforeItLeavesTheScreen) {
    for (Mode mode : {Mode::Train, Mode::Upgrade}) {
        Open(Alpha());
        screen->SetCurrentMode(mode, false);
        Manager()->GoBack(true);
        StepSeconds(0.5f);
        EXPECT_TRUE(Manager()->IsScreenCurrent<CanvasScreenVehicle>()) << static_cast<int>(mode);
        EXPECT_EQ(screen->CurrentMode(), Mode::Info);
        Manager()->GoBack(true);
        StepSeconds(0.5f);
        EXPECT_TRUE(Manager()->IsScreenCurrent<FakeHub>()) << "back in Info leaves";
        // Hiding resets the screen: the index falls back to -1 and the showcase lets go of its
        // car, though the screen object itself lives on.
        EXPECT_EQ(screen->CurrentCarIndex(), -1) << "hidden";
        EXPECT_EQ(Showcase()->GetObject(), nullptr) << "the views are unbound";
    }
}

TEST_F(CanvasScreenVehicleTest, ALockedCarCanStepNowhereUntilItsUnlockSucceeds) {
    Open(Beta());
    EXPECT_EQ(screen->CurrentMode(), Mode::Info);
    // A locked car can be shown but is not in the stepping list, so it has no index and the arrows
    // are off.
    EXPECT_EQ(screen->CurrentCarIndex(), -1);
    EXPECT_FALSE(CanStep());
    EXPECT_TRUE(screen->m_UnlockPanel->Visible());
    ASSERT_NE(Showcase()->CurrentCar(), nullptr);
    EXPECT_EQ(Showcase()->CurrentCar()->Name(), "Crate(Clone)");

    ASSERT_FALSE(Beta()->UnlockPossible()) << "no tokens yet";
    screen->m_UnlockButton->OnClick().Invoke();
    // Waits longer than the successful unlock below needs to bring up its top panel, so a reveal
    // started by mistake would show.
    StepSeconds(1.0f);
    EXPECT_FALSE(Beta()->unlocked());
    EXPECT_EQ(screen->CurrentMode(), Mode::Info) << "a refused unlock plays no reveal";
    EXPECT_EQ(Showcase()->CurrentCar()->Name(), "Crate(Clone)");
    EXPECT_EQ(Showcase()->RevealCrate(), nullptr);

    // Invoking the click reaches the handler even though the arrow is hidden, so the handler
    // itself has to refuse at index -1.
    screen->m_LeftButton->OnClick().Invoke();
    EXPECT_EQ(screen->CurrentCar(), Beta()) << "no stepping from a car outside the list";

    // Exactly the required number of tokens, the lowest amount that has to be enough.
    Beta()->SetTokens(Beta()->UnlockTokensRequired());
    screen->m_UnlockButton->OnClick().Invoke();
    // Read with no time passed: the unlock, the switch to Upgrade and the longer stepping list all
    // take effect within the click. Only the reveal and its panels come later.
    EXPECT_TRUE(Beta()->unlocked());
    EXPECT_EQ(screen->CurrentMode(), Mode::Upgrade);
    EXPECT_EQ(screen->CurrentCarIndex(), 1) << "Alpha, Beta, Mid, Zed";
    EXPECT_TRUE(CanStep());
    EXPECT_FALSE(screen->m_NavigationPanel->Visible());
    EXPECT_FALSE(screen->m_UnlockTopPanel->Visible());
    StepSeconds(0.9f);  // the wait, then the scripted clip to past its top-panel moment
    EXPECT_TRUE(screen->m_UnlockTopPanel->Visible());
    // Now 1.5 seconds after the click, when the bottom panel is up, the crate is gone and the
    // model has taken its place.
    StepSeconds(0.6f);
    EXPECT_TRUE(screen->m_UnlockBottomPanel->Visible());
    EXPECT_EQ(Showcase()->RevealCrate(), nullptr) << "the crate has gone";
    ASSERT_NE(Showcase()->CurrentCar(), nullptr);
    EXPECT_EQ(Showcase()->CurrentCar()->Name(), "BetaModel(Clone)");
}

TEST_F(CanvasScreenVehicleTest, TheShowcasesPanelSignalsActOnlyInUpgrade) {
    Open(Alpha());
    // The signals are raised by hand, first in Info, where both must be ignored. In Upgrade the
    // top signal must bring up the top panel alone.
    Showcase()->OnShowTopUI.Invoke();
    Showcase()->OnShowBottomUI.Invoke();
    EXPECT_FALSE(screen->m_UnlockTopPanel->Visible());
    EXPECT_FALSE(screen->m_UnlockBottomPanel->Visible());
    screen->SetCurrentMode(Mode::Upgrade, false);
    Showcase()->OnShowTopUI.Invoke();
    EXPECT_TRUE(screen->m_UnlockTopPanel->Visible());
    EXPECT_FALSE(screen->m_UnlockBottomPanel->Visible());
}

TEST_F(CanvasScreenVehicleTest, TheInfoButtonOpensTheCarsInformation) {
    Open(Alpha());
    screen->m_InfoButton->OnClick().Invoke();
    // The window can be found straight after the click, with no step in between.
    auto* window = VL::WindowSystem::WindowManager::Instance()->GetOpenWindow<CarInfoStandIn>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(VL::ScreenSystem::ContextAs<MetaCar>(window->openedWith), Alpha());
}

TEST_F(CanvasScreenVehicleTest, TheUnlockOnlySequencePlaysTheRevealAndEndsWithIt) {
    // The sequence makes its own switch to the vehicle screen, so the test has to start on another
    // one, and the hub is where Back should lead.
    Manager()->SwitchScreen<FakeHub>({}, false);
    StepSeconds(0.5f);
    auto* host = Engine::GameObject::Create("Host")->AddComponent<TestSupport::RoutineHost>();
    // The routine runs up to its first wait inside StartRoutine, which is why the flag can be
    // checked on the next line.
    const Engine::RoutineHandle sequence = host->StartRoutine(CanvasScreenVehicle::ShowUnlockSequence(Beta()));
    EXPECT_TRUE(screen->InUnlockOnlySequence()) << "set at once, before the show";
    StepSeconds(0.1f);
    EXPECT_TRUE(sequence.IsRunning());
    StepSeconds(0.5f);
    EXPECT_TRUE(Manager()->IsScreenCurrent<CanvasScreenVehicle>());
    EXPECT_EQ(screen->CurrentMode(), Mode::Upgrade);
    EXPECT_EQ(screen->HUDLeftPanelMode(), CanvasScreen::LeftPanelMode::Back);
    EXPECT_EQ(screen->HUDRightPanelMode(), CanvasScreen::RightPanelMode::Hidden);
    // About one second in all: the sequence has ended, but the crate is still on show, so its end
    // does not mean that the reveal is over.
    StepSeconds(0.4f);
    EXPECT_FALSE(sequence.IsRunning()) << "it ends once the reveal is under way";
    EXPECT_NE(Showcase()->RevealCrate(), nullptr);
    EXPECT_FALSE(Beta()->unlocked()) << "the flag is the tutorial's";

    // Upgrade normally steps back to Info first. During this sequence the screen reports no inner
    // step, so a single Back leaves it.
    EXPECT_FALSE(screen->ScreenCanGoBack());
    Manager()->GoBack(true);
    StepSeconds(2.0f);
    EXPECT_TRUE(Manager()->IsScreenCurrent<FakeHub>()) << "back leaves the screen";
    EXPECT_FALSE(screen->InUnlockOnlySequence());

    // The car is still locked, because the sequence leaves its flag alone, so the same car can be
    // shown again.
    host->StartRoutine(CanvasScreenVehicle::ShowUnlockSequence(Beta()));
    StepSeconds(1.0f);
    ASSERT_TRUE(Manager()->IsScreenCurrent<CanvasScreenVehicle>());
    // The vehicle screen is current now, so this call ends before StartRoutine returns. It must
    // not clear the flag on its way out, since that belongs to the showing already in progress.
    const Engine::RoutineHandle again = host->StartRoutine(CanvasScreenVehicle::ShowUnlockSequence(Beta()));
    EXPECT_FALSE(again.IsRunning()) << "the switch to the current screen is refused and ends it";
    EXPECT_TRUE(screen->InUnlockOnlySequence()) << "and leaves the running sequence as it was";
}

TEST_F(CanvasScreenVehicleTest, WithoutAnyCarTheScreenRefusesToShowAndNothingSteps) {
    // With every car locked and no context given, the screen has neither a car to show nor one to
    // fall back on.
    for (MetaCar* car : hub->FindObjects<MetaCar>()) car->SetUnlocked(false);
    Open(nullptr);
    bool reported = false;
    for (const std::string& error : log.Errors()) reported = reported || error.find("Unable to pick car") != std::string::npos;
    EXPECT_TRUE(reported);
    log.Clear();
    // The handlers are called directly on a screen that has no car. They must cope with an empty
    // list and leave the index at -1.
    screen->OnLeftClick();
    screen->OnRightClick();
    EXPECT_EQ(screen->CurrentCarIndex(), -1);
}

}  // namespace
}  // namespace VehicleViewTests
