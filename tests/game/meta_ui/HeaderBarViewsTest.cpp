/*
 * Checks the header bar with its currency counters and player badge: what they show, how rewards
 * in flight are held as pending, and how a tap on a counter leads to the shop. The bar is
 * instantiated from its template under a canvas of its own, and its panels are switched on as a
 * screen would do it. Flights and the two open callbacks are static, so they are reset around each
 * test. For the shop test a real screen manager is built before the bar.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaLink.h"
#include "game/meta_ui/CanvasScreenHUD.h"
#include "game/meta_ui/CanvasScreenShop.h"
#include "game/meta_ui/HeaderBarViews.h"
#include "game/meta_views/MetaFlightManager.h"
#include "game/meta_views/MetaKeyTimerView.h"
#include "game/meta_views/MetaPlayerView.h"
#include "game/meta_views/MetaResourceHUDView.h"
#include "game/progression/MetaPlayer.h"
#include "CanvasScreenTestSupport.h"
#include "WideTextMeasure.h"

namespace MetaScreenTests {
namespace {

using VL::MetaSystem::MetaLink;
using VL::MetaSystem::MetaValue;

// The game's header bar with its views, over the campaign; a keys product in the shop.
class HeaderBarViewsTest : public CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        // The one product written here: it gives keys and is filed under Supplies. The shop test
        // relies on that, and on gold not being given by a product.
        WriteMeta("Product_Keys", "MetaLootProduct",
                  {{"category", "Supplies"}, {"costResource", "Resource_Gems"}, {"cost", 1}, {"valueObject", "Resource_Keys"}, {"value", 5}});
        // Loading comes after the product is written, so that the shop can find it.
        LoadCampaign();
        MetaFlightManager::Clear();
    }
    void TearDown() override {
        // Flights and both callbacks are static and would outlive the test, with links to views
        // and screens that are about to be destroyed.
        MetaFlightManager::Clear();
        MetaResourceHUDView::s_OpenShop = {};
        MetaPlayerView::s_OpenProfile = {};
        CanvasScreenTest::TearDown();
    }
    CanvasScreenHUD* BuildBar() {
        // The views are added to the template, so the instance made from it below already carries
        // them.
        CanvasScreenHUD* bar = HeaderBarViews::Add(CanvasScreenHUD::BuildTemplate());
        Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
        canvas->GetGameObject()->AddComponent<Engine::Canvas>();
        CanvasScreenHUD* hud = Engine::GameObject::Instantiate(bar, canvas);
        // A frame for the new bar to start before its modes are set.
        Step();
        // As a screen would ask: the badge and every counter.
        using Modes = CanvasScreenHUDModes::ResourcesPanelMode;
        hud->SetLeftMode(CanvasScreenHUDModes::LeftPanelMode::Profile);
        // The modes are flags joined into one value; a counter left out of it would not be asked
        // for.
        hud->SetResourcesMode(Modes::Gold | Modes::Gems | Modes::Keys | Modes::Boost);
        StepSeconds(1.0f);
        return hud;
    }
    template <class V>
    static V* ViewIn(const Engine::Handle<Engine::RectTransform>& place) {
        return place->GetGameObject()->GetComponent<V>();
    }
    // Fails hard if the place has no resource view, so it is meant for the counters and not for
    // the badge.
    static std::string Count(const Engine::Handle<Engine::RectTransform>& place) {
        return ViewIn<MetaResourceHUDView>(place)->m_CountText->Text();
    }
};

TEST_F(HeaderBarViewsTest, EveryPlaceShowsItsCurrencyTheKeysTheirLimitAndTheBadgeThePlayer) {
    CanvasScreenHUD* hud = BuildBar();
    EXPECT_EQ(Count(hud->m_ResGold), "100");
    EXPECT_EQ(Count(hud->m_ResGems), "5");
    // Keys show their limit beside the count, while gold and gems show a plain number.
    EXPECT_EQ(Count(hud->m_ResKeys), "20/20");
    // The keys' place carries two views on one object: the counter read above and the timer.
    EXPECT_NE(ViewIn<MetaKeyTimerView>(hud->m_ResKeys), nullptr);
    auto* badge = ViewIn<MetaPlayerView>(hud->m_Profile);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->m_nameText->Text(), "Driver");
    EXPECT_EQ(badge->m_levelText->Text(), "1");
}

// The badge's name stays on its plate whatever the player typed, and shows whole when it fits.
TEST_F(HeaderBarViewsTest, TheBadgesNameStaysInsideItsPlace) {
    // Declared before the bar and alive to the end of the test, so that the bar's text is measured
    // with it throughout.
    const MetaUiTests::WideTextMeasure wideFace;
    CanvasScreenHUD* hud = BuildBar();
    auto* badge = ViewIn<MetaPlayerView>(hud->m_Profile);
    ASSERT_NE(badge, nullptr);
    Engine::RichTextLabel* name = badge->m_nameText.Get();
    // The label's own width is the limit, read once before a long name is set.
    const float room = name->GetRectTransform()->GetRect().width;
    // The long name goes first: the short one after it shows that a name is whole again once it
    // fits, and that the earlier shortening left nothing behind.
    for (const std::string& typed : {std::string(20, 'W'), std::string("Ace")}) {
        MetaPlayer::local()->SetPlayerName(typed);
        StepSeconds(0.5f);
        EXPECT_LE(name->PreferredWidth(), room) << typed;
    }
    EXPECT_EQ(name->Text(), "Ace");
}

// A flight adds its amount to the pending number of the view it heads for, and the landing takes
// it off again.
TEST_F(HeaderBarViewsTest, RewardsFlyToTheirCounterAndExperienceToTheBadge) {
    CanvasScreenHUD* hud = BuildBar();
    Engine::RectTransform* chest = Engine::RectTransform::Create("Chest", hud->GetTransform());
    EXPECT_TRUE(MetaFlightManager::CreateFlight(MetaLink(MetaResource::gold(), "count", MetaValue(50)), chest).IsActive());
    EXPECT_TRUE(MetaFlightManager::CreateFlight(MetaLink(MetaResource::exp(), "count", MetaValue(30)), chest).IsActive());
    EXPECT_EQ(ViewIn<MetaResourceHUDView>(hud->m_ResGold)->CountPending(), 50);
    // The gems are checked as well, to show that a flight of gold does not count on a neighbouring
    // counter.
    EXPECT_EQ(ViewIn<MetaResourceHUDView>(hud->m_ResGems)->CountPending(), 0);
    EXPECT_EQ(ViewIn<MetaPlayerView>(hud->m_Profile)->ExpPending(), 30);
    StepSeconds(1.0f);
    // One second is enough for the gold to land, after which nothing is pending.
    EXPECT_EQ(ViewIn<MetaResourceHUDView>(hud->m_ResGold)->CountPending(), 0);
}

TEST_F(HeaderBarViewsTest, TappingACounterOpensTheShopOnTheCategoryOfTheProductThatGivesIt) {
    BuildManager(
        true, [](CanvasScreenManager& screens) { screens.AddScreenTemplate(CanvasScreenShop::BuildTemplate(), Role::Shop); },
        false);
    Settle();
    auto* shop = manager->GetScreen<CanvasScreenShop>();
    ASSERT_NE(shop, nullptr);
    MetaProductCategoryCollection* list = shop->m_collectionView.Get();
    ASSERT_NE(list, nullptr);
    // The shop starts on another category, so finding Supplies later proves that the tap changed
    // it.
    ASSERT_EQ(list->CurrentFilter(), MetaProductCategory::Reinforcements);
    CanvasScreenHUD* hud = BuildBar();
    // From the counter the way leads to keys, then to the product that gives them, and then to
    // that product's category, Supplies.
    ViewIn<MetaResourceHUDView>(hud->m_ResKeys)->m_InteractButton->OnClick().Invoke();
    Settle();
    EXPECT_TRUE(manager->IsScreenCurrent(Role::Shop));
    EXPECT_EQ(shop->state(), VL::ScreenSystem::Screen::State::Shown);
    EXPECT_EQ(list->CurrentFilter(), MetaProductCategory::Supplies);
    EXPECT_EQ(shop->m_productToShow.Get(), nullptr) << "shown, the shop has scrolled to the product";

    // On the shop already: no switch; a currency no product gives leaves the list as it is.
    const std::size_t depth = manager->Stack().size();
    // Set to a category that neither tap below leads to, so both a wrong change and a missing one
    // would show.
    list->SetFilter(MetaProductCategory::Gems);
    ViewIn<MetaResourceHUDView>(hud->m_ResGold)->m_InteractButton->OnClick().Invoke();
    Settle();
    EXPECT_EQ(list->CurrentFilter(), MetaProductCategory::Gems);
    ViewIn<MetaResourceHUDView>(hud->m_ResKeys)->m_InteractButton->OnClick().Invoke();
    Settle();
    EXPECT_EQ(list->CurrentFilter(), MetaProductCategory::Supplies);
    // Taps made while the shop is current must not push it a second time, so the stack keeps its
    // depth.
    EXPECT_EQ(manager->Stack().size(), depth);
}

}  // namespace
}  // namespace MetaScreenTests
