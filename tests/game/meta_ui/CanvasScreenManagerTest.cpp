/*
 * Runs the screen manager with fake screens and checks the stack it opens on after a fight, the
 * fade between screens, waiting requests, lookup by role and by class, and going back. A fight's
 * outcome has to be recorded before BuildManager, since the manager picks its first screen from
 * that record as the scene opens. With an overlay a switch is spread over several frames: the Step
 * helpers stop inside it to look at half-finished states, and Settle carries it to its end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasScreenTestSupport.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace MetaScreenTests {
namespace {

using State = VL::ScreenSystem::Screen::State;
using Action = MetaFight::Action;

// One row of the first-screen table: the fight that ended, the screen and stack it lands on,
// which screens hold the fought stage as their context, and the record left behind.
struct FirstScreenRow {
    // Becomes the last part of the generated test name, so it must be unique and hold nothing but
    // letters, digits and underscores.
    const char* name;
    // Null when no fight took place. It takes the base fixture because FirstScreenTest needs this
    // struct as its parameter and is declared after it.
    std::function<void(CanvasScreenTest&)> fight;
    // Listed from the bottom up. The last entry is the screen expected to be current, so the list
    // must not be empty.
    std::vector<std::string> stack;
    std::vector<std::string> withStage;
    MetaFight::State recordAfter;
};

class FirstScreenTest : public CanvasScreenTest, public ::testing::WithParamInterface<FirstScreenRow> {
public:
    // Public forwarders, because the row lambdas are not members of the fixture and can call
    // nothing but its public methods.
    void LoseWithAction(Action action) { LoseWith(action); }
    void WinFight() { Win(); }
};

TEST_P(FirstScreenTest, TheFightRecordChoosesTheFirstScreenAndItsStack) {
    const FirstScreenRow& row = GetParam();
    LoadCampaign();
    if (row.fight) row.fight(*this);
    BuildManager();
    // Chosen in the step that opens the scene; a lost fight's record is already cleared.
    EXPECT_EQ(fight->CurrentState(), row.recordAfter);
    Settle();

    EXPECT_THAT(StackNames(), ElementsAreArray(row.stack));
    EXPECT_EQ(CurrentName(), row.stack.back());
    EXPECT_EQ(manager->Current()->state(), State::Shown);
    // The loop covers the registered screens and not just the stack, so a stage handed to the
    // wrong screen, or a covered screen left active, fails under its own name.
    for (const auto& handle : manager->Screens()) {
        const std::string name = NameOf(handle.Get());
        const bool holdsStage = std::find(row.withStage.begin(), row.withStage.end(), name) != row.withStage.end();
        // A screen missing from withStage must hold null. After LosePlayAgain the map and the
        // stage screen both hold Stage_Forest1, while the hub beneath them holds nothing.
        EXPECT_EQ(handle->GetContext<MetaStage>(), holdsStage ? Stage("Stage_Forest1") : nullptr) << name;
        EXPECT_EQ(handle->GetGameObject()->ActiveSelf(), name == row.stack.back()) << name;
    }
    // Checked again after the fades, so that opening the screens may not change the record either:
    // a win is still a win while the rewards are on display.
    EXPECT_EQ(fight->CurrentState(), row.recordAfter);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// The downcast in each lambda is valid because the test body passes itself, and that is a
// FirstScreenTest.
INSTANTIATE_TEST_SUITE_P(
    Rows, FirstScreenTest,
    ::testing::Values(
        FirstScreenRow{"LosePlayAgain", [](CanvasScreenTest& test) { static_cast<FirstScreenTest&>(test).LoseWithAction(Action::PlayAgain); },
                       {"Hub", "Map", "Stage"}, {"Map", "Stage"}, MetaFight::State::Empty},
        FirstScreenRow{"LoseUpgrade", [](CanvasScreenTest& test) { static_cast<FirstScreenTest&>(test).LoseWithAction(Action::Upgrade); },
                       {"Hub", "Collection"}, {}, MetaFight::State::Empty},
        FirstScreenRow{"LoseWithoutChoice", [](CanvasScreenTest& test) { static_cast<FirstScreenTest&>(test).LoseWithAction(Action::None); },
                       {"Hub"}, {}, MetaFight::State::Empty},
        FirstScreenRow{"Win", [](CanvasScreenTest& test) { static_cast<FirstScreenTest&>(test).WinFight(); },
                       {"Hub", "Rewards"}, {}, MetaFight::State::Win},
        FirstScreenRow{"EmptyRecord", nullptr, {"Hub"}, {}, MetaFight::State::Empty}),
    [](const ::testing::TestParamInfo<FirstScreenRow>& row) { return std::string(row.param.name); });

class CanvasScreenManagerTest : public CanvasScreenTest {
protected:
    // The manager is not built here, because some tests must first record a fight or leave out the
    // overlay.
    void SetUp() override {
        CanvasScreenTest::SetUp();
        LoadCampaign();
    }
    Engine::CanvasGroup* FadeGroup() const { return manager->m_FadeGroup.Get(); }
    // Counts every state but Hidden, so a screen that is still fading in or out counts as well.
    int ShownCount() const {
        int shown = 0;
        for (const auto& handle : manager->Screens())
            if (handle->state() != State::Hidden) ++shown;
        return shown;
    }
};

TEST_F(CanvasScreenManagerTest, TheSceneOpensBehindAnOpaqueOverlayThatTheFirstScreenFadesOut) {
    BuildManager();
    // Opaque before the first show fade starts.
    ASSERT_NE(FadeGroup(), nullptr);
    EXPECT_TRUE(FadeGroup()->GetGameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(FadeGroup()->Alpha(), 1.0f);
    EXPECT_EQ(manager->Current()->state(), State::Showing);
    Settle();
    EXPECT_FLOAT_EQ(FadeGroup()->Alpha(), 0.0f);
    EXPECT_FALSE(FadeGroup()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(manager->Current()->state(), State::Shown);
}

TEST_F(CanvasScreenManagerTest, ASwitchFadesToOpaqueExchangesTheScreensAndFadesBack) {
    BuildManager();
    Settle();
    auto* hub = manager->GetScreen<FakeHub>();
    auto* map = manager->GetScreen<FakeMap>();
    ASSERT_NE(manager->SwitchScreen(Role::MetaMap), nullptr);
    // One step is enough to bring up the overlay and start hiding the hub, but not to finish it.
    Step();
    EXPECT_TRUE(FadeGroup()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(hub->state(), State::Hiding);
    StepSeconds(0.2f);
    // Past the first half: the hub is gone behind the overlay and the map fades in.
    EXPECT_EQ(hub->state(), State::Hidden);
    EXPECT_EQ(map->state(), State::Showing);
    Settle();
    EXPECT_EQ(map->state(), State::Shown);
    EXPECT_FALSE(FadeGroup()->GetGameObject()->ActiveSelf());
}

TEST_F(CanvasScreenManagerTest, WithoutAnOverlaySwitchesAreImmediate) {
    BuildManager(false);
    // A single step completes the change here, because there is no fade to wait for.
    Step();
    EXPECT_EQ(manager->Current()->state(), State::Shown);
    manager->SwitchScreen(Role::Collection);
    Step();
    EXPECT_EQ(CurrentName(), "Collection");
    EXPECT_EQ(manager->Current()->state(), State::Shown);
}

TEST_F(CanvasScreenManagerTest, ASwitchAskedForWhileAnotherRunsWaitsForIt) {
    BuildManager();
    Settle();
    manager->SwitchScreen(Role::MetaMap);
    // Three frames leave the first switch unfinished, so the next request arrives in the middle of
    // its fade.
    StepFrames(3);
    manager->SwitchScreen(Role::Stage, Engine::Handle<MetaStage>(Stage("Stage_Forest2")));
    // At no frame do two screens show, or one show while another hides.
    for (int frame = 0; frame < 90; ++frame) {
        // Counted before each step, so the state right after the second request is included. The
        // 90 frames leave room for both switches to finish.
        EXPECT_LE(ShownCount(), 1) << frame;
        Step();
    }
    // The map lies between the hub and the stage, which shows that the first switch was carried
    // out and not replaced by the second.
    EXPECT_THAT(StackNames(), ElementsAre("Hub", "Map", "Stage"));
    EXPECT_EQ(manager->Current()->state(), State::Shown);
    EXPECT_EQ(manager->GetScreen<FakeMap>()->state(), State::Hidden);
    EXPECT_FALSE(manager->GetScreen<FakeMap>()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(FadeGroup()->GetGameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(FadeGroup()->Alpha(), 0.0f);
}

TEST_F(CanvasScreenManagerTest, IsScreenCurrentMatchesTheExactClassOnly) {
    BuildManager();
    Settle();
    EXPECT_TRUE(manager->IsScreenCurrent<FakeHub>());
    EXPECT_TRUE(manager->IsScreenCurrent(Role::Hub));
    // The Hub role belongs to FakeHub, so while the variant is current neither the class check nor
    // the role check may match.
    manager->SwitchScreen<FakeHubVariant>();
    Settle();
    EXPECT_FALSE(manager->IsScreenCurrent<FakeHub>());
    EXPECT_FALSE(manager->IsScreenCurrent(Role::Hub));
    EXPECT_TRUE(manager->IsScreenCurrent<FakeHubVariant>());
    EXPECT_EQ(manager->GetScreen<FakeHub>(), manager->GetScreen(Role::Hub));
    EXPECT_NE(manager->GetScreen<FakeHub>(), manager->GetScreen<FakeHubVariant>());
}

TEST_F(CanvasScreenManagerTest, ARoleWithoutAScreenIsRefusedWithAnError) {
    BuildManager();
    Settle();
    EXPECT_EQ(manager->SwitchScreen(Role::Cheats), nullptr);
    EXPECT_EQ(manager->GetScreen(Role::Cheats), nullptr);
    EXPECT_FALSE(manager->IsScreenCurrent(Role::Cheats));
    // Three calls ask for the missing role, yet exactly one error is expected, so asking for the
    // screen and checking the current one stay silent.
    EXPECT_THAT(log.Errors(), ElementsAre("No screen is registered as the Cheats screen."));
    EXPECT_EQ(CurrentName(), "Hub");
}

TEST_F(CanvasScreenManagerTest, TheShopFromTheRewardsScreenHidesTheRightPanel) {
    // The win puts the rewards screen on top of the hub, so the shop below is opened from there.
    Win();
    BuildManager();
    Settle();
    auto* shop = manager->GetScreen<FakeShop>();
    manager->SwitchScreen(Role::Shop);
    Settle();
    EXPECT_EQ(shop->HUDRightPanelModeOverride(), CanvasScreen::RightPanelMode::Hidden);
    EXPECT_EQ(shop->HUDRightPanelMode(), CanvasScreen::RightPanelMode::Hidden);
    // From the hub the shop shows its configuration's right panel again.
    manager->SwitchScreen(Role::Hub);
    Settle();
    manager->SwitchScreen(Role::Shop);
    Settle();
    // The override lasts for one opening. When it is empty, the mode from the configuration
    // applies, here BackToHub.
    EXPECT_EQ(shop->HUDRightPanelModeOverride(), std::nullopt);
    EXPECT_EQ(shop->HUDRightPanelMode(), CanvasScreen::RightPanelMode::BackToHub);
}

TEST_F(CanvasScreenManagerTest, TheBackKeyWalksTheStackDown) {
    // This loss opens Hub, Map and Stage in one go, which gives the back key two levels to walk
    // down.
    LoseWith(Action::PlayAgain);
    BuildManager();
    Settle();
    auto& input = *VL::Utils::InputManager::Instance();
    // The key goes through the input manager instead of calling OnCancel, so the link between the
    // two is tested as well.
    EXPECT_TRUE(input.InvokeCancelHandler());
    Settle();
    EXPECT_THAT(StackNames(), ElementsAre("Hub", "Map"));
    // The map keeps the stage it was given under the stage screen.
    EXPECT_EQ(manager->Current()->GetContext<MetaStage>(), Stage("Stage_Forest1"));
    EXPECT_TRUE(input.InvokeCancelHandler());
    Settle();
    EXPECT_THAT(StackNames(), ElementsAre("Hub"));
}

TEST_F(CanvasScreenManagerTest, AScreensInnerBackStepComesFirst) {
    BuildManager();
    Settle();
    auto* vehicle = manager->SwitchScreen<FakeVehicle>();
    Settle();
    // One inner step means that the first cancel is used up inside the vehicle screen and the
    // second one leaves it. Both return true, so the result says that the key was handled, not
    // that the screen changed.
    vehicle->innerSteps = 1;
    EXPECT_TRUE(manager->OnCancel());
    Settle();
    EXPECT_EQ(vehicle->innerSteps, 0);
    EXPECT_EQ(CurrentName(), "Vehicle");
    EXPECT_TRUE(manager->OnCancel());
    Settle();
    EXPECT_EQ(CurrentName(), "Hub");
}

}  // namespace
}  // namespace MetaScreenTests
