/*
 * Checks the two kinds of shop product: those bought with a game currency and those bought through
 * the store. A currency purchase takes the cost, gives the value and saves within the one call to
 * Purchase. A store purchase travels from the store through the PurchaseManager to the product,
 * which grants it, has it saved, and only then lets the store confirm it. The tests follow that
 * order through the fake store's journal, the events in hooks and fightHooks, and the save file
 * itself. Product definitions are written before LoadCampaign, which reads them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/meta_system/MetaSaveFile.h"
#include "framework/purchase_system/PurchaseManager.h"
#include "support/FakeStore.h"
#include "CampaignTestSupport.h"

namespace ProgressionTests {
namespace {

using VL::PurchaseSystem::PurchaseManager;

// A hub whose next `failures` writes of the save file fail.
class FailingHub : public Meta {
public:
    std::atomic<int> failures{0};

protected:
    bool WriteSaveFile(std::string_view document, std::string& error) override {
        // Each write uses up one failure, so a test must let earlier saves finish before it sets
        // the counter, or one of them takes the failure meant for the purchase.
        if (failures > 0) {
            --failures;
            error = "disk full";
            return false;
        }
        return Meta::WriteSaveFile(document, error);
    }
};

class MetaProductTest : public CampaignTest {
protected:
    void SetUp() override {
        // Loading is left to each test, so that it can still add a product or replace one of these
        // by writing the same name again.
        CampaignTest::SetUp();
        WriteMeta("Shop_Keys3", "MetaLootProduct",
                  {{"costResource", "Resource_Gems"}, {"cost", 50}, {"valueObject", "Resource_Keys"}, {"value", 3}});
        WriteMeta("Shop_AlphaTokens", "MetaLootProduct",
                  {{"costResource", "Resource_Gold"}, {"cost", 10}, {"valueObject", "Car_Alpha"}, {"value", 4}});
        WriteMeta("Shop_Bolts", "MetaLootProduct",
                  {{"costResource", "Resource_Gold"}, {"cost", 30}, {"valueObject", "Part_Bolt"}, {"value", 2}});
        WriteMeta("Shop_Gems", "MetaIAPProduct",
                  {{"productID", "gems"}, {"valueResource", "Resource_Gems"}, {"value", 100}, {"icon", "Gems2"}});
    }

    template <class T = MetaProduct>
    T* Product(const std::string& name) const {
        return Object<T>(name);
    }
    // The saved count of a resource, as the file on disk holds it.
    int SavedCount(const std::string& resource) {
        // The file is read only after pending saves are done, or it could still hold the earlier
        // count.
        hub->FinishSaves();
        const std::string document = VL::MetaSystem::MetaSaveFile::Read(Meta::SaveFilePath()).document;
        // The 7 is the length of the opening value tag, which leaves `start` at the first digit.
        // The resource has to be in the save for this to find its own value.
        const std::size_t start = document.find("<value>", document.find("<object id=\"" + resource + "\">")) + 7;
        return std::stoi(document.substr(start, document.find('<', start) - start));
    }
    void StartPurchases() {
        // Activation waits until the end of the function, so the manager already has its store
        // when it starts.
        Engine::DeferActivation defer;
        manager = Engine::GameObject::Create("PurchaseManager")->AddComponent<PurchaseManager>();
        manager->SetStore(store);
    }

    std::shared_ptr<TestSupport::FakeStore> store =
        std::make_shared<TestSupport::FakeStore>(std::vector<std::string>{"gems"});
    PurchaseManager* manager = nullptr;
};

TEST_F(MetaProductTest, ALootProductFollowsTheCostCurrencyAndTakesNothingWhileItIsShort) {
    LoadCampaign();
    MetaResource* gems = Resource("Resource_Gems");
    MetaResource* keys = Resource("Resource_Keys");
    auto* product = Product<MetaLootProduct>("Shop_Keys3");
    gems->SetCount(40);
    EXPECT_TRUE(product->active());
    EXPECT_TRUE(product->PurchaseRequireAccept());
    EXPECT_EQ(product->priceText(), "<sprite name=Resource_Gems>" + MetaConsts::RequiredColorTag() + "50</color>");
    EXPECT_EQ(product->priceTextSimple(), product->priceText());
    hooks.calls.clear();

    // At 40 of 50 gems the call ends at the window: no gems are taken and no keys given. The
    // window is told the price of 50, not the 10 missing.
    product->Purchase();
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"missing Resource_Gems 50"}));
    EXPECT_EQ(gems->count(), 40);
    EXPECT_EQ(keys->count(), 20);

    gems->SetCount(50);
    EXPECT_EQ(product->priceText(), "<sprite name=Resource_Gems>50") << "the colour follows the amount held";
    hooks.calls.clear();
    product->Purchase();
    EXPECT_EQ(gems->count(), 0);
    EXPECT_EQ(keys->count(), 23) << "above the key limit is allowed";
    EXPECT_FALSE(hub->SaveNeeded()) << "saved at once";
    EXPECT_EQ(SavedCount("Resource_Gems"), 0);
    // The gain is reported before the cost, and both are named after the product without its Shop
    // prefix.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"source Keys 3 Shop Keys3", "sink Gems 50 Shop Keys3"}));
    EXPECT_TRUE(product->Contains(keys));
    EXPECT_FALSE(product->Contains(gems));
}

TEST_F(MetaProductTest, LootProductsGiveCarTokensAndItems) {
    LoadCampaign();
    hooks.calls.clear();
    Product("Shop_AlphaTokens")->Purchase();
    Product("Shop_Bolts")->Purchase();

    EXPECT_EQ(Car("Car_Alpha")->tokens(), 4);
    EXPECT_EQ(Object<MetaItem>("Part_Bolt")->count(), 2);
    // 100 gold at the start, less 10 and 30.
    EXPECT_EQ(Resource("Resource_Gold")->count(), 60);
    EXPECT_FALSE(hub->SaveNeeded());
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"sink Gold 10 Shop AlphaTokens", "sink Gold 30 Shop Bolts"}))
        << "tokens and items send no source event";
}

struct RefusedCase {
    const char* name;
    nlohmann::json fields;
    const char* error;
};

class RefusedLootProductTest : public MetaProductTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLootProductTest, NeverTakesTheCost) {
    WriteMeta("Shop_Broken", "MetaLootProduct", GetParam().fields);
    LoadCampaign();
    auto* product = Product<MetaLootProduct>("Shop_Broken");
    const int32_t gold = Resource("Resource_Gold")->count();
    hooks.calls.clear();

    product->Purchase();

    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, GetParam().error)) << ::testing::PrintToString(log.Errors());
    // A refused product stays in the game but cannot be sold: it is inactive, has no price text,
    // and Purchase neither takes gold nor sends an event.
    EXPECT_TRUE(product->Refused());
    EXPECT_FALSE(product->active());
    EXPECT_EQ(product->priceText(), "");
    EXPECT_EQ(Resource("Resource_Gold")->count(), gold);
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_TRUE(Product("Shop_Keys3")->active()) << "the other products are sold";
}

// Each row spoils one field of an otherwise complete product, so the error can be checked for
// naming exactly that field.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedLootProductTest,
    ::testing::Values(
        RefusedCase{"NoValueObject", {{"costResource", "Resource_Gold"}, {"cost", 10}, {"value", 1}},
                    "Shop_Broken: valueObject: is missing"},
        RefusedCase{"ValueOfAnotherKind",
                    {{"costResource", "Resource_Gold"}, {"cost", 10}, {"valueObject", "Avatar_Basic"}, {"value", 1}},
                    "Shop_Broken: valueObject: must be a currency, an item or a car, is Avatar_Basic"},
        RefusedCase{"NoCost", {{"cost", 10}, {"valueObject", "Resource_Keys"}, {"value", 1}},
                    "Shop_Broken: costResource: is missing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MetaProductTest, AStorePurchaseMadeBeforeTheProductRegistersIsGrantedSavedThenConfirmed) {
    // The store hands over this open transaction as soon as it is ready, when no product has been
    // loaded yet. It has to stay pending until Shop_Gems registers, since only the product can
    // grant it.
    store->openAtStart = {"gems"};
    StartPurchases();
    store->Ready();
    ASSERT_EQ(*store->journal, (std::vector<std::string>{"pending gems t1"}));
    LoadCampaign();
    auto* product = Product<MetaIAPProduct>("Shop_Gems");

    EXPECT_TRUE(product->Registered());
    EXPECT_FALSE(product->PurchaseRequireAccept());
    EXPECT_TRUE(product->active());
    EXPECT_EQ(product->priceText(), "$gems");
    EXPECT_EQ(product->priceTextSimple(), "USD 0.99");
    EXPECT_EQ(Resource("Resource_Gems")->count(), 105);
    EXPECT_EQ(SavedCount("Resource_Gems"), 105) << "written before the store hears of it";
    EXPECT_EQ(*store->journal, (std::vector<std::string>{"pending gems t1", "confirm gems t1"}));
    EXPECT_EQ(fightHooks.calls, (std::vector<std::string>{"business Gems Gems Shop gems"}));
    // Only the last event is compared, as the list has not been emptied since the load.
    EXPECT_EQ(hooks.calls.back(), "source Gems 100 Shop Gems");
    EXPECT_TRUE(product->Contains(Resource("Resource_Gems")));
}

TEST_F(MetaProductTest, AStorePurchaseWhoseSaveFailsStaysOpenAndGrantsNothing) {
    StartPurchases();
    LoadCampaign<FailingHub>();
    auto* product = Product<MetaIAPProduct>("Shop_Gems");
    store->Ready();
    ASSERT_TRUE(product->active());
    hub->FinishSaves();
    static_cast<FailingHub*>(hub)->failures = 1;

    store->Deliver("gems");

    EXPECT_EQ(Resource("Resource_Gems")->count(), 5);
    // Taking the grant back must not count as a normal decrease, which would book 100 gems as
    // spent.
    EXPECT_EQ(Resource("Resource_Gems")->spent(), 0);
    EXPECT_TRUE(store->confirmed.empty());
    EXPECT_EQ(store->open, (std::vector<std::string>{"t1"}));
    EXPECT_EQ(*store->journal, (std::vector<std::string>{"pending gems t1"}));
    EXPECT_TRUE(fightHooks.calls.empty());

    // The next start delivers it again, and this time it is saved and confirmed.
    store->Deliver("gems");
    EXPECT_EQ(Resource("Resource_Gems")->count(), 105);
    EXPECT_EQ(SavedCount("Resource_Gems"), 105);
}

TEST_F(MetaProductTest, ARedeliveredStorePurchaseIsConfirmedWithoutBeingGrantedAgain) {
    StartPurchases();
    LoadCampaign();
    store->Ready();
    ASSERT_EQ(store->Deliver("gems"), TestSupport::FakeStore::Result::Complete);
    ASSERT_EQ(Resource("Resource_Gems")->count(), 105);
    fightHooks.calls.clear();

    // The game stopped after its save and before the store heard of it: the next start
    // delivers the same transaction again.
    Relaunch();
    // A frame for the reloaded product to register; without registration the redelivery would have
    // no product to reach.
    Step();
    ASSERT_TRUE(Product<MetaIAPProduct>("Shop_Gems")->Registered());
    EXPECT_EQ(Product<MetaIAPProduct>("Shop_Gems")->_grantedTransactions,
              (VL::MetaSystem::MetaList<std::string>{"t1"})) << "kept in the save";
    // The answer is Complete although nothing is granted, because the store closes a transaction
    // only when it is confirmed.
    EXPECT_EQ(store->Redeliver("gems", "t1"), TestSupport::FakeStore::Result::Complete);
    EXPECT_EQ(Resource("Resource_Gems")->count(), 105);
    EXPECT_TRUE(store->open.empty()) << "the store closed it";
    EXPECT_TRUE(fightHooks.calls.empty()) << "no second business event";
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "Shop_Gems: the purchase 't1' was granted before; it is confirmed without granting it again"));

    // A new transaction is granted as ever.
    store->Deliver("gems");
    EXPECT_EQ(Resource("Resource_Gems")->count(), 205);
    EXPECT_EQ(SavedCount("Resource_Gems"), 205);
}

TEST_F(MetaProductTest, TheGrantedTransactionsKeepTheLatestAndGoBackWhenTheSaveFails) {
    StartPurchases();
    LoadCampaign<FailingHub>();
    store->Ready();
    auto* product = Product<MetaIAPProduct>("Shop_Gems");
    // Two more than fit: t1 and t2 are dropped, so t3 to t102 remain, 100 entries.
    for (std::size_t i = 0; i < MetaIAPProduct::MaxGrantedTransactions + 2; ++i) store->Deliver("gems");
    ASSERT_EQ(product->_grantedTransactions.size(), MetaIAPProduct::MaxGrantedTransactions);
    EXPECT_EQ(product->_grantedTransactions.front(), "t3");
    EXPECT_EQ(product->_grantedTransactions.back(), "t102");

    hub->FinishSaves();
    static_cast<FailingHub*>(hub)->failures = 1;
    const int32_t gems = Resource("Resource_Gems")->count();
    // This is t103. Its failed save undoes both the gems and the remembered id; keeping the id
    // would make the store's next delivery look like one already granted.
    store->Deliver("gems");
    EXPECT_EQ(Resource("Resource_Gems")->count(), gems);
    EXPECT_EQ(product->_grantedTransactions.back(), "t102") << "an unsaved grant is not remembered";
    EXPECT_FALSE(product->Granted("t103"));
    // So the store's next delivery of it grants it.
    EXPECT_EQ(store->Redeliver("gems", "t103"), TestSupport::FakeStore::Result::Complete);
    EXPECT_EQ(Resource("Resource_Gems")->count(), gems + 100);
}

TEST_F(MetaProductTest, ASaveWithoutGrantedTransactionsReadsAsNone) {
    LoadCampaign();
    hub->ForceSave();
    hub->FinishSaves();
    std::string document = VL::MetaSystem::MetaSaveFile::Read(Meta::SaveFilePath()).document;
    const std::string field = "<field id=\"_grantedTransactions\"";
    ASSERT_NE(document.find(field), std::string::npos) << document;
    // An old save: the product's element without the field.
    const std::size_t at = document.find("<object id=\"Shop_Gems\"");
    ASSERT_NE(at, std::string::npos);
    // The first hub and its static bindings have to go before the campaign is loaded a second time
    // in the same test.
    Engine::Object::DestroyImmediate(hub->GetGameObject());
    MetaResource::ClearWellKnown();
    std::string old = document;
    // From the line break before the field to the one after it, so exactly one line goes. This
    // relies on the save writing the field on a line of its own.
    const std::size_t start = old.rfind('\n', old.find("_grantedTransactions", at));
    const std::size_t end = old.find('\n', old.find("_grantedTransactions", at));
    old.erase(start, end - start);
    ASSERT_EQ(old.find("_grantedTransactions"), std::string::npos) << old;
    std::string error;
    ASSERT_TRUE(VL::MetaSystem::MetaSaveFile::Write(Meta::SaveFilePath(), old, &error)) << error;
    LoadCampaign();
    EXPECT_TRUE(Product<MetaIAPProduct>("Shop_Gems")->_grantedTransactions.empty());
    EXPECT_EQ(Resource("Resource_Gems")->count(), 5) << "the rest of the save is read";
    EXPECT_TRUE(log.Warnings().empty()) << ::testing::PrintToString(log.Warnings());
}

TEST_F(MetaProductTest, GrantsNearTheTopOfTheIntRangeStopAtItsMaximum) {
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    StartPurchases();
    LoadCampaign();
    store->Ready();
    // Enough for the tokens at 10 and the bolts at 30, so that no case fails for want of gold.
    Resource("Resource_Gold")->SetCount(1000);
    struct Case {
        const char* name;
        const char* product;  // none: the store's gem pack
        std::function<int32_t()> held;
        std::function<void(int32_t)> setHeld;
    };
    MetaResource* gems = Resource("Resource_Gems");
    MetaResource* keys = Resource("Resource_Keys");
    MetaCar* car = Car("Car_Alpha");
    MetaItem* bolt = Object<MetaItem>("Part_Bolt");
    const Case cases[] = {
        {"StoreGems", nullptr, [=] { return gems->count(); }, [=](int32_t v) { gems->SetCount(v); }},
        {"Keys", "Shop_Keys3", [=] { return keys->count(); }, [=](int32_t v) { keys->SetCount(v); }},
        {"Tokens", "Shop_AlphaTokens", [=] { return car->tokens(); }, [=](int32_t v) { car->SetTokens(v); }},
        {"Items", "Shop_Bolts", [=] { return bolt->count(); }, [=](int32_t v) { bolt->SetCount(v); }},
    };
    for (const Case& c : cases) {
        // One below the maximum, so every grant would overflow: 2147483646 plus 3 keys, 4 tokens,
        // 2 bolts or 100 gems. Each has to stop at 2147483647 rather than wrap to a negative
        // count.
        c.setHeld(kTop - 1);
        if (c.product) {
            // The keys cost 50 gems. Taking the larger value keeps the case payable whatever the
            // gem case before it left behind.
            gems->SetCount(std::max(gems->count(), 50));
            Product(c.product)->Purchase();
        } else {
            store->Deliver("gems");
        }
        EXPECT_EQ(c.held(), kTop) << c.name;
    }
}

TEST_F(MetaProductTest, AStoreProductWaitsForThePurchaseManager) {
    LoadCampaign();
    auto* product = Product<MetaIAPProduct>("Shop_Gems");
    EXPECT_FALSE(product->Registered());
    EXPECT_FALSE(product->active());
    // Unregistered, the product begins no purchase, so the journal stays empty.
    product->Purchase();
    EXPECT_TRUE(store->journal->empty());

    StartPurchases();
    // The product found no manager at load and tries again in a frame, so the order in which shop
    // and manager start does not matter.
    Step();
    EXPECT_TRUE(product->Registered());
    store->Ready();
    EXPECT_TRUE(product->active());
    product->Purchase();
    EXPECT_EQ(store->journal->front(), "initiate gems");
    EXPECT_EQ(Resource("Resource_Gems")->count(), 105);
}

TEST_F(MetaProductTest, AStoreProductWithoutACurrencyNeverRegisters) {
    // The same name replaces the definition from SetUp, this time without valueResource.
    WriteMeta("Shop_Gems", "MetaIAPProduct", {{"productID", "gems"}, {"value", 100}});
    StartPurchases();
    LoadCampaign();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Shop_Gems: valueResource: is missing"));
    EXPECT_FALSE(Product<MetaIAPProduct>("Shop_Gems")->Registered());
    store->openAtStart = {};
    store->Ready();
    EXPECT_FALSE(Product("Shop_Gems")->active());
}

}  // namespace
}  // namespace ProgressionTests
