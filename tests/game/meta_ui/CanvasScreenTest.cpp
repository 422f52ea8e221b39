/*
 * Checks how a screen decides what the bar around it shows. Each value comes from an override if
 * one is set, else from the configuration component on the screen's object, else it is hidden or
 * empty. Most tests work on the hub from the fixture; the last one builds a screen without
 * configuration.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CanvasScreenTestSupport.h"

namespace MetaScreenTests {
namespace {

using Back = CanvasScreen::BackPanelMode;
using Left = CanvasScreen::LeftPanelMode;
using Right = CanvasScreen::RightPanelMode;
using Resources = CanvasScreen::ResourcesPanelMode;

class CanvasScreenOverrideTest : public CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        LoadCampaign();
        BuildManager(false);
        Settle();
        hub = manager->GetScreen<FakeHub>();
    }
    FakeHub* hub = nullptr;
};

TEST_F(CanvasScreenOverrideTest, AConfigurationDefaultsToTheBackBarWithGemsAndGold) {
    CanvasScreenHUDConfig* config = hub->HUDConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetBackPanelMode(), Back::Default);
    EXPECT_EQ(config->GetLeftPanelMode(), Left::BackWithDescription);
    EXPECT_EQ(config->GetRightPanelMode(), Right::BackToHub);
    // Gems and gold are flags that add up to 3, so the combined mode is compared as a number.
    EXPECT_EQ(static_cast<int>(config->GetResourcesPanelMode()), 3);
    EXPECT_EQ(config->Header(), std::nullopt);
    EXPECT_EQ(config->Description(), std::nullopt);
}

TEST_F(CanvasScreenOverrideTest, OverridesWinOverTheConfigurationUntilCleared) {
    hub->SetHUDBackPanelModeOverride(Back::Hidden);
    hub->SetHUDLeftPanelModeOverride(Left::Back);
    // Two flags joined into one mode, which reads back as 3 below.
    hub->SetHUDRightPanelModeOverride(Right::Settings | Right::BackToHub);
    hub->SetHUDResourcesPanelModeOverride(Resources::Keys);
    EXPECT_EQ(hub->HUDBackPanelMode(), Back::Hidden);
    EXPECT_EQ(hub->HUDLeftPanelMode(), Left::Back);
    EXPECT_EQ(static_cast<int>(hub->HUDRightPanelMode()), 3);
    EXPECT_EQ(hub->HUDResourcesPanelMode(), Resources::Keys);
    // They survive hiding and showing the screen.
    manager->SwitchScreen(Role::MetaMap);
    Settle();
    manager->GoBack();
    Settle();
    EXPECT_EQ(hub->HUDLeftPanelMode(), Left::Back);
    // Passing nullopt removes an override, and the configured values checked below come back
    // unchanged.
    hub->SetHUDBackPanelModeOverride(std::nullopt);
    hub->SetHUDLeftPanelModeOverride(std::nullopt);
    hub->SetHUDRightPanelModeOverride(std::nullopt);
    hub->SetHUDResourcesPanelModeOverride(std::nullopt);
    EXPECT_EQ(hub->HUDBackPanelMode(), Back::Default);
    EXPECT_EQ(hub->HUDLeftPanelMode(), Left::BackWithDescription);
    EXPECT_EQ(hub->HUDRightPanelMode(), Right::BackToHub);
    EXPECT_EQ(static_cast<int>(hub->HUDResourcesPanelMode()), 3);
}

TEST_F(CanvasScreenOverrideTest, AnEmptyHeaderOverrideIsShownAsEmpty) {
    hub->HUDConfig()->m_Header.SetKey("Hub.Header");
    EXPECT_TRUE(hub->HUDHeader().has_value());
    // A string without text is still a set override and hides the configured header; only nullopt
    // lets that header through again.
    hub->SetHUDHeaderOverride(std::string());
    EXPECT_EQ(hub->HUDHeader(), std::string());
    hub->SetHUDHeaderOverride(std::nullopt);
    hub->SetHUDDescriptionOverride(std::string("Fast"));
    EXPECT_EQ(hub->HUDDescription(), std::string("Fast"));
    // The description has its own override, so setting it leaves the header as configured.
    EXPECT_TRUE(hub->HUDHeader().has_value());
}

TEST_F(CanvasScreenOverrideTest, AScreenWithoutConfigurationHasNoBar) {
    Engine::GameObject* object = Engine::GameObject::Create("Bare");
    // Added straight to a plain object, without a manager or a configuration component, so every
    // getter has to manage with a null configuration.
    auto* bare = object->AddComponent<FakeMap>();
    EXPECT_EQ(bare->HUDConfig(), nullptr);
    EXPECT_EQ(bare->HUDBackPanelMode(), Back::Hidden);
    EXPECT_EQ(bare->HUDLeftPanelMode(), Left::Hidden);
    EXPECT_EQ(bare->HUDRightPanelMode(), Right::Hidden);
    EXPECT_EQ(bare->HUDResourcesPanelMode(), Resources::None);
    EXPECT_EQ(bare->HUDHeader(), std::nullopt);
}

}  // namespace
}  // namespace MetaScreenTests
