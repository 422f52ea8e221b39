/*
 * Checks which product the shop picks for a currency and how it scrolls there, then tries the
 * game's own template with its tabs and a purchase. A request sets the list's category at once,
 * while the chosen product waits in m_productToShow until the screen is shown and the list is laid
 * out; then the snapper gets its target and the product is cleared. Tests read these three places
 * after each step. The snapper needs its points from GiveSnapPoints before a target can be
 * compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasScreenTestSupport.h"
#include "ShopTestSupport.h"
#include "game/meta_ui/CanvasScreenShop.h"
#include "game/meta_views/IPurchaseQuestion.h"

namespace MetaScreenTests {
namespace {

using State = VL::ScreenSystem::Screen::State;
using Category = MetaProductCategory;

// The stand-in screens with the real shop in its role: a product list under the screen, starting
// on the supplies.
class CanvasScreenShopTest : public ShopTests::ShopFixture<CanvasScreenTest> {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        LoadShop();
        shop = BuildShopScreens(Category::Supplies);
        // A fatal failure in SetUp keeps the test body from running, so the tests use shop and
        // list without checking them again.
        ASSERT_NE(shop, nullptr);
        list = shop->m_collectionView.Get();
        ASSERT_NE(list, nullptr);
        snapper = list->m_Snapper.Get();
    }

    void OpenShop() {
        manager->SwitchScreen(Role::Shop, {}, true);
        Settle();
        ASSERT_EQ(shop->state(), State::Shown);
        // The points are given once the screen is shown, so every test that starts here can read
        // snap targets right away.
        GiveSnapPoints(*snapper);
    }
    MetaProduct* Product(const std::string& name) const { return Object<MetaProduct>(name); }

    CanvasScreenShop* shop = nullptr;
    MetaProductCategoryCollection* list = nullptr;
    ScrollRectSnap* snapper = nullptr;
};

TEST_F(CanvasScreenShopTest, FindsTheListAndAsksPurchaseQuestionsWhileItLives) {
    EXPECT_NE(IPurchaseQuestion::Installed(), nullptr);
    // Destroying the manager's object takes the shop with it, and the installed question must go
    // too, or callers would keep a pointer to a dead object.
    Engine::Object::DestroyImmediate(manager->GetGameObject());
    EXPECT_EQ(IPurchaseQuestion::Installed(), nullptr);
}

TEST_F(CanvasScreenShopTest, TheClosestProductSellsTheCurrencyOfTheShownCategory) {
    // A null product means that no card of that category gives the resource. For gold,
    // Shop_BGoldFirst must win over Shop_AGoldLater, which would come first by name.
    const struct {
        Category category;
        const char* resource;
        const char* product;
    } cases[] = {
        // Gems come only from store products; the offers paid with gems do not count.
        {Category::Gems, "Resource_Gems", "Shop_DGems"},
        {Category::Supplies, "Resource_Gems", nullptr},
        // The first card in hierarchy order, which is the list's order.
        {Category::Supplies, "Resource_Gold", "Shop_BGoldFirst"},
        {Category::Supplies, "Resource_Boost", "Shop_CBoostTie"},
        {Category::Reinforcements, "Resource_Boost", "Shop_EReinforce"},
        {Category::Reinforcements, "Resource_Gold", nullptr},
    };
    for (const auto& c : cases) {
        // The search covers only the shown category, so the category is set before each lookup.
        // Boosts show this: the same resource gives one product among the supplies and another
        // among the reinforcements.
        shop->SetCategory(c.category);
        EXPECT_EQ(shop->GetClosestProduct(Resource(c.resource)), c.product ? Product(c.product) : nullptr)
            << static_cast<int>(c.category) << " " << c.resource;
    }
    EXPECT_EQ(shop->GetClosestProduct(nullptr), nullptr);
}

TEST_F(CanvasScreenShopTest, ShownOnTheSameCategoryTheShopSnapsAtOnce) {
    OpenShop();
    // The list already shows the supplies, so nothing is rebuilt and the snap starts inside the
    // call, with no frame in between. The boost card is the last of three, hence the target 1.0.
    shop->SetResourceProduct(Resource("Resource_Boost"), Category::Supplies);
    EXPECT_TRUE(snapper->InHorizontalSnap());
    EXPECT_FLOAT_EQ(snapper->HorizontalTarget(), 1.0f);
    EXPECT_EQ(shop->m_productToShow.Get(), nullptr);
}

TEST_F(CanvasScreenShopTest, ShownWithACategoryChangeTheShopSnapsOnceTheRebuiltListIsLaidOut) {
    OpenShop();
    // Moves away from the supplies and lets that change finish, so that the next request has to
    // rebuild the list.
    shop->SetCategory(Category::Gems);
    StepFrames(3);
    shop->SetResourceProduct(Resource("Resource_Boost"), Category::Supplies);
    EXPECT_EQ(Listed(*list), (std::vector<std::string>{"Shop_BGoldFirst", "Shop_AGoldLater", "Shop_CBoostTie"}));
    // The list already holds the new cards, but their places are not known yet, so a snap now
    // would aim at the old layout.
    EXPECT_FALSE(snapper->InHorizontalSnap());
    StepFrames(3);
    EXPECT_TRUE(snapper->InHorizontalSnap());
    EXPECT_FLOAT_EQ(snapper->HorizontalTarget(), 1.0f);
}

TEST_F(CanvasScreenShopTest, HiddenTheShopKeepsTheProductUntilItHasBeenShown) {
    // This test starts with the shop hidden and does not use OpenShop, so it gives the snap points
    // itself.
    GiveSnapPoints(*snapper);
    shop->SetResourceProduct(Resource("Resource_Boost"), Category::Reinforcements);
    EXPECT_EQ(shop->m_productToShow.Get(), Product("Shop_EReinforce"));
    // The category changes at once; the pending product follows it.
    shop->SetResourceProduct(Resource("Resource_Boost"), Category::Supplies);
    EXPECT_EQ(shop->m_productToShow.Get(), Product("Shop_CBoostTie"));
    EXPECT_FALSE(snapper->InHorizontalSnap());

    // Showing the screen is what releases the waiting product: the snap goes to the boost card and
    // the field is emptied.
    manager->SwitchScreen(Role::Shop, {}, true);
    Settle();
    EXPECT_EQ(shop->m_productToShow.Get(), nullptr);
    EXPECT_FLOAT_EQ(snapper->HorizontalTarget(), 1.0f);
}

TEST_F(CanvasScreenShopTest, ACurrencyWithoutAProductChangesTheCategoryAndScrollsNowhere) {
    OpenShop();
    // Gold is not sold among the gems. The category still changes, but no product is left waiting
    // that could cause a scroll later.
    shop->SetResourceProduct(Resource("Resource_Gold"), Category::Gems);
    EXPECT_EQ(list->CurrentFilter(), Category::Gems);
    StepFrames(3);
    EXPECT_FALSE(snapper->InHorizontalSnap());
    EXPECT_EQ(shop->m_productToShow.Get(), nullptr);
}

TEST_F(CanvasScreenShopTest, HidingForgetsThePendingProduct) {
    OpenShop();
    // Set directly, because a shown shop uses up a requested product too quickly to be caught
    // while it waits.
    shop->m_productToShow = Product("Shop_DGems");
    manager->SwitchScreen(Role::Hub, {}, true);
    Settle();
    EXPECT_EQ(shop->m_productToShow.Get(), nullptr);
}

TEST_F(CanvasScreenShopTest, ACounterTapOpensTheShopOnTheCurrencysFirstProductAndSnapsToIt) {
    ASSERT_EQ(CurrentName(), "Hub");
    CanvasScreenShop::OpenForResource(*Resource("Resource_Boost"));
    // Given before settling, since the snap happens while the screen is being shown.
    GiveSnapPoints(*snapper);
    Settle();
    EXPECT_EQ(CurrentName(), "Shop");
    // The first loaded product giving boosts is a supply.
    EXPECT_EQ(list->CurrentFilter(), Category::Supplies);
    EXPECT_TRUE(snapper->InHorizontalSnap());
    EXPECT_FLOAT_EQ(snapper->HorizontalTarget(), 1.0f);

    // Tapped again on the shop: no switch, the gems' category, snapped once laid out.
    snapper->BreakSnaping();
    CanvasScreenShop::OpenForResource(*Resource("Resource_Gems"));
    EXPECT_EQ(shop->state(), State::Shown);
    EXPECT_EQ(list->CurrentFilter(), Category::Gems);
    GiveSnapPoints(*snapper);
    // The target is still that of the boost card; it moves only after the rebuilt list has been
    // laid out.
    EXPECT_FLOAT_EQ(snapper->HorizontalTarget(), 1.0f);
    StepFrames(3);
    // The gem pack is the first card (the glide there ends at once: the list is at its start).
    EXPECT_FLOAT_EQ(snapper->HorizontalTarget(), 0.0f);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Hub", "Shop"}));
}

// The game's own shop template over the fixture's products.
class ShopTemplateTest : public ShopTests::ShopFixture<CanvasScreenTest> {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        LoadShop();
        BuildManager(
            true, [](CanvasScreenManager& screens) { screens.AddScreenTemplate(CanvasScreenShop::BuildTemplate(), Role::Shop); },
            false);
        Settle();
        shop = manager->GetScreen<CanvasScreenShop>();
        ASSERT_NE(shop, nullptr);
        manager->SwitchScreen(Role::Shop, {}, true);
        Settle();
    }
    // Looks only at active cards, so one that is switched off is not found. Returns null when no
    // card shows the product.
    MetaProductBasicView* CardOf(const std::string& product) const {
        for (MetaProductBasicView* card : shop->GetGameObject()->GetComponentsInChildren<MetaProductBasicView>(false))
            if (card->GetObject() && card->GetObject()->Name() == product) return card;
        return nullptr;
    }

    CanvasScreenShop* shop = nullptr;
};

TEST_F(ShopTemplateTest, TheTabsChangeTheListAndAStoreCardBuysItsGems) {
    MetaProductCategoryCollection* list = shop->m_collectionView.Get();
    ASSERT_NE(list, nullptr);
    // The template starts on the reinforcements, unlike the supplies chosen in the other fixture.
    EXPECT_EQ(Listed(*list), std::vector<std::string>{"Shop_EReinforce"});
    list->m_GemsSelectButton->OnClick().Invoke();
    Step();
    EXPECT_EQ(Listed(*list), std::vector<std::string>{"Shop_DGems"});
    // The button of the chosen tab gives way to its selected mark, so the same tab cannot be
    // pressed twice.
    EXPECT_FALSE(list->m_GemsSelectButton->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(list->m_GemsSelectedElement->ActiveSelf());

    MetaProductBasicView* card = CardOf("Shop_DGems");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->m_PriceText->Text(), "$gems");
    const int32_t gems = Resource("Resource_Gems")->count();
    card->m_PurchaseButton->OnClick().Invoke();
    // The gems arrive within the click itself; no step is needed before reading the count.
    EXPECT_EQ(Resource("Resource_Gems")->count(), gems + 100);
}

}  // namespace
}  // namespace MetaScreenTests
