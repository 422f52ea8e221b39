/*
 * Checks the currency counters of the HUD and the basic resource tile, above all how a counter
 * deals with amounts still in flight. A flight registers its amount as pending on the counter that
 * receives it, and the counter shows the resource's count less that pending part until the flight
 * lands. A rise of the shown number makes the counter swell for a moment and a drop makes it
 * shrink. The tests move time in small steps to look at the moments before, at and after the
 * landing.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tween/Tween.h"
#include "game/meta_views/MetaResourceBasicView.h"
#include "game/meta_views/MetaResourceHUDView.h"
#include "RewardViewsTestSupport.h"

namespace RewardViewsTests {
namespace {

class MetaResourceViewTest : public MetaViewTest {
protected:
    // Builds a counter that can receive flights and binds it to the resource. The binding is
    // checked with EXPECT, since ASSERT cannot be used in a function that returns a value.
    MetaResourceHUDView* MakeCounter(const char* name, MetaResource* resource) {
        auto* view = MakeView<MetaResourceHUDView>(name);
        view->m_CountText = Engine::RectTransform::Create("Count", view->GetTransform())
                                ->GetGameObject()
                                ->AddComponent<Engine::RichTextLabel>();
        view->m_ChangeAnimTransform = view->GetTransform();
        view->m_FlightTemplate = MakeFlightTemplate(2);
        view->m_FlightTarget = MakeRect("Target", {10.0f, 10.0f}, {}, view->GetTransform());
        StepFrames(2);
        EXPECT_TRUE(ContextOf(view)->SetObject(resource));
        Step();
        return view;
    }
    static std::string Count(const MetaResourceHUDView* view) { return view->m_CountText->Text(); }
    // Reads the punch from the counter's own transform, which MakeCounter sets as the one to
    // animate.
    static float Scale(const MetaResourceHUDView* view) { return view->GetTransform()->LocalScale().x; }
};

TEST_F(MetaResourceViewTest, TheCounterHoldsTheOldAmountUntilTheFlightLandsThenPunchesUp) {
    LoadHub();
    MetaResource* gold = MetaResource::gold();
    MetaResourceHUDView* counter = MakeCounter("Gold", gold);
    EXPECT_EQ(Count(counter), "100");
    Engine::Sequence flight = MetaFlightManager::CreateFlight(CountLink(gold, 50), MakeRect("Chest", {10.0f, 10.0f}));
    ASSERT_TRUE(flight.IsActive());
    gold->SetCount(150);  // rewards are granted before their flights start
    StepSeconds(0.6f);
    // The count is already 150, and 150 less the 50 pending gives the old 100.
    EXPECT_EQ(Count(counter), "100");
    EXPECT_EQ(counter->CountPending(), 50);
    // The landing falls between 0.6 and 0.75 seconds after the start.
    StepSeconds(0.15f);
    EXPECT_EQ(Count(counter), "150");
    EXPECT_EQ(counter->CountPending(), 0);
    StepSeconds(0.05f);
    EXPECT_GT(Scale(counter), 1.0f);
    StepSeconds(0.5f);
    // The punch has to end at the scale it started from, or repeated gains would slowly change the
    // counter's size.
    EXPECT_NEAR(Scale(counter), 1.0f, 1e-4f);
}

TEST_F(MetaResourceViewTest, ASpendDuringAFlightShowsTheCountWithoutThePendingAndShrinks) {
    LoadHub();
    MetaResource* gold = MetaResource::gold();
    MetaResourceHUDView* counter = MakeCounter("Gold", gold);
    MetaFlightManager::CreateFlight(CountLink(gold, 50), MakeRect("Chest", {10.0f, 10.0f}));
    gold->SetCount(150);
    StepSeconds(0.2f);
    gold->SetCount(130);
    Step();
    // The count of 130 less the 50 still in flight gives 80. That is lower than the 100 shown
    // before, so the counter shrinks although the resource stands above its starting amount.
    EXPECT_EQ(Count(counter), "80");
    StepSeconds(0.05f);
    EXPECT_LT(Scale(counter), 1.0f);
}

TEST_F(MetaResourceViewTest, TheLaterCounterOfACurrencyReceivesItsFlightsAndKeysShowTheirLimit) {
    LoadHub();
    MetaResourceHUDView* first = MakeCounter("Keys1", MetaResource::keys());
    MetaResourceHUDView* second = MakeCounter("Keys2", MetaResource::keys());
    EXPECT_EQ(Count(second), "20/20");
    MetaResourceHUDView* gold = MakeCounter("Gold", MetaResource::gold());
    EXPECT_EQ(Count(gold), "100");
    MetaFlightManager::CreateFlight(CountLink(MetaResource::keys(), 2), MakeRect("Chest", {10.0f, 10.0f}));
    // Pending is set as soon as the flight is created, so no Step is needed before the check.
    EXPECT_EQ(second->CountPending(), 2);
    EXPECT_EQ(first->CountPending(), 0);
}

TEST_F(MetaResourceViewTest, ACounterWithoutFlightTemplateOrTargetTakesNoFlight) {
    LoadHub();
    MetaResourceHUDView* counter = MakeCounter("Gold", MetaResource::gold());
    // Taking away the template alone is enough for the counter to refuse, and with no other
    // counter to go to, the flight comes back inactive.
    counter->m_FlightTemplate = nullptr;
    EXPECT_FALSE(counter->SupportsFlight(CountLink(MetaResource::gold(), 5)));
    EXPECT_FALSE(MetaFlightManager::CreateFlight(CountLink(MetaResource::gold(), 5), MakeRect("S", {1, 1})).IsActive());
}

// A counter that goes away with its flights under way never calls into the freed view, and a
// new counter shows the whole amount.
TEST_F(MetaResourceViewTest, ACounterDestroyedMidFlightLeavesNothingPendingBehind) {
    LoadHub();
    MetaResource* gold = MetaResource::gold();
    MetaResourceHUDView* counter = MakeCounter("Gold", gold);
    MetaFlightManager::CreateFlight(CountLink(gold, 50), MakeRect("Chest", {10.0f, 10.0f}));
    gold->SetCount(150);
    StepSeconds(0.2f);
    Engine::Object::DestroyImmediate(counter->GetGameObject());
    // The destroyed counter has to leave the list of targets, which otherwise would still lead to
    // it.
    EXPECT_TRUE(MetaFlightManager::Targets().empty());
    StepSeconds(1.0f);
    MetaResourceHUDView* again = MakeCounter("Gold2", gold);
    // Pending amounts belong to the view that received them, so the new counter takes nothing off
    // the 150.
    EXPECT_EQ(Count(again), "150");
}

TEST_F(MetaResourceViewTest, TheBasicTileShowsTheLinksAmountOrTheCurrencysCount) {
    LoadHub();
    auto* tile = MakeView<MetaResourceBasicView>("Tile");
    tile->m_CountText = tile->GetGameObject()->AddComponent<Engine::RichTextLabel>();
    StepFrames(2);
    // A link carries its own amount: the tile shows 7 and not the 100 gold owned. Bound to a plain
    // resource it shows the count owned, 5 gems here.
    ASSERT_TRUE(ContextOf(tile)->SetLink(CountLink(MetaResource::gold(), 7)));
    Step();
    EXPECT_EQ(tile->m_CountText->Text(), "7");
    ASSERT_TRUE(ContextOf(tile)->SetObject(MetaResource::gems()));
    Step();
    EXPECT_EQ(tile->m_CountText->Text(), "5");
    // A car is no resource, so the tile refuses it.
    EXPECT_FALSE(ContextOf(tile)->SetObject(Object<MetaCar>("Car_Test")));
}

}  // namespace
}  // namespace RewardViewsTests
