/*
 * Runs the local store under the real purchase manager, and tests its catalog parser, its receipt
 * check and the exact decimal amounts on their own. A GameRun stands for one run from start to
 * quit, while the data folder belongs to the fixture and outlives it, so a later GameRun in the
 * same test finds the purchases an earlier one left open on disk. Handlers write "init" and
 * "handle" lines into a journal the fixture shares, and the tests compare it with the captured log
 * and the pending file. Files and folder paths must be in place before a GameRun is created,
 * because the store has already read them when its constructor returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../utils/ManagerTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"
#include "framework/purchase_system/LocalStore.h"
#include "framework/purchase_system/PurchaseManager.h"
#include "support/FakeStore.h"
#include "support/TempDir.h"

namespace {

using VL::PurchaseSystem::Decimal;
using VL::PurchaseSystem::LocalStore;
using VL::PurchaseSystem::PurchaseManager;
using Journal = std::vector<std::string>;

// Has to be an id of the shipped catalog priced at $0.99, because the expected journal lines and
// log texts below spell out both.
constexpr const char* Pack = "gems_pack_1";

// One run of the game: an engine of its own with the manager over the default local store,
// which reads the shipped catalog and keeps its file in the test's data folder.
struct GameRun {
    // Drops any singleton left by an earlier run before creating the manager. The guard lives
    // until the closing brace, so the manager pointer is already assigned when activation is
    // released.
    GameRun() {
        VL::Utils::Singleton<>::ResetForTests();
        Engine::DeferActivation defer;
        manager = Engine::GameObject::Create("PurchaseManager")->AddComponent<PurchaseManager>();
    }
    // Quits while the engine still exists, since the runtime member is destroyed only after this
    // body. The singleton is then reset so that the next GameRun starts without this manager.
    ~GameRun() {
        runtime.Quit();
        VL::Utils::Singleton<>::ResetForTests();
    }
    // The cast is unchecked and holds only because GameRun never calls SetStore, which leaves the
    // manager with its default local store.
    LocalStore& Store() const { return static_cast<LocalStore&>(*manager->Store()); }

    // As a member it is constructed before the constructor body runs, so the engine is there when
    // the manager's game object is created.
    Engine::Runtime runtime;
    PurchaseManager* manager = nullptr;
};

// Owns the folders and the journal, so they last for the whole test while GameRuns come and go
// inside it.
class LocalStoreTest : public TestSupport::ManagerTest {
protected:
    // The path is set here rather than in the test body so that the first GameRun already keeps
    // its pending file in the temporary folder.
    void SetUp() override {
        ManagerTest::SetUp();
        Engine::DataFolder::SetPersistentDataPath(data.Path());
    }
    // Both paths are set through static functions, so a value left here would carry over to the
    // next test in the process. The assets path is reset even for tests that never changed it.
    void TearDown() override {
        Engine::DataFolder::SetPersistentDataPath({});
        Engine::DataFolder::SetAssetsPath({});
        ManagerTest::TearDown();
    }

    std::filesystem::path PendingFile() const { return data.Path() / LocalStore::PendingFileName; }
    // The caller owns the handler, and the manager is given only a raw pointer. Handlers of
    // successive runs share one journal, so a test clears it when it wants to look at one run
    // alone.
    std::unique_ptr<TestSupport::FakePurchaseHandler> MakeHandler(const std::string& id = Pack) {
        return std::make_unique<TestSupport::FakePurchaseHandler>(id, journal);
    }
    // The assets folder is replaced by one whose catalog holds `content`.
    void UseCatalog(const std::string& content) {
        // The folders come first because the catalog file is written inside them. A failed
        // ASSERT_TRUE leaves only this helper, before the assets path is switched; the calling
        // test goes on.
        std::filesystem::create_directories(assets.Path() / "Resources" / "PurchaseSystem");
        ASSERT_TRUE(Engine::WriteFileAtomically(assets.Path() / "Resources" / "PurchaseSystem" / "ProductCatalog.json",
                                                content));
        Engine::DataFolder::SetAssetsPath(assets.Path());
    }

    TestSupport::TempDir data;
    // Starts out empty and takes effect only once a test passes it to SetAssetsPath; until then
    // the shipped catalog is read.
    TestSupport::TempDir assets;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

// With the local store a single Purchase call runs through to the end: the handler has been
// served, the receipt issued and the pending list emptied by the time it returns, so the test
// waits for nothing.
TEST_F(LocalStoreTest, APurchaseCompletesAtOnceWithTheCatalogPriceAndLeavesNothingOpen) {
    GameRun run;
    auto handler = MakeHandler();
    PurchaseManager::AddHandler(handler.get());
    PurchaseManager::Purchase(handler.get());

    EXPECT_EQ(*journal, (Journal{"init gems_pack_1 $0.99", "handle gems_pack_1 local.1"}));
    const VL::PurchaseSystem::Product* product = run.Store().WithID(Pack);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->metadata.isoCurrencyCode, "USD");
    // A Decimal is a whole number and a count of fractional digits: 99 with 2 digits is 0.99.
    EXPECT_EQ(product->metadata.localizedPrice, (Decimal{99, 2}));
    // Compared as text, so the order of the keys matters here, and its TransactionID must be the
    // one the handler was given.
    EXPECT_EQ(product->receipt, R"({"Payload":"","Store":"LocalStore","TransactionID":"local.1"})");
    EXPECT_TRUE(run.Store().Pending().empty());
    // Both sides are parsed, so spacing and key order do not matter. The counter stands at 2
    // although nothing is pending: local.1 is used up and must not be issued again by a later run.
    EXPECT_EQ(nlohmann::json::parse(*Engine::ReadFile(PendingFile(), 4096)),
              nlohmann::json::parse(R"({"nextTransaction": 2, "pending": []})"));
    EXPECT_TRUE(log.Errors().empty());
}

// Three runs share one data folder. The first leaves local.1 open because the handler reports a
// failed save, the second delivers and settles it, and the third shows that it does not come back.
TEST_F(LocalStoreTest, AnUnsavedPurchaseIsDeliveredAgainExactlyOnceAtTheNextStartAndThenConfirmed) {
    {
        GameRun run;
        auto handler = MakeHandler();
        handler->saves = false;
        PurchaseManager::AddHandler(handler.get());
        PurchaseManager::Purchase(handler.get());
        // Stops the test here if nothing is pending, because the next line reads element 0.
        ASSERT_EQ(run.Store().Pending().size(), 1u);
        EXPECT_EQ(run.Store().Pending()[0].transactionID, "local.1");
        // The open purchase blocks another of the same product until it is settled.
        PurchaseManager::Purchase(handler.get());
        EXPECT_EQ(log.Warnings(),
                  (Journal{"PurchaseManager failed to purchase 'gems_pack_1'. Reason: ExistingPurchasePending"}));
        // The handler is declared after the run and is therefore destroyed before it. Detaching it
        // first leaves the manager without a pointer to it while the run shuts down.
        PurchaseManager::RemHandler(handler.get());
    }
    // One "handle" line for two Purchase calls: the refused second call never reached the handler.
    EXPECT_EQ(*journal, (Journal{"init gems_pack_1 $0.99", "handle gems_pack_1 local.1"}));
    journal->clear();
    {
        GameRun run;
        auto handler = MakeHandler();
        PurchaseManager::AddHandler(handler.get());
        // No Purchase is called in this run. Registering the handler is enough to deliver the
        // stored purchase, still under its old id local.1.
        EXPECT_EQ(*journal, (Journal{"init gems_pack_1 $0.99", "handle gems_pack_1 local.1"}));
        EXPECT_EQ(handler->granted, 1);
        // This handler saves, so the purchase is now confirmed and leaves the pending list; the
        // third run depends on that.
        EXPECT_TRUE(run.Store().Pending().empty());
        PurchaseManager::RemHandler(handler.get());
    }
    journal->clear();
    {
        GameRun run;
        auto handler = MakeHandler();
        PurchaseManager::AddHandler(handler.get());
        PurchaseManager::Purchase(handler.get());
        // A single "handle" line, from the new purchase. Its id is local.2 because the transaction
        // counter continues from the file instead of starting again at 1.
        EXPECT_EQ(*journal, (Journal{"init gems_pack_1 $0.99", "handle gems_pack_1 local.2"}));
        PurchaseManager::RemHandler(handler.get());
    }
    // The log is not cleared between the runs, so this covers all three.
    EXPECT_TRUE(log.Errors().empty());
}

// A purchase that could not be written down might be lost in a crash, so the store must refuse it
// before the handler grants anything. The test makes the write fail and expects no grant, one
// error from the store and one warning from the manager.
TEST_F(LocalStoreTest, APurchaseThatCannotBeRecordedDoesNotHappen) {
    std::string error;
    std::optional<std::vector<LocalStore::CatalogEntry>> catalog = LocalStore::ParseCatalog(
        nlohmann::json::parse(R"({"products":[{"id":"gems_pack_1","priceText":"$0.99","currencyCode":"USD","price":"0.99"}]})"),
        error);
    ASSERT_TRUE(catalog) << error;
    PurchaseManager* manager = nullptr;
    {
        // GameRun is no use here because its guard ends inside its constructor. This block keeps
        // activation deferred until SetStore has replaced the default store.
        Engine::DeferActivation defer;
        manager = Engine::GameObject::Create("PurchaseManager")->AddComponent<PurchaseManager>();
        // The folder "absent" is never created, so the pending file has no directory to be written
        // into.
        manager->SetStore(std::make_shared<LocalStore>(catalog, data.Path() / "absent" / LocalStore::PendingFileName));
    }
    auto handler = MakeHandler();
    PurchaseManager::AddHandler(handler.get());
    PurchaseManager::Purchase(handler.get());

    EXPECT_EQ(handler->granted, 0);
    ASSERT_EQ(log.Errors().size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix check; whatever
    // follows the colon is left open and is printed if the check fails.
    EXPECT_EQ(log.Errors()[0].rfind("LocalStore could not record the purchase of 'gems_pack_1': ", 0), 0u) << log.Errors()[0];
    EXPECT_EQ(log.Warnings(), (Journal{"PurchaseManager failed to purchase 'gems_pack_1'. Reason: Unknown"}));
    PurchaseManager::RemHandler(handler.get());
}

// The content is the pending file as found on disk; the reason is the text expected in parentheses
// in the store's error.
struct DamagedPendingCase {
    const char* content;
    const char* reason;
};

// Adds only WithParamInterface, because LocalStoreTest already derives from ::testing::Test and
// TestWithParam would bring in a second copy of that base.
class DamagedPendingFileTest : public LocalStoreTest, public ::testing::WithParamInterface<DamagedPendingCase> {};

// The damaged file is written before the GameRun, and the error is expected before any purchase,
// so the store must read the file on starting. The copy must hold the same bytes, so no record of
// an open purchase is lost, and a new purchase must still complete.
TEST_P(DamagedPendingFileTest, IsSetAsideWithAClearErrorAndPurchasesGoOn) {
    ASSERT_TRUE(Engine::WriteFileAtomically(PendingFile(), GetParam().content));
    GameRun run;
    EXPECT_EQ(log.Errors(), (Journal{"LocalStore: the open purchases in '" + PendingFile().string() + "' cannot be read (" +
                                     GetParam().reason + "); they are kept as 'LocalStorePending.json.bad'."}));
    EXPECT_EQ(Engine::ReadFile(data.Path() / LocalStore::DamagedCopyName, 4096), std::string(GetParam().content));

    auto handler = MakeHandler();
    PurchaseManager::AddHandler(handler.get());
    PurchaseManager::Purchase(handler.get());
    EXPECT_EQ(handler->granted, 1);
    EXPECT_TRUE(run.Store().Pending().empty());
    PurchaseManager::RemHandler(handler.get());
}

// The first content is cut off in the middle of the JSON. The next three parse but have the wrong
// shape: a bare array, no counter, a negative counter. The last is a proper list whose entry lacks
// a transaction id, which gives the other reason.
INSTANTIATE_TEST_SUITE_P(
    LocalStore, DamagedPendingFileTest,
    ::testing::Values(DamagedPendingCase{"{\"nextTransaction\": 3, \"pend", "it is not a list of open purchases"},
                      DamagedPendingCase{"[]", "it is not a list of open purchases"},
                      DamagedPendingCase{"{\"pending\": []}", "it is not a list of open purchases"},
                      DamagedPendingCase{"{\"nextTransaction\": -4, \"pending\": []}",
                                         "it is not a list of open purchases"},
                      DamagedPendingCase{"{\"nextTransaction\": 3, \"pending\": [{\"productID\": \"gems_pack_1\"}]}",
                                         "an open purchase lacks its transaction or product id"}));

// The first product sets every field, and the second leaves out "type" and "storeIDs" to show that
// the type falls back to Consumable.
TEST(LocalStoreCatalog, ReadsEveryFieldOfAProduct) {
    std::string error;
    auto catalog = LocalStore::ParseCatalog(nlohmann::json::parse(R"({"products": [
        {"id": "vip", "type": "NonConsumable", "priceText": "4,99 €", "currencyCode": "EUR", "price": "4.99",
         "storeIDs": {"GooglePlay": "vip.android"}},
        {"id": "gems", "priceText": "$10", "currencyCode": "USD", "price": "10"}]})"),
                                            error);
    ASSERT_TRUE(catalog) << error;
    ASSERT_EQ(catalog->size(), 2u);
    const LocalStore::CatalogEntry& vip = (*catalog)[0];
    EXPECT_EQ(vip.item.id, "vip");
    EXPECT_EQ(vip.item.type, VL::PurchaseSystem::ProductType::NonConsumable);
    EXPECT_EQ(vip.item.storeIDs, (std::map<std::string, std::string>{{"GooglePlay", "vip.android"}}));
    EXPECT_EQ(vip.metadata.localizedPriceString, "4,99 €");
    EXPECT_EQ(vip.metadata.isoCurrencyCode, "EUR");
    // The amount comes from "price", not from the display text, whose comma is kept as written:
    // "4.99" becomes 499 with 2 digits.
    EXPECT_EQ(vip.metadata.localizedPrice, (Decimal{499, 2}));
    EXPECT_EQ((*catalog)[1].item.type, VL::PurchaseSystem::ProductType::Consumable);
    EXPECT_EQ((*catalog)[1].metadata.localizedPrice, (Decimal{10, 0}));
}

// Each case damages one thing, and the error must name the product by its zero-based position
// together with the field. The repeated id is reported for product 1, the second one, not for the
// first.
TEST(LocalStoreCatalog, NamesTheDamagedProductAndField) {
    // Left without a price and without braces, so that a case can append its own price and the
    // field it damages.
    const std::string good = R"("id": "gems", "priceText": "$1", "currencyCode": "USD")";
    const std::pair<std::string, std::string> cases[] = {
        {R"([])", "it needs a \"products\" list"},
        {R"({"products": {}})", "it needs a \"products\" list"},
        {R"({"products": [7]})", "product 0 is not an object"},
        {R"({"products": [{"priceText": "$1", "currencyCode": "USD", "price": "1"}]})", "product 0 needs an \"id\" text"},
        {R"({"products": [{"id": "", "priceText": "$1", "currencyCode": "USD", "price": "1"}]})",
         "product 0 needs an \"id\" text"},
        {"{\"products\": [{" + good + R"(, "price": "1", "type": "Gift"}]})",
         "product 0 has a \"type\" other than \"Consumable\", \"NonConsumable\" or \"Subscription\""},
        {R"({"products": [{"id": "gems", "currencyCode": "USD", "price": "1"}]})", "product 0 needs a \"priceText\" text"},
        {R"({"products": [{"id": "gems", "priceText": "$1", "currencyCode": "usd", "price": "1"}]})",
         "product 0 needs a \"currencyCode\" of three capital letters"},
        {"{\"products\": [{" + good + R"(, "price": 0.99}]})",
         "product 0 needs a \"price\" written as a decimal text such as \"0.99\""},
        {"{\"products\": [{" + good + R"(, "price": "-1"}]})",
         "product 0 needs a \"price\" written as a decimal text such as \"0.99\""},
        {"{\"products\": [{" + good + R"(, "price": "1", "storeIDs": ["x"]}]})",
         "product 0 has \"storeIDs\" that are not an object"},
        {"{\"products\": [{" + good + R"(, "price": "1", "storeIDs": {"GooglePlay": 5}}]})",
         "product 0 has a \"storeIDs\" entry that is not a store name with an id text"},
        {"{\"products\": [{" + good + R"(, "price": "1"}, {)" + good + R"(, "price": "2"}]})",
         "product 1 repeats the id 'gems'"},
    };
    for (const auto& [content, expected] : cases) {
        std::string error;
        EXPECT_FALSE(LocalStore::ParseCatalog(nlohmann::json::parse(content), error)) << content;
        EXPECT_EQ(error, expected) << content;
    }
    nlohmann::json many = {{"products", nlohmann::json::array()}};
    // Runs to the limit inclusive and so builds one product too many: ids 0 to 256 make 257
    // products against a limit of 256.
    for (size_t i = 0; i <= LocalStore::MaxCatalogProducts; ++i) {
        nlohmann::json product = {{"priceText", "$1"}, {"currencyCode", "USD"}, {"price", "1"}};
        // The ids differ so that the size limit, not the check for repeated ids, is what refuses
        // the list.
        product["id"] = std::to_string(i);
        many["products"].push_back(std::move(product));
    }
    std::string error;
    EXPECT_FALSE(LocalStore::ParseCatalog(many, error));
    EXPECT_EQ(error, "it lists 257 products, more than 256");
}

TEST_F(LocalStoreTest, TheShippedCatalogSellsTheGemPacks) {
    GameRun run;
    std::vector<std::string> ids;
    for (const auto& item : run.Store().Catalog()) ids.push_back(item.id);
    EXPECT_EQ(ids, (Journal{"gems_pack_1", "gems_pack_2", "gems_pack_3", "gems_pack_4", "gems_pack_5"}));
    // The controller is already the store itself when the constructor returns, so the start has
    // succeeded without a further step.
    EXPECT_EQ(run.manager->Controller(), &run.Store());
    EXPECT_TRUE(log.Errors().empty());
}

// Each case starts a fresh run over a bad catalog. The controller must stay null, and a purchase
// must grant nothing and end in the same two manager errors, whatever the store or loader logged
// before them.
TEST_F(LocalStoreTest, AMissingOrDamagedCatalogIsAClearErrorAndTheStoreDoesNotStart) {
    // Pairs the catalog content with the store's exact error. Null content means no catalog file;
    // a null error means that messages before the manager's two are not compared.
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "LocalStore: the product catalog 'PurchaseSystem/ProductCatalog' is missing."},
        {R"({"products": [{"id": "gems", "priceText": "$1", "currencyCode": "USD"}]})",
         "LocalStore: the product catalog 'PurchaseSystem/ProductCatalog' is damaged: product 0 needs a \"price\" "
         "written as a decimal text such as \"0.99\"."},
        {R"({"products": []})", nullptr},
        {R"({"products": [)", nullptr},
    };
    for (const auto& [content, catalogError] : cases) {
        // The missing-file case has to come first: it needs the assets folder still empty, and
        // UseCatalog leaves its file there for the cases that follow.
        if (content)
            UseCatalog(content);
        else
            Engine::DataFolder::SetAssetsPath(assets.Path());
        // Drops the errors of the previous case, since the whole list is compared below.
        log.Clear();
        {
            GameRun run;
            auto handler = MakeHandler("gems");
            PurchaseManager::AddHandler(handler.get());
            PurchaseManager::Purchase(handler.get());
            EXPECT_EQ(run.manager->Controller(), nullptr);
            EXPECT_EQ(handler->granted, 0);
        }
        // An unreadable asset is reported by the resource loader first; without a catalog the
        // handler's product is unknown.
        Journal errors = log.Errors();
        // Guards the step back by two from the end on the next line.
        ASSERT_GE(errors.size(), 2u);
        if (!catalogError) errors.erase(errors.begin(), errors.end() - 2);
        Journal expected{"PurchaseManager failed to initialize. Reason: NoProductsAvailable",
                         "PurchaseManager unable to find product 'gems'"};
        // With a known store error the list must be exactly three long, with that error first.
        if (catalogError) expected.insert(expected.begin(), catalogError);
        EXPECT_EQ(errors, expected) << (content ? content : "no catalog");
    }
}

// Pins the limits: six fractional digits are accepted and seven refused, twelve digits before the
// point are accepted and thirteen refused. Signs, exponents, spaces and a point without digits on
// both sides are refused too, and a refusal is nullopt, not zero.
TEST(DecimalTest, ParsesAndWritesExactAmounts) {
    const std::pair<const char*, std::optional<Decimal>> cases[] = {
        {"0.99", Decimal{99, 2}},       {"12", Decimal{12, 0}},          {"0.000001", Decimal{1, 6}},
        {"999999999999.5", Decimal{9999999999995, 1}}, {"1.0000001", std::nullopt}, {"1234567890123", std::nullopt},
        {"", std::nullopt},             {".5", std::nullopt},            {"5.", std::nullopt},
        {"-1", std::nullopt},           {"1e3", std::nullopt},           {" 1", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Decimal::Parse(text), expected) << text;
    EXPECT_EQ((Decimal{99, 2}).ToString(), "0.99");
    EXPECT_EQ((Decimal{1999, 2}).ToString(), "19.99");
    EXPECT_EQ((Decimal{12, 0}).ToString(), "12");
    // The digits are padded with zeros up to the scale: 1 with 6 digits is written 0.000001.
    EXPECT_EQ((Decimal{1, 6}).ToString(), "0.000001");
    EXPECT_DOUBLE_EQ((Decimal{499, 2}).ToDouble(), 4.99);
}

}  // namespace

namespace {

// The product carries transaction local.1, and a receipt must name both this store and that
// transaction. The last receipt matches on both but is still refused, because this store has no
// open purchase. A Store that is a number must give the same refusal as a wrong name, not an
// exception.
TEST(LocalStoreReceipt, RefusesAReceiptItDidNotIssueOrForAPurchaseThatIsNotOpen) {
    TestSupport::TempDir folder;
    LocalStore store(std::vector<LocalStore::CatalogEntry>{}, folder.Path() / LocalStore::PendingFileName);
    VL::PurchaseSystem::Product product;
    product.definition.id = Pack;
    product.transactionID = "local.1";
    const std::pair<const char*, const char*> cases[] = {
        {"", "the receipt was not issued by this store"},
        {R"({"Store": 5, "TransactionID": "local.1"})", "the receipt was not issued by this store"},
        {R"({"Store": "OtherStore", "TransactionID": "local.1"})", "the receipt was not issued by this store"},
        {R"({"Store": "LocalStore", "TransactionID": "local.2"})", "the receipt was not issued by this store"},
        {R"({"Store": "LocalStore", "TransactionID": "local.1"})", "the purchase is not open"},
    };
    for (const auto& [receipt, expected] : cases) {
        product.receipt = receipt;
        std::string reason;
        EXPECT_FALSE(store.ValidateReceipt(product, reason)) << receipt;
        EXPECT_EQ(reason, expected) << receipt;
    }
}

}  // namespace
