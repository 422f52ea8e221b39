/*
 * Drives the collection and shop screens of a running game by invoking click handlers, then checks
 * which screen is current, which cards it holds and where they lie in the window. The fixture
 * starts each test on the hub, and its two opening helpers press a hub button and hand back the
 * screen found. Taps, cancels and resizes take effect over frames, so a settling second comes
 * between them and the checks. Card positions are compared as rectangles in the window's own
 * units, which ties them to the size set on the shared screen state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/CanvasScreenCollection.h"
#include "game/meta_ui/CanvasScreenHUD.h"
#include "game/meta_ui/CanvasScreenHub.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenShop.h"
#include "game/meta_ui/CanvasScreenVehicle.h"
#include "game/meta_views/MetaCarBasicView.h"
#include "game/meta_views/MetaInteractiveView.h"
#include "game/meta_views/MetaProductBasicView.h"
#include "game/meta_views/MetaResourceHUDView.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaKey.h"
#include "game/progression/MetaResource.h"
#include "harness/HeadlessGame.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using Role = CanvasScreenManager::ScreenRole;

// A new game booted through the game's own scenes into the meta scene, on the hub.
class CollectionAndShopScreensTest : public testing::Test {
protected:
    // The order of these three matters: the game is built on the folder's path, so the folder must
    // exist first. Members are destroyed in reverse, so the game goes before its folder and before
    // the log capture.
    TestSupport::LogCapture quiet;
    TestSupport::TempDir data;
    HeadlessGame game{data.Path()};

    // A failed assertion here keeps the test body from running, so the tests may take the manager
    // and the hub for granted.
    void SetUp() override {
        ASSERT_TRUE(game.Runner().Boot());
        Settle();
        ASSERT_TRUE(CanvasScreenManager::Initialized());
        ASSERT_TRUE(Screens()->IsScreenCurrent(Role::Hub));
    }
    // The window size is static and outlives the fixture, so without this a test that ends at
    // 1920x1080 would pass that size on to the next one. It also runs after a failed assertion.
    void TearDown() override { Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight); }

    // One second in steps of a sixtieth, about 60 frames, rather than a single long step, so that
    // work spread over several frames gets its turns.
    void Settle() { game.Runtime().StepSeconds(1.0f, 1.0f / 60.0f); }
    static CanvasScreenManager* Screens() { return CanvasScreenManager::Instance(); }

    struct Box {
        float left, bottom, right, top;
        float CenterX() const { return (left + right) * 0.5f; }
    };
    // Two opposite corners are enough for an upright rectangle: corner 0 gives left and bottom,
    // corner 2 gives right and top. Y grows upwards, so top is the larger value.
    static Box BoxOf(const Engine::RectTransform* rect) {
        const auto c = rect->GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }

    // Works only while the hub is current; from another screen, or without the button, it returns
    // null, which callers must check.
    CanvasScreenCollection* OpenCollection() {
        auto* hub = dynamic_cast<CanvasScreenHub*>(Screens()->Current());
        if (!hub || !hub->m_CollectionButton) return nullptr;
        hub->m_CollectionButton->OnClick().Invoke();
        Settle();
        return Screens()->GetScreen<CanvasScreenCollection>();
    }
    CanvasScreenShop* OpenShop() {
        auto* hub = dynamic_cast<CanvasScreenHub*>(Screens()->Current());
        if (!hub || !hub->m_ShopButton) return nullptr;
        hub->m_ShopButton->OnClick().Invoke();
        Settle();
        return Screens()->GetScreen<CanvasScreenShop>();
    }
    // The shown cards of the shop's list, in order.
    static std::vector<MetaProductBasicView*> ShownCards(CanvasScreenShop& shop) {
        std::vector<MetaProductBasicView*> cards;
        // Views that are not product cards are skipped, so the counts checked in the tests are of
        // product cards alone.
        for (const auto& view : shop.m_collectionView->m_Container->contents())
            if (auto* card = dynamic_cast<MetaProductBasicView*>(view.Get())) cards.push_back(card);
        return cards;
    }
};

TEST_F(CollectionAndShopScreensTest, TheHubsCollectionListsEveryCarAndATapLeadsToTheVehicleScreenAndBack) {
    CanvasScreenCollection* collection = OpenCollection();
    ASSERT_NE(collection, nullptr);
    EXPECT_TRUE(Screens()->IsScreenCurrent(Role::Collection));
    ASSERT_TRUE(collection->m_CarContainer);
    const auto& cards = collection->m_CarContainer->contents();
    const std::vector<MetaCar*> cars = CanvasScreenCollection::CollectibleCars();
    ASSERT_FALSE(cars.empty());
    // The sizes must agree before the loop below, which indexes both lists with the same i.
    ASSERT_EQ(cards.size(), cars.size());
    for (std::size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i]->GetObject(), cars[i]) << i;
    ASSERT_TRUE(cars.front()->unlocked()) << "a new game owns cars, listed first";
    // Each card shows its car's picture, drawn from the car's model (a locked car's too).
    for (const auto& card : cards) {
        auto* view = dynamic_cast<MetaCarBasicView*>(card.Get());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->m_IconImage);
        EXPECT_NE(view->m_IconImage->GetSprite(), nullptr) << card->GetObject()->Name();
    }

    // Every card takes a tap; the first one opens its car on the vehicle screen.
    for (const auto& card : cards) ASSERT_NE(card->Context()->GetView<MetaInteractiveView>(), nullptr);
    // This is the second card, so a vehicle screen that showed the first car whatever was tapped
    // would fail the comparison with cars[1].
    MetaInteractiveView* tap = cards[1]->Context()->GetView<MetaInteractiveView>();
    ASSERT_TRUE(tap->m_InteractButton);
    tap->m_InteractButton->OnClick().Invoke();
    Settle();
    auto* vehicle = dynamic_cast<CanvasScreenVehicle*>(Screens()->Current());
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->CurrentCar(), cars[1]);

    // Back: the collection again, listing the cars; back once more: the hub.
    Screens()->OnCancel();
    Settle();
    EXPECT_TRUE(Screens()->IsScreenCurrent(Role::Collection));
    EXPECT_EQ(collection->m_CarContainer->contents().size(), cars.size());
    Screens()->OnCancel();
    Settle();
    EXPECT_TRUE(Screens()->IsScreenCurrent(Role::Hub));
    // The screen pointer is still used after the screen has been left; only its cards are expected
    // to be gone.
    EXPECT_TRUE(collection->m_CarContainer->contents().empty()) << "hidden, the collection holds no cards";
}

// At both window sizes the collection's cards lie inside the page below the header bar, in rows
// centred on it; the shop's few reinforcements are centred, the longer supplies start at the left.
TEST_F(CollectionAndShopScreensTest, TheCardsAreLaidOutAcrossThePageAtEverySize) {
    struct Size {
        int width, height;
    };
    CanvasScreenCollection* collection = OpenCollection();
    ASSERT_NE(collection, nullptr);
    for (const Size size : {Size{1280, 720}, Size{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Engine::Screen::SetSize(size.width, size.height);
        Settle();
        const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
        const auto& cards = collection->m_CarContainer->contents();
        ASSERT_GE(cards.size(), 2u);
        const Box first = BoxOf(Engine::RectTransform::Of(cards.front()->GetGameObject()));
        EXPECT_GT(first.left, 0.0f);
        // The limit scales with the window: at height 720 the card's top must be under 616, at
        // 1080 under 924.
        EXPECT_LT(first.top, h * (1.0f - 104.0f / 720.0f)) << "below the header bar";
        float rowRight = first.right;
        for (const auto& card : cards) {
            const Box box = BoxOf(Engine::RectTransform::Of(card->GetGameObject()));
            // Cards with exactly the first card's top count as its row, and the maximum finds the
            // row's right end whatever the order of the cards.
            if (box.top == first.top) rowRight = std::max(rowRight, box.right);
        }
        EXPECT_LT(rowRight, w);
        // The row's midpoint may be off by one at most from 640 in the smaller window and 960 in
        // the larger.
        EXPECT_NEAR((first.left + rowRight) * 0.5f, w * 0.5f, 1.0f) << "the row is centred";
    }
    // The shop is opened with the hub's button, so the collection has to be left first.
    Screens()->OnCancel();
    Settle();

    CanvasScreenShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    for (const Size size : {Size{1280, 720}, Size{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Engine::Screen::SetSize(size.width, size.height);
        shop->SetCategory(MetaProductCategory::Supplies);
        // Passing through Supplies first means the list comes to Reinforcements from another
        // category at both sizes, whichever one was showing before.
        shop->SetCategory(MetaProductCategory::Reinforcements);
        Settle();
        const float w = static_cast<float>(size.width);
        std::vector<MetaProductBasicView*> cards = ShownCards(*shop);
        ASSERT_EQ(cards.size(), 3u);
        const Box left = BoxOf(Engine::RectTransform::Of(cards.front()->GetGameObject()));
        const Box right = BoxOf(Engine::RectTransform::Of(cards.back()->GetGameObject()));
        // The outer edges of the first and last card stand for the whole list, which relies on the
        // cards running from left to right.
        EXPECT_NEAR((left.left + right.right) * 0.5f, w * 0.5f, 1.0f) << "a short list is centred";

        shop->SetCategory(MetaProductCategory::Supplies);
        Settle();
        // Read again after the switch, as the vector still holds the reinforcement cards.
        cards = ShownCards(*shop);
        ASSERT_GT(cards.size(), 4u);
        const Box start = BoxOf(Engine::RectTransform::Of(cards.front()->GetGameObject()));
        EXPECT_GT(start.left, 0.0f);
        // The first card must begin within the left tenth: before 128 at width 1280, before 192 at
        // 1920.
        EXPECT_LT(start.left, w * 0.1f) << "a long list starts at the left";
    }
}

// The gems counter tapped on the hub: the shop opens on the gems and, once shown, at the first
// gem pack; the keys counter tapped on the shop: the supplies, scrolled to the keys.
TEST_F(CollectionAndShopScreensTest, ACounterTapOpensTheShopAtTheProductThatSellsTheCurrency) {
    auto* hud = dynamic_cast<CanvasScreenHUD*>(Screens()->HUD());
    ASSERT_NE(hud, nullptr);
    // A missing place gives a null counter and fails the assertion instead of being dereferenced.
    // ASSERT_NE returns from the lambda alone, which therefore has to return void.
    const auto tap = [&](Engine::RectTransform* place) {
        auto* counter = place ? place->GetGameObject()->GetComponent<MetaResourceHUDView>() : nullptr;
        ASSERT_NE(counter, nullptr);
        counter->m_InteractButton->OnClick().Invoke();
        Settle();
    };
    tap(hud->m_ResGems.Get());
    auto* shop = dynamic_cast<CanvasScreenShop*>(Screens()->Current());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->m_collectionView->CurrentFilter(), MetaProductCategory::Gems);
    EXPECT_EQ(shop->m_productToShow.Get(), nullptr);

    // The shop is already current here, so this tap must change the category of the open screen,
    // and the shop pointer from before stays in use.
    tap(hud->m_ResKeys.Get());
    EXPECT_TRUE(Screens()->IsScreenCurrent(Role::Shop));
    EXPECT_EQ(shop->m_collectionView->CurrentFilter(), MetaProductCategory::Supplies);
    MetaProduct* keys = shop->GetClosestProduct(MetaResource::keys());
    ASSERT_NE(keys, nullptr);
    // The list has scrolled so that the keys' card is in view.
    MetaProductBasicView* card = nullptr;
    for (MetaProductBasicView* shown : ShownCards(*shop))
        if (shown->GetObject() == keys) card = shown;
    ASSERT_NE(card, nullptr);
    const Box box = BoxOf(Engine::RectTransform::Of(card->GetGameObject()));
    // The visible area is the scroll rect's viewport if it has one, otherwise the rectangle of the
    // snapper's own object.
    const Box view = BoxOf(shop->m_collectionView->m_Snapper->ScrollRect()->Viewport()
                               ? shop->m_collectionView->m_Snapper->ScrollRect()->Viewport()
                               : Engine::RectTransform::Of(shop->m_collectionView->m_Snapper->GetGameObject()));
    // Only the horizontal edges are compared, with one unit of tolerance for rounding on either
    // side.
    EXPECT_GE(box.left, view.left - 1.0f);
    EXPECT_LE(box.right, view.right + 1.0f);
    // Without this the check above could pass on a list that never scrolled, since a first card is
    // in view from the start.
    EXPECT_NE(ShownCards(*shop).front()->GetObject(), keys) << "the keys are not the first supply";
}

}  // namespace
