/*
 * Checks the back button on its own and inside the header bar, both under a real screen manager
 * loaded with the campaign. Tests switch screens, let the manager settle, click, and then read the
 * current screen or the whole screen stack. Settling matters: a click while a switch is running is
 * dropped, and one test leaves it out for that reason. The header tests use the game's own HUD
 * template and follow how it takes its modes and texts from the current screen.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "CanvasScreenTestSupport.h"
#include "engine/ui/Button.h"
#include "game/meta_ui/BackButton.h"
#include "game/meta_ui/CanvasScreenHUD.h"

using ::testing::ElementsAre;

namespace MetaScreenTests {
namespace {

using State = VL::ScreenSystem::Screen::State;
using Left = CanvasScreenHUD::LeftPanelMode;
using Right = CanvasScreenHUD::RightPanelMode;

// The button stands outside any screen or bar, so only the manager's state decides whether it can
// be pressed.
class BackButtonTest : public CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        LoadCampaign();
        BuildManager();
        Engine::GameObject* object = Engine::RectTransform::Create("Back")->GetGameObject();
        button = object->AddComponent<Engine::Button>();
        back = object->AddComponent<BackButton>();
        Settle();
    }
    void Click() { button->OnClick().Invoke(); }

    Engine::Button* button = nullptr;
    BackButton* back = nullptr;
};

TEST_F(BackButtonTest, ItCanBePressedOnlyWithSomewhereToGoBackTo) {
    // At the start the hub is the only place in the history, so there is nothing to return to.
    EXPECT_FALSE(button->Interactable());
    manager->SwitchScreen(Role::MetaMap);
    Settle();
    EXPECT_TRUE(button->Interactable());
    Click();
    Settle();
    EXPECT_EQ(CurrentName(), "Hub");
    EXPECT_FALSE(button->Interactable());
}

TEST_F(BackButtonTest, AClickDuringASwitchIsDropped) {
    manager->SwitchScreen(Role::MetaMap);
    Settle();
    manager->SwitchScreen(Role::Stage);
    // A single frame, so the switch to the stage is still running when the click comes. Had the
    // click counted, Stage would be missing from the stack below.
    Step();
    Click();
    Settle();
    EXPECT_THAT(StackNames(), ElementsAre("Hub", "Map", "Stage"));
}

TEST_F(BackButtonTest, OnTheVehicleScreenClicksCloserThanHalfASecondAreIgnored) {
    struct Row {
        float apart;
        const char* after;
    };
    // First row: the second click comes 0.6 s after the first, counts, and leaves for the hub.
    // Second row: 0.3 s is under the half second, so the click is ignored and the vehicle screen
    // stays.
    for (const Row& row : {Row{0.6f, "Hub"}, Row{0.3f, "Vehicle"}}) {
        manager->SwitchScreen(Role::Vehicle);
        Settle();
        // One inner step (a mode of the screen) before it can be left.
        manager->GetScreen<FakeVehicle>()->innerSteps = 1;
        Click();
        // The first click is used up by the inner step and does not leave the screen; it still
        // starts the half second for the next one.
        EXPECT_EQ(manager->GetScreen<FakeVehicle>()->innerSteps, 0);
        StepSeconds(row.apart);
        Click();
        Settle();
        EXPECT_EQ(CurrentName(), row.after) << row.apart;
    }
}

TEST_F(BackButtonTest, ElsewhereQuickClicksAllCount) {
    manager->SwitchScreen(Role::MetaMap);
    Settle();
    manager->SwitchScreen(Role::Stage);
    Settle();
    Click();
    // The same 0.3 s that blocks a click on the vehicle screen. Here both count: Stage to Map,
    // then Map to Hub.
    StepSeconds(0.3f);
    Click();
    Settle();
    EXPECT_EQ(CurrentName(), "Hub");
}

// The game's header bar under the manager: it follows the current screen.
class HeaderBarTest : public CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        LoadCampaign();
        // The HUD template is handed over in the callback, while the manager is being built, so
        // that the manager's HUD comes from it.
        BuildManager(true, [](CanvasScreenManager& m) { m.SetHUDTemplate(CanvasScreenHUD::BuildTemplate()); });
        Settle();
        hud = dynamic_cast<CanvasScreenHUD*>(manager->HUD());
        ASSERT_NE(hud, nullptr);
    }
    CanvasScreenHUD* hud = nullptr;
};

TEST_F(HeaderBarTest, TheBarShowsTheCurrentScreensConfigurationAndOverrides) {
    EXPECT_EQ(hud->LeftMode(), Left::BackWithDescription);
    EXPECT_EQ(hud->RightMode(), Right::BackToHub);
    EXPECT_TRUE(hud->m_LeftPanel->Visible());
    // The back button in the bar is the template's BackButton.
    ASSERT_NE(hud->m_ButtonBack->GetGameObject()->GetComponent<BackButton>(), nullptr);
    // The mode shows the back button, but on the hub it cannot be pressed: visibility and
    // interactability are decided separately.
    EXPECT_FALSE(hud->m_ButtonBack->Interactable());

    auto* map = manager->GetScreen<FakeMap>();
    // Changed before the switch, so the bar finds the new mode when the map becomes the current
    // screen.
    map->HUDConfig()->m_LeftPanelMode = Left::Profile;
    manager->SwitchScreen(Role::MetaMap);
    Settle();
    EXPECT_EQ(hud->LeftMode(), Left::Profile);
    EXPECT_TRUE(hud->m_Profile->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(hud->m_ButtonBack->Interactable());

    // Overrides, several in one frame, and an empty header.
    map->SetHUDLeftPanelModeOverride(Left::BackWithDescription);
    // An empty string is an override like any other: the header goes blank and does not fall back
    // to the configured text.
    map->SetHUDHeaderOverride(std::string());
    map->SetHUDDescriptionOverride(std::string("Fast and light"));
    Settle();
    EXPECT_EQ(hud->LeftMode(), Left::BackWithDescription);
    EXPECT_EQ(hud->m_DescriptionHeader->Text(), "");
    EXPECT_EQ(hud->m_DescriptionText->Text(), "Fast and light");
    EXPECT_TRUE(hud->m_Description->GetGameObject()->ActiveSelf());

    // The hub button goes to the hub.
    hud->m_ButtonHub->OnClick().Invoke();
    Settle();
    EXPECT_EQ(CurrentName(), "Hub");
}

}  // namespace
}  // namespace MetaScreenTests
