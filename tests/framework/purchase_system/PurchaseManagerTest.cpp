/*
 * Tests the purchase manager's bookkeeping against a fake store whose answers the test triggers
 * itself: Ready or FailInitialization ends the start, and Deliver hands over a purchase. The
 * store's catalog is set up before Start, which passes it on as the configuration. For each
 * product the manager holds the store's product, the current handler and a flag for a purchase
 * still waiting for one. One journal collects the lines of the store and the handlers, so the
 * order between them can be compared, and purchases are numbered t1, t2 as they arise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PurchaseTestSupport.h"
#include "framework/utils/ListExtensions.h"

namespace PurchaseTestSupport {
namespace {

using VL::PurchaseSystem::InitializationFailureReason;
using VL::PurchaseSystem::ProductType;
using VL::PurchaseSystem::PurchaseFailureReason;
using Result = VL::PurchaseSystem::PurchaseProcessingResult;

// Initialized already holds after Start, while the controller and the product pointers stay null
// until Ready. Code that needs a product must therefore check the pointer rather than Initialized.
TEST_F(PurchaseTest, StartConfiguresTheStoreFromTheCatalogAndCountsAsInitialisedBeforeTheStoreAnswers) {
    store->catalog = {{"gems", ProductType::Consumable, {}},
                      {"vip", ProductType::NonConsumable, {{"GooglePlay", "vip.android"}, {"AppleAppStore", "vip.ios"}}}};
    Start();

    EXPECT_TRUE(PurchaseManager::Initialized());
    EXPECT_EQ(manager->Controller(), nullptr);
    ASSERT_EQ(store->configuration.size(), 2u);
    EXPECT_EQ(store->configuration[0].id, "gems");
    EXPECT_EQ(store->configuration[0].type, ProductType::Consumable);
    EXPECT_TRUE(store->configuration[0].storeIDs.empty());
    EXPECT_EQ(store->configuration[1].id, "vip");
    EXPECT_EQ(store->configuration[1].type, ProductType::NonConsumable);
    // Both sides are maps sorted by key, so it does not matter that the catalog above names
    // GooglePlay first.
    EXPECT_EQ(store->configuration[1].storeIDs,
              (std::map<std::string, std::string>{{"AppleAppStore", "vip.ios"}, {"GooglePlay", "vip.android"}}));
    ASSERT_EQ(manager->Products().size(), 2u);
    EXPECT_EQ(manager->Products().at("vip").product, nullptr);

    store->Ready();
    EXPECT_EQ(manager->Controller(), store.get());
    // The entry points at the store's own product object, not at a copy.
    EXPECT_EQ(manager->Products().at("vip").product, store->WithID("vip"));
}

// What a test does, in order, with the one "gems" handler.
enum class Act { AddHandler, RemHandler, Ready, Buy, Deliver };

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique. The products in openAtStart have a purchase open with the store before the
// run begins.
struct OrderCase {
    const char* name;
    std::vector<std::string> openAtStart;
    std::vector<Act> steps;
    Journal expected;
};

// Takes the parameter through WithParamInterface because the PurchaseTest fixture already supplies
// the test base class.
class ReadinessOrderTest : public PurchaseTest, public ::testing::WithParamInterface<OrderCase> {};

// Plays the steps of one case with a single handler and compares the whole journal, so an extra,
// missing or misplaced call fails it. Whatever the order, nothing may stay open with the store and
// no purchase may still be waiting for a handler.
TEST_P(ReadinessOrderTest, EveryPurchaseReachesTheHandlerOnceAndIsClosedOnlyAfterIt) {
    const OrderCase& test = GetParam();
    // Set before Start so that the purchase is already open when the store reports ready.
    store->openAtStart = test.openAtStart;
    Start();
    auto handler = MakeHandler("gems");
    for (Act step : test.steps) {
        switch (step) {
            case Act::AddHandler: PurchaseManager::AddHandler(handler.get()); break;
            case Act::RemHandler: PurchaseManager::RemHandler(handler.get()); break;
            case Act::Ready: store->Ready(); break;
            case Act::Buy: PurchaseManager::Purchase(handler.get()); break;
            case Act::Deliver: store->Deliver("gems"); break;
        }
    }
    EXPECT_EQ(journal(), test.expected);
    EXPECT_TRUE(store->open.empty());
    EXPECT_FALSE(manager->Products().at("gems").purchased);
    EXPECT_TRUE(log.Errors().empty());
}

// The journal shows two ways to close a purchase. If the handler is there on arrival, the store is
// answered at once: "handle", then "complete". If not, the answer is "pending", and registering a
// handler later gives "handle", then "confirm". In HandlerBeforeReady the first Buy comes too
// early and leaves no line, so the one after Ready gets t1. In
// OpenAtStartHeldUntilTheHandlerRegisters the second registration brings only another "init",
// because t1 is already settled.
INSTANTIATE_TEST_SUITE_P(
    PurchaseManager, ReadinessOrderTest,
    ::testing::Values(
        OrderCase{"HandlerBeforeReady",
                  {},
                  {Act::AddHandler, Act::Buy, Act::Ready, Act::Buy},
                  {"init gems $gems", "initiate gems", "handle gems t1", "complete gems t1"}},
        OrderCase{"HandlerAfterReady",
                  {},
                  {Act::Ready, Act::AddHandler, Act::Buy},
                  {"init gems $gems", "initiate gems", "handle gems t1", "complete gems t1"}},
        OrderCase{"OpenAtStartHeldUntilTheHandlerRegisters",
                  {"gems"},
                  {Act::Ready, Act::AddHandler, Act::RemHandler, Act::AddHandler},
                  {"pending gems t1", "init gems $gems", "handle gems t1", "confirm gems t1", "init gems $gems"}},
        OrderCase{"OpenAtStartWithTheHandlerAlreadyRegistered",
                  {"gems"},
                  {Act::AddHandler, Act::Ready},
                  {"init gems $gems", "handle gems t1", "complete gems t1"}},
        OrderCase{"ArrivesWhileTheHandlerIsAway",
                  {},
                  {Act::Ready, Act::AddHandler, Act::RemHandler, Act::Deliver, Act::AddHandler},
                  {"init gems $gems", "pending gems t1", "init gems $gems", "handle gems t1", "confirm gems t1"}},
        OrderCase{"HeldThenFresh",
                  {},
                  {Act::Ready, Act::Deliver, Act::AddHandler, Act::Deliver},
                  {"pending gems t1", "init gems $gems", "handle gems t1", "confirm gems t1", "handle gems t2",
                   "complete gems t2"}}),
    [](const ::testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.name); });

// Covers a failed save on both ways of closing: t1 is held before the handler registers and must
// not be confirmed, and t2 arrives with the handler present and must not be completed. Both stay
// open with the store.
TEST_F(PurchaseTest, APurchaseWhoseSaveFailedStaysOpenAndIsNotDeliveredAgainInTheSameRun) {
    store->openAtStart = {"gems"};
    Start();
    auto handler = MakeHandler("gems");
    // The handler still receives the purchase but reports that its result was not saved.
    handler->saves = false;

    store->Ready();
    PurchaseManager::AddHandler(handler.get());
    EXPECT_EQ(journal(), (Journal{"pending gems t1", "init gems $gems", "handle gems t1"}));
    EXPECT_TRUE(store->confirmed.empty());

    // A fresh purchase whose save fails is answered Pending, not Complete.
    EXPECT_EQ(store->Deliver("gems"), Result::Pending);
    EXPECT_EQ(store->open, (std::vector<std::string>{"t1", "t2"}));

    // Registering again initialises the product again but delivers nothing twice.
    store->journal->clear();
    PurchaseManager::RemHandler(handler.get());
    PurchaseManager::AddHandler(handler.get());
    EXPECT_EQ(journal(), (Journal{"init gems $gems"}));
    // The flag marks a purchase waiting for a handler, not one still open with the store. It is
    // false here although t1 and t2 are open, which is why registering again delivers nothing.
    EXPECT_FALSE(manager->Products().at("gems").purchased);
    EXPECT_TRUE(store->confirmed.empty());
}

// The second AddHandler replaces the first handler for the same product. A late RemHandler from
// the replaced one must then change nothing, or purchases would lose the handler that is in use.
TEST_F(PurchaseTest, RemHandlerDetachesOnlyTheHandlerItIsGiven) {
    Start();
    store->Ready();
    auto first = MakeHandler("gems");
    auto second = MakeHandler("gems");
    PurchaseManager::AddHandler(first.get());
    PurchaseManager::AddHandler(second.get());

    PurchaseManager::RemHandler(first.get());
    EXPECT_EQ(manager->Products().at("gems").handler, second.get());
    EXPECT_EQ(store->Deliver("gems"), Result::Complete);
    EXPECT_EQ(first->granted, 0);
    EXPECT_EQ(second->granted, 1);

    PurchaseManager::RemHandler(second.get());
    EXPECT_EQ(manager->Products().at("gems").handler, nullptr);
    // With no handler left the purchase is answered Pending and the flag is set, so it waits for
    // the next registration.
    EXPECT_EQ(store->Deliver("gems"), Result::Pending);
    EXPECT_TRUE(manager->Products().at("gems").purchased);
}

// Purchase ignores four situations without a journal line or a warning: a store not yet ready, a
// product the store does not offer, an id outside the catalog and a null handler.
TEST_F(PurchaseTest, PurchaseStartsNothingBeforeTheStoreIsReadyOrForAProductTheStoreLacks) {
    store->catalog.push_back({"boost", ProductType::Consumable, {}});
    // The product is in the catalog, and so known to the manager, but the fake store does not
    // offer it.
    store->withoutProduct = {"boost"};
    Start();
    auto gems = MakeHandler("gems");
    auto boost = MakeHandler("boost");
    auto unknown = MakeHandler("unknown");
    PurchaseManager::AddHandler(gems.get());
    PurchaseManager::Purchase(gems.get());
    EXPECT_TRUE(journal().empty());

    store->Ready();
    // Removes the "init" line that Ready wrote for the gems handler, so the empty journal below
    // speaks for the later calls alone.
    store->journal->clear();
    PurchaseManager::AddHandler(boost.get());
    PurchaseManager::Purchase(boost.get());
    PurchaseManager::Purchase(unknown.get());
    PurchaseManager::Purchase(nullptr);
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(log.Warnings().empty());
}

// A null handler is an error of the caller and throws, while an id outside the catalog is only
// logged.
TEST_F(PurchaseTest, AddHandlerRefusesAMissingHandlerAndAnIdOutsideTheCatalog) {
    Start();
    store->Ready();
    // A try block is used instead of EXPECT_THROW so that the parameter name in the exception can
    // be checked; FAIL covers the case where nothing is thrown.
    try {
        PurchaseManager::AddHandler(nullptr);
        FAIL() << "a missing handler must be refused";
    } catch (const VL::Utils::NullArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "handler");
    }
    auto stray = MakeHandler("unknown_pack");
    PurchaseManager::AddHandler(stray.get());
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"PurchaseManager unable to find product 'unknown_pack'"}));
    EXPECT_TRUE(journal().empty());
    // Removing a handler that was never accepted must also be possible.
    PurchaseManager::RemHandler(stray.get());
}

// The handler registers before the failure and must never be initialised, hence the empty journal.
// The later Purchase adds no second error.
TEST_F(PurchaseTest, AFailedStoreStartIsLoggedAndLeavesHandlersWithoutProducts) {
    Start();
    auto handler = MakeHandler("gems");
    PurchaseManager::AddHandler(handler.get());
    store->FailInitialization(InitializationFailureReason::PurchasingUnavailable);
    PurchaseManager::Purchase(handler.get());

    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"PurchaseManager failed to initialize. Reason: PurchasingUnavailable"}));
    EXPECT_EQ(manager->Controller(), nullptr);
    EXPECT_TRUE(journal().empty());
}

TEST_F(PurchaseTest, AFailedPurchaseIsLoggedWithItsReasonAndGrantsNothing) {
    Start();
    store->Ready();
    auto handler = MakeHandler("gems");
    PurchaseManager::AddHandler(handler.get());
    const std::pair<PurchaseFailureReason, const char*> reasons[] = {
        {PurchaseFailureReason::UserCancelled, "UserCancelled"},
        {PurchaseFailureReason::PaymentDeclined, "PaymentDeclined"},
        {PurchaseFailureReason::ExistingPurchasePending, "ExistingPurchasePending"},
    };
    std::vector<std::string> expected;
    for (const auto& [reason, name] : reasons) {
        // Set again before each purchase, so every round fails for its own reason. The log is not
        // cleared, and after three rounds it must hold three warnings in this order.
        store->nextFailure = reason;
        PurchaseManager::Purchase(handler.get());
        expected.push_back(std::string("PurchaseManager failed to purchase 'gems'. Reason: ") + name);
    }
    EXPECT_EQ(log.Warnings(), expected);
    EXPECT_EQ(handler->granted, 0);
    EXPECT_TRUE(log.Errors().empty());
}

// The receipt is checked before the handler is called, so a refusal means no grant. The purchase
// is not held for a later handler either: the flag stays false, and only the store keeps t1 open.
TEST_F(PurchaseTest, ARefusedReceiptGrantsNothingAndLeavesThePurchaseOpen) {
    Start();
    store->Ready();
    auto handler = MakeHandler("gems");
    PurchaseManager::AddHandler(handler.get());
    store->receiptRefusal = "signature does not match";

    EXPECT_EQ(store->Deliver("gems"), Result::Pending);
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"PurchaseManager refused the receipt of 'gems'. Reason: signature does not match"}));
    EXPECT_EQ(handler->granted, 0);
    EXPECT_FALSE(manager->Products().at("gems").purchased);
    EXPECT_EQ(store->open, (std::vector<std::string>{"t1"}));
}

// The manager has no entry for this id, so it answers Pending and logs nothing; completing it
// would close a purchase that nobody was given.
TEST_F(PurchaseTest, APurchaseOfAProductOutsideTheCatalogStaysOpenWithTheStore) {
    Start();
    store->Ready();
    EXPECT_EQ(store->Deliver("unknown_pack"), Result::Pending);
    EXPECT_EQ(store->open, (std::vector<std::string>{"t1"}));
    EXPECT_TRUE(log.Errors().empty());
}

// Handlers may be removed before the manager exists or after it is gone, for example during
// shutdown. RemHandler must then do nothing, not bring the singleton to life.
TEST_F(PurchaseTest, RemHandlerCreatesNoManagerBeforeStartOrAfterQuit) {
    auto handler = MakeHandler("gems");
    PurchaseManager::RemHandler(handler.get());
    EXPECT_FALSE(PurchaseManager::Instantiated());

    Start();
    store->Ready();
    PurchaseManager::AddHandler(handler.get());
    runtime.Quit();
    EXPECT_FALSE(PurchaseManager::Instantiated());
    PurchaseManager::RemHandler(handler.get());
    EXPECT_FALSE(PurchaseManager::Instantiated());
}

}  // namespace
}  // namespace PurchaseTestSupport
