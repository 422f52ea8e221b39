#include <gtest/gtest.h>

#include <atomic>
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
        hub->FinishSaves();
        const std::string document = VL::MetaSystem::MetaSaveFile::Read(Meta::SaveFilePath()).document;
        const std::size_t start = document.find("<value>", document.find("<object id=\"" + resource + "\">")) + 7;
        return std::stoi(document.substr(start, document.find('<', start) - start));
    }
    void StartPurchases() {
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
    EXPECT_TRUE(product->Refused());
    EXPECT_FALSE(product->active());
    EXPECT_EQ(product->priceText(), "");
    EXPECT_EQ(Resource("Resource_Gold")->count(), gold);
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_TRUE(Product("Shop_Keys3")->active()) << "the other products are sold";
}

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

TEST_F(MetaProductTest, AStoreProductWaitsForThePurchaseManager) {
    LoadCampaign();
    auto* product = Product<MetaIAPProduct>("Shop_Gems");
    EXPECT_FALSE(product->Registered());
    EXPECT_FALSE(product->active());
    product->Purchase();
    EXPECT_TRUE(store->journal->empty());

    StartPurchases();
    Step();
    EXPECT_TRUE(product->Registered());
    store->Ready();
    EXPECT_TRUE(product->active());
    product->Purchase();
    EXPECT_EQ(store->journal->front(), "initiate gems");
    EXPECT_EQ(Resource("Resource_Gems")->count(), 105);
}

TEST_F(MetaProductTest, AStoreProductWithoutACurrencyNeverRegisters) {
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
