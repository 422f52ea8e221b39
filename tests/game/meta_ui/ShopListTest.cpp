/*
 * Tests the shop's product cards and tabbed product list over a loaded campaign, a fake store and
 * a scripted purchase question. The first fixture loads the products and hands out cards; its
 * tests click the buy button and read the outcome from resource counts, the store's journal, the
 * playing sounds and the recorded calls. The second fixture derives from it and builds the list
 * with its scroll snapper, where a new filter swaps the cards and resets the scroll. Product edits
 * and layout reach the views on a later step, so tests advance frames before checking them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphCoverage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollRect.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/purchase_system/PurchaseManager.h"
#include "game/meta_ui/MetaProductCategoryCollection.h"
#include "game/meta_views/IPurchaseQuestion.h"
#include "game/meta_views/MetaProductBasicView.h"
#include "game/meta_views/MetaProductMarkerViews.h"
#include "ShopTestSupport.h"
#include "../progression/CampaignTestSupport.h"

namespace MetaUiTests {
namespace {

using VL::AudioSystem::AudioManager;
using VL::MetaSystem::MetaContainer;

// Records the questions asked and answers them when told.
class FakeQuestion : public IPurchaseQuestion {
public:
    std::vector<std::optional<std::string>> asked;
    // Holds the answer callback of the latest question. It isn't cleared once called, and the next
    // question replaces it, so tests assert the count of questions before they answer a new one.
    std::function<void(bool)> pending;
    // Answers nothing itself: the callback is stored and the click returns, which lets a test look
    // at the state between the question and the answer.
    bool Ask(std::optional<std::string> question, std::function<void(bool)> answered) override {
        asked.push_back(std::move(question));
        pending = std::move(answered);
        return true;
    }
};

// Prepares the shop for each test and gives access to cards, sounds and visibility. The question
// is a member, so each test starts with no questions recorded.
class ShopListTest : public ShopTests::ShopFixture<ProgressionTests::CampaignTest> {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        IPurchaseQuestion::Install(&question);
        // Writes the product assets before the campaign loads them, then opens the store and makes
        // the card template that the cards and lists are built from.
        LoadShop();
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed.
        IPurchaseQuestion::Install(nullptr);
        ShopFixture::TearDown();
    }

    // A card of the product, in a container under the scene's canvas.
    MetaProductBasicView* Card(const std::string& product) {
        // The canvas and container are made on the first call and reused, so several cards in one
        // test are siblings in the same container.
        if (!cards) {
            Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
            canvas->GetGameObject()->AddComponent<Engine::Canvas>();
            cards = Child("Cards", canvas)->AddComponent<MetaContainer>();
        }
        // Gives null if the view made from the template is not a basic product view.
        auto* view = dynamic_cast<MetaProductBasicView*>(cards->Add(Object<MetaProduct>(product), cardTemplate));
        // One step lets the new card fill in its texts and groups, which callers read straight
        // away.
        Step();
        return view;
    }
    // The clips of the sounds playing, in slot order.
    std::vector<std::string> Playing() const {
        std::vector<std::string> clips;
        if (!AudioManager::Initialized()) return clips;
        // Looping sources are left out, so the result holds one-shot sounds such as those of a
        // purchase and a background loop can't disturb the comparison.
        for (auto* source : AudioManager::Instance()->GetGameObject()->GetComponents<Engine::AudioSource>())
            if (source->IsPlaying() && !source->Loop() && source->Clip()) clips.push_back(source->Clip()->Name());
        return clips;
    }
    // A null object counts as not shown, and so does an active object under an inactive parent.
    static bool Shown(const Engine::GameObject* object) { return object && object->ActiveInHierarchy(); }

    FakeQuestion question;
    MetaContainer* cards = nullptr;
};

// The product costs 50 gems and the player has 40. The recorded call carries the full cost of 50,
// not the shortfall of 10. The click must end there, with no sound and no question.
TEST_F(ShopListTest, ShortOfTheCostTheClickOpensTheMissingResourcesWindowAndNothingElse) {
    Resource("Resource_Gems")->_count = 40;
    MetaProductBasicView* card = Card("Shop_BGoldFirst");
    card->m_PurchaseButton->OnClick().Invoke();
    EXPECT_EQ(hooks.calls.back(), "missing Resource_Gems 50");
    EXPECT_TRUE(Playing().empty());
    EXPECT_TRUE(question.asked.empty());
}

TEST_F(ShopListTest, AStoreProductPlaysItsSoundAndStartsTheStorePurchaseWithoutAQuestion) {
    MetaProductBasicView* card = Card("Shop_DGems");
    card->m_PurchaseButton->OnClick().Invoke();
    EXPECT_EQ(Playing(), std::vector<std::string>{"gems"});
    EXPECT_TRUE(question.asked.empty());
    // Looks at the first journal entry, not the last, because the store may log further steps of
    // the same purchase after it.
    EXPECT_EQ(store->journal->front(), "initiate gems");
}

// Clicks the same card twice, answering no and then yes. The offer costs 3 gems for 500 gold:
// after the no both counts stand, after the yes gems go from 10 to 7 and gold rises by 500.
TEST_F(ShopListTest, ACurrencyOfferAsksFirstAndOnlyAYesBuysOnce) {
    MetaResource* gems = Resource("Resource_Gems");
    MetaResource* gold = Resource("Resource_Gold");
    gems->_count = 10;
    const int32_t goldBefore = gold->count();
    MetaProductBasicView* card = Card("Shop_AGoldLater");

    card->m_PurchaseButton->OnClick().Invoke();
    // Checked before the answer is given: the sound belongs to the click, not to the completed
    // purchase.
    EXPECT_EQ(Playing(), std::vector<std::string>{"gold"});
    ASSERT_EQ(question.asked.size(), 1u);
    ASSERT_TRUE(question.asked[0].has_value());
    question.pending(false);
    EXPECT_EQ(gems->count(), 10);
    EXPECT_EQ(gold->count(), goldBefore);

    card->m_PurchaseButton->OnClick().Invoke();
    ASSERT_EQ(question.asked.size(), 2u);
    question.pending(true);
    EXPECT_EQ(gems->count(), 7);
    EXPECT_EQ(gold->count(), goldBefore + 500);
}

TEST_F(ShopListTest, AGemPackBoughtOnItsCardIsCreditedOnceAndKeptAcrossARestart) {
    const int32_t before = Resource("Resource_Gems")->count();
    Card("Shop_DGems")->m_PurchaseButton->OnClick().Invoke();
    EXPECT_EQ(Resource("Resource_Gems")->count(), before + 100);
    // No purchase may stay open in the store, since one left open could be delivered again after
    // the restart.
    EXPECT_TRUE(store->open.empty());
    Relaunch();
    Step();
    // The resource is looked up again by name after the relaunch instead of through a pointer kept
    // from before. A second credit would show here as 200 more gems, not 100.
    EXPECT_EQ(Resource("Resource_Gems")->count(), before + 100);
}

// Starts with 5 gems and a cost of 3, so the first purchase leaves 2. The second click is then
// short by 1, and the window is again given the whole cost, 3.
TEST_F(ShopListTest, AnOfferTakesItsCostOnceAndWhenShortAfterwardsOpensTheMissingResourcesWindow) {
    Resource("Resource_Gems")->_count = 5;
    MetaProductBasicView* card = Card("Shop_AGoldLater");
    card->m_PurchaseButton->OnClick().Invoke();
    ASSERT_TRUE(question.pending);
    question.pending(true);
    EXPECT_EQ(Resource("Resource_Gems")->count(), 2);
    // Now short of the cost: the window, no second question.
    card->m_PurchaseButton->OnClick().Invoke();
    EXPECT_EQ(hooks.calls.back(), "missing Resource_Gems 3");
    EXPECT_EQ(question.asked.size(), 1u);
}

// Asks the template directly, without a card or a click. Different gem icons share one sound, and
// icons that are neither coins nor gems fall to the "other" sound.
TEST_F(ShopListTest, TheSoundFollowsTheIcon) {
    const struct {
        MetaProductIcon icon;
        const char* sound;
    } cases[] = {{MetaProductIcon::Coins, "gold"},   {MetaProductIcon::Gems1, "gems"},   {MetaProductIcon::Gems5, "gems"},
                 {MetaProductIcon::Package, "other"}, {MetaProductIcon::XpItems, "other"}, {MetaProductIcon::Keys, "other"}};
    for (const auto& c : cases)
        EXPECT_EQ(cardTemplate->PurchaseSound(c.icon)->m_Sources[0]->Name(), c.sound) << static_cast<int>(c.icon);
}

TEST_F(ShopListTest, ThePriceFallsBackToThePlainFormWhenTheFontLacksAGlyph) {
    auto* product = Object<MetaIAPProduct>("Shop_DGems");
    // The literal is split because a hex escape takes in all the hex digits that follow it: joined
    // up, the 0 of the price would become part of the last escape.
    product->SetPriceText("\xE2\x82\xAC" "0.99");
    product->SetPriceTextSimple("EUR 0.99");
    // Stands in for a font without the euro sign by rejecting text that contains 0xE2, the first
    // byte of that sign in UTF-8. It is set before the card is made so that the card's first price
    // already meets it.
    Engine::GlyphCoverage::SetChecker(
        [](const Engine::RichTextLabel&, std::string_view text) { return text.find('\xE2') == std::string_view::npos; });
    MetaProductBasicView* card = Card("Shop_DGems");
    EXPECT_EQ(card->m_PriceText->Text(), "EUR 0.99");
    // The checker is shared state outside the fixture, so it must be cleared here or it would
    // carry over into later tests.
    Engine::GlyphCoverage::SetChecker(nullptr);
    product->SetPriceText("$0.99");
    Step();
    EXPECT_EQ(card->m_PriceText->Text(), "$0.99");
}

TEST_F(ShopListTest, AnInactiveProductShowsItsInactiveGroupAndKeepsItsPrice) {
    auto* product = Object<MetaIAPProduct>("Shop_DGems");
    MetaProductBasicView* card = Card("Shop_DGems");
    const std::string price = card->m_PriceText->Text();
    EXPECT_TRUE(Shown(card->m_ActiveGroup[0].Get()));
    product->SetActive(false);
    // The price changes in the same step as the deactivation, so the card sees both at once and
    // must still keep the text it showed while active.
    product->SetPriceText("changed");
    Step();
    EXPECT_EQ(card->m_PriceText->Text(), price);
    EXPECT_FALSE(Shown(card->m_ActiveGroup[0].Get()));
    EXPECT_TRUE(Shown(card->m_InactiveGroup[0].Get()));
}

// The three products have the icons Coins, Package and Gems2. Checking all three groups on each
// card proves both that the right one is shown and that the other two are hidden.
TEST_F(ShopListTest, TheIconViewShowsExactlyTheGroupOfTheIcon) {
    for (const char* name : {"Shop_AGoldLater", "Shop_CBoostTie", "Shop_DGems"}) {
        MetaProductBasicView* card = Card(name);
        auto* icons = card->GetGameObject()->GetComponent<MetaProductIconView>();
        const MetaProductIcon icon = Object<MetaProduct>(name)->icon;
        EXPECT_EQ(Shown(icons->m_CoinsGroup[0].Get()), icon == MetaProductIcon::Coins) << name;
        EXPECT_EQ(Shown(icons->m_Gems2Group[0].Get()), icon == MetaProductIcon::Gems2) << name;
        EXPECT_EQ(Shown(icons->m_PackageGroup[0].Get()), icon == MetaProductIcon::Package) << name;
    }
}

// The large packs carry the MEGA badge and the premium offers the premium frame; the others
// show their normal and basic groups.
TEST_F(ShopListTest, TheQuantityAndTypeViewsShowTheGroupOfTheProductsQuantityAndType) {
    struct Case {
        MetaProductQuantity quantity;
        MetaProductType type;
    };
    // Covers the four pairs of these values. The mixed pairs matter most: with Mega and Basic, or
    // Normal and Premium, a view that read the other view's field would show the wrong group.
    const Case cases[] = {{MetaProductQuantity::Normal, MetaProductType::Basic},
                          {MetaProductQuantity::Mega, MetaProductType::Premium},
                          {MetaProductQuantity::Mega, MetaProductType::Basic},
                          {MetaProductQuantity::Normal, MetaProductType::Premium}};
    Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
    canvas->GetGameObject()->AddComponent<Engine::Canvas>();
    MetaProduct* product = Object<MetaProduct>("Shop_AGoldLater");
    for (const Case& c : cases) {
        const bool mega = c.quantity == MetaProductQuantity::Mega, premium = c.type == MetaProductType::Premium;
        SCOPED_TRACE(std::string(mega ? "Mega " : "Normal ") + (premium ? "Premium" : "Basic"));
        product->quantity = c.quantity;
        product->type = c.type;
        // Each case gets a new card built by hand, because the shared card template has neither of
        // these two views.
        Engine::GameObject* card = Child("Card", canvas);
        auto* context = card->AddComponent<VL::MetaSystem::MetaContext>();
        auto* quantity = card->AddComponent<MetaProductQuantityView>();
        quantity->m_NormalGroup = {Child("Normal", card->GetTransform())};
        quantity->m_MegaGroup = {Child("Mega", card->GetTransform())};
        auto* type = card->AddComponent<MetaProductTypeView>();
        type->m_BasicGroup = {Child("Basic", card->GetTransform())};
        type->m_PremiumGroup = {Child("Premium", card->GetTransform())};
        // The product is set last, after its fields are changed and the views have their groups,
        // so the views meet a complete setup.
        ASSERT_TRUE(context->SetObject(product));
        Step();
        EXPECT_EQ(Shown(quantity->m_NormalGroup[0].Get()), !mega);
        EXPECT_EQ(Shown(quantity->m_MegaGroup[0].Get()), mega);
        EXPECT_EQ(Shown(type->m_BasicGroup[0].Get()), !premium);
        EXPECT_EQ(Shown(type->m_PremiumGroup[0].Get()), premium);
    }
}

// Adds a product list and its snapper to the shop fixture. Both pointers are null until a test
// calls Build, so that call has to come first.
class ProductListTest : public ShopListTest {
protected:
    // Doesn't step, so a test can still act on the list before its first frame. The deferral guard
    // lives to the end of the function, past the point where the list's fields are filled in.
    void Build(MetaProductCategory starting = MetaProductCategory::Supplies) {
        Engine::DeferActivation defer;
        Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
        canvas->GetGameObject()->AddComponent<Engine::Canvas>();
        canvas->SetSizeDelta({1280.0f, 720.0f});
        list = MakeList(canvas, starting);
        snapper = list->m_Snapper.Get();
    }
    // Hides the inherited function of the same name that takes an object, which is why the tests
    // of this fixture ask objects for their active state directly.
    std::vector<std::string> Shown() const { return Listed(*list); }
    void GiveSnapPoints() { ShopFixture::GiveSnapPoints(*snapper); }
    // The list built and laid out with a row wider than its view, so that it scrolls.
    Engine::ScrollRect* BuildWideRow() {
        Build();
        Step();
        Engine::ScrollRect* scroll = snapper->ScrollRect();
        Engine::RectTransform* content = scroll->Content();
        // The view is 400 wide, so a content width of 1600 leaves 1200 to scroll, and a normalized
        // position of 1 means the far end of that distance.
        content->SetSizeDelta({1600.0f, content->SizeDelta().y});
        StepFrames(2);
        return scroll;
    }

    ScrollRectSnap* snapper = nullptr;
    MetaProductCategoryCollection* list = nullptr;
};

// Shop_BGoldFirst has order 1 and comes first. Shop_AGoldLater and Shop_CBoostTie both have order
// 2, so their asset names decide. The chosen tab swaps its button for its selected element.
TEST_F(ProductListTest, ShowsTheStartingCategoryByOrderWithTiesInRegistryOrder) {
    Build();
    Step();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Shop_BGoldFirst", "Shop_AGoldLater", "Shop_CBoostTie"}));
    EXPECT_FALSE(list->m_SuppliesSelectButton->GetGameObject()->ActiveInHierarchy());
    EXPECT_TRUE(list->m_SuppliesSelectedElement->ActiveInHierarchy());
    EXPECT_TRUE(list->m_GemsSelectButton->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(list->m_GemsSelectedElement->ActiveInHierarchy());
}

TEST_F(ProductListTest, TheSameFilterTwiceRebuildsOnce) {
    Build();
    Step();
    // The count is taken after the start, so builds made while starting don't affect the
    // comparison.
    const int32_t builds = list->RebuildCount();
    EXPECT_TRUE(list->SetFilter(MetaProductCategory::Gems));
    EXPECT_EQ(list->RebuildCount(), builds + 1);
    EXPECT_FALSE(list->SetFilter(MetaProductCategory::Gems));
    EXPECT_EQ(list->RebuildCount(), builds + 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Shop_DGems"});
    // A click on a tab takes the same path as a filter set from code: the list changes without a
    // step, and the starting category field follows the choice.
    list->m_ReinforcementsSelectButton->OnClick().Invoke();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Shop_EReinforce"});
    EXPECT_EQ(list->m_StartingCategory, MetaProductCategory::Reinforcements);
}

TEST_F(ProductListTest, AFilterChosenBeforeTheStartIsTheOneItStartsWith) {
    Build(MetaProductCategory::Reinforcements);
    EXPECT_TRUE(list->SetFilter(MetaProductCategory::Gems));
    Step();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Shop_DGems"});
}

// With false as the second argument the snap waits for the snapper's next recalculation.
// Shop_CBoostTie is the third card, so its target is the third of the points 0, 0.5 and 1.
TEST_F(ProductListTest, ADeferredSnapHappensOnceAtTheNextRecalculation) {
    Build();
    Step();
    GiveSnapPoints();
    list->SnapToProduct(Object<MetaProduct>("Shop_CBoostTie"), false);
    EXPECT_FALSE(snapper->InHorizontalSnap());
    snapper->CalculateAutomatic();
    EXPECT_TRUE(snapper->InHorizontalSnap());
    EXPECT_FLOAT_EQ(snapper->HorizontalTarget(), 1.0f);
    // Ends the first snap, so that a snap found at the end of the test can only be a new one.
    snapper->BreakSnaping();

    // A later change of category recalculates the snapper again (at the end of the frame, then
    // in its late step) and must not scroll back to the old card.
    EXPECT_TRUE(list->SetFilter(MetaProductCategory::Gems));
    // Proves that a recalculation took place in these frames; without it, the absence of a snap
    // would say nothing about a leftover request.
    bool recalculated = false;
    snapper->OnAutomaticRecalculate.Add([&recalculated] { recalculated = true; });
    StepFrames(3);
    EXPECT_TRUE(recalculated);
    EXPECT_FALSE(snapper->InHorizontalSnap());
}

// A tab opens its list at its start, wherever the list of the tab before was scrolled to.
TEST_F(ProductListTest, EachTabOpensAtTheStartOfItsList) {
    Engine::ScrollRect* scroll = BuildWideRow();
    // The list starts on Supplies, so going to Gems and then back makes both calls real changes of
    // filter.
    for (MetaProductCategory tab : {MetaProductCategory::Gems, MetaProductCategory::Supplies}) {
        scroll->SetHorizontalNormalizedPosition(1.0f);
        StepFrames(2);
        // Makes sure the row really is scrolled away from its start, since a row that couldn't
        // scroll would pass the check for 0 below.
        ASSERT_GT(scroll->HorizontalNormalizedPosition(), 0.9f);
        EXPECT_TRUE(list->SetFilter(tab));
        StepFrames(3);
        EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f) << static_cast<int>(tab);
        // Leftover velocity would carry the new list away from its start in the following frames.
        EXPECT_FLOAT_EQ(scroll->Velocity().x, 0.0f);
    }
}

// A tab chosen while the list glides to a card stops the glide: the new tab stays at its start.
TEST_F(ProductListTest, AChangeOfCategoryEndsASnapInProgress) {
    Engine::ScrollRect* scroll = BuildWideRow();
    GiveSnapPoints();
    list->SnapToProduct(Object<MetaProduct>("Shop_CBoostTie"), true);
    Step();
    ASSERT_TRUE(snapper->InHorizontalSnap());
    ASSERT_GT(scroll->HorizontalNormalizedPosition(), 0.0f) << "the glide is under way";
    EXPECT_TRUE(list->SetFilter(MetaProductCategory::Gems));
    EXPECT_FALSE(snapper->InHorizontalSnap());
    // The snap has already ended with the filter change; the extra frames show that it neither
    // resumes nor leaves the scroll position moved.
    StepFrames(10);
    EXPECT_FALSE(snapper->InHorizontalSnap());
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
}

// Shop_DGems is in another category and so has no card in this list; a null product is ignored in
// the same way. The last snap, to a listed product, shows that the snapper was able to respond all
// along.
TEST_F(ProductListTest, SnapToAProductWithoutACardDoesNothing) {
    Build();
    Step();
    GiveSnapPoints();
    list->SnapToProduct(Object<MetaProduct>("Shop_DGems"), true);
    list->SnapToProduct(nullptr, true);
    EXPECT_FALSE(snapper->InHorizontalSnap());
    list->SnapToProduct(Object<MetaProduct>("Shop_AGoldLater"), true);
    EXPECT_TRUE(snapper->InHorizontalSnap());
}

}  // namespace
}  // namespace MetaUiTests
