/*
 * Sets team data on cars from the registry, shows the hub screen and checks which car each
 * position holds and which screen each button opens. The hub takes over the team when it is about
 * to be shown, so a test edits the cars first and then builds the screens, or leaves the hub and
 * comes back. Calling SetupActiveTeam directly does the same job without a switch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetaMapScreensTestSupport.h"

namespace MetaScreenTests {
namespace {

class CanvasScreenHubTest : public MetaMapScreensTest {
protected:
    // The cars bound to the hub's positions, "-" for none.
    std::vector<std::string> Positions() const {
        std::vector<std::string> names;
        // An empty view handle and a view without a car both read as "-", so a test that needs to
        // tell them apart has to look at the view itself.
        for (const auto& view : Hub()->m_ActiveTeamViews)
            names.push_back(view && view->GetObject() ? view->GetObject()->metaID() : "-");
        return names;
    }
    void Team(MetaCar* car, int size, CarLane lane, int priority) {
        car->size = size;
        car->carLane = lane;
        car->priority = priority;
        car->SetInLastTeam(true);
    }
};

TEST_F(CanvasScreenHubTest, TheLastTeamIsShownBiggestFirstThenByLaneThenByPriorityInAStableOrder) {
    Team(Car("Car_Test"), 1, CarLane::Front, 0);
    Team(Car("Car_Beta"), 1, CarLane::Front, 0);
    Team(Car("Car_Alpha"), 2, CarLane::Back, 5);
    BuildScreens();
    EXPECT_EQ(Positions(), (std::vector<std::string>{"Car_Alpha", "Car_Beta", "Car_Test", "-", "-"}))
        << "Beta and Test are equal in all three and keep the registry's order";

    // Now all three cars have size 1. Beta in the middle lane goes behind the two front cars, and
    // among those the lower priority value comes first: Test with -1 before Alpha, which still has
    // 5 from above.
    Team(Car("Car_Test"), 1, CarLane::Front, -1);
    Car("Car_Alpha")->carLane = CarLane::Front;
    Car("Car_Alpha")->size = 1;
    Car("Car_Beta")->carLane = CarLane::Middle;
    EXPECT_EQ(Positions()[0], "Car_Alpha") << "read only when the hub is about to be shown";
    manager->SwitchScreen(Role::MetaMap);
    Settle();
    manager->SwitchScreen(Role::Hub);
    Settle();
    EXPECT_EQ(Positions(), (std::vector<std::string>{"Car_Test", "Car_Alpha", "Car_Beta", "-", "-"}));
}

TEST_F(CanvasScreenHubTest, WithoutATeamEveryPositionIsClearedAndAMissingViewDropsItsCar) {
    BuildScreens();
    EXPECT_EQ(Positions(), (std::vector<std::string>(5, "-")));
    Team(Car("Car_Alpha"), 2, CarLane::Front, 0);
    Team(Car("Car_Beta"), 1, CarLane::Front, 0);
    Team(Car("Car_Test"), 1, CarLane::Back, 0);
    CanvasScreenHub* screen = Hub();
    // The pointer is taken before the handle is emptied, because the hub can no longer lead to
    // this view afterwards.
    MetaCarView* second = screen->m_ActiveTeamViews[1].Get();
    screen->m_ActiveTeamViews[1] = {};
    screen->SetupActiveTeam();
    // Beta sorts second and its view is missing, so it is left out. Test keeps the third position
    // and does not move up.
    EXPECT_EQ(Positions(), (std::vector<std::string>{"Car_Alpha", "-", "Car_Test", "-", "-"}));
    EXPECT_EQ(second->GetObject(), nullptr);
}

TEST_F(CanvasScreenHubTest, EachButtonOpensItsScreenOverTheHub) {
    BuildScreens();
    const struct {
        Engine::Handle<Engine::Button> CanvasScreenHub::*button;
        const char* screen;
    } cases[] = {{&CanvasScreenHub::m_BattleButton, "MetaMap"},
                 {&CanvasScreenHub::m_CollectionButton, "Collection"},
                 {&CanvasScreenHub::m_ShopButton, "Shop"}};
    for (const auto& c : cases) {
        // Each row has to start on the hub, which the GoBack at the end of the loop restores. If
        // that failed, the later stacks would mean nothing, so the test stops here.
        ASSERT_EQ(CurrentName(), "Hub");
        Engine::PointerEventData click;
        (Hub()->*c.button)->OnPointerClick(click);
        Settle();
        EXPECT_EQ(CurrentName(), c.screen);
        EXPECT_EQ(StackNames(), (std::vector<std::string>{"Hub", c.screen})) << "the hub stays beneath";
        manager->GoBack();
        Settle();
    }
}

}  // namespace
}  // namespace MetaScreenTests
