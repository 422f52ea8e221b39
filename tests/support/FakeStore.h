#pragma once
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/purchase_system/IPurchaseHandler.h"
#include "framework/purchase_system/IStore.h"

namespace TestSupport {

// A scriptable store for purchase tests. It answers Initialize only when the test says so
// (Ready or FailInitialization), then delivers the purchases scripted as open at start. Every
// call that reaches the store, and every answer of the listener, is written to `journal`
// ("complete gems t1", "pending gems t2", "confirm gems t1", "initiate gems"), which handlers
// may share to show the order of events.
class FakeStore : public VL::PurchaseSystem::IStore, public VL::PurchaseSystem::IStoreController {
public:
    using Product = VL::PurchaseSystem::Product;
    using Result = VL::PurchaseSystem::PurchaseProcessingResult;

    explicit FakeStore(std::vector<std::string> ids = {}) {
        for (std::string& id : ids) catalog.push_back({std::move(id), VL::PurchaseSystem::ProductType::Consumable, {}});
    }

    // Script: the catalog; ids the store supplies no product for; purchases open at start
    // (product ids, delivered in order once Ready has answered); the failure the next purchase
    // ends with; a receipt refusal; whether a purchase is delivered inside InitiatePurchase.
    std::vector<VL::PurchaseSystem::ProductCatalogItem> catalog;
    std::set<std::string> withoutProduct;
    std::vector<std::string> openAtStart;
    std::optional<VL::PurchaseSystem::PurchaseFailureReason> nextFailure;
    std::optional<std::string> receiptRefusal;
    bool deliverAtOnce = true;

    // What happened.
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    std::vector<VL::PurchaseSystem::ConfigurationBuilder::Entry> configuration;
    std::vector<std::string> confirmed;
    // Transactions still open: delivered but neither answered Complete nor confirmed.
    std::vector<std::string> open;

    const std::vector<VL::PurchaseSystem::ProductCatalogItem>& Catalog() const override { return catalog; }

    void Initialize(VL::PurchaseSystem::IStoreListener& listener,
                    const VL::PurchaseSystem::ConfigurationBuilder& builder) override {
        m_listener = &listener;
        configuration = builder.Products();
    }

    // The store reports itself ready with a product for every configured id (except those in
    // withoutProduct), then delivers the purchases open at start.
    void Ready() {
        for (const auto& entry : configuration) {
            if (withoutProduct.count(entry.id)) continue;
            auto product = std::make_unique<Product>();
            product->definition = {entry.id, entry.type};
            product->metadata = {"$" + entry.id, "USD", {99, 2}};
            m_products.push_back(std::move(product));
        }
        m_listener->OnInitialized(*this);
        for (const std::string& id : openAtStart) Deliver(id);
    }

    void FailInitialization(VL::PurchaseSystem::InitializationFailureReason reason) {
        m_listener->OnInitializeFailed(reason);
    }

    // Delivers a new purchase of the product `id` now (the store's product when it has one, else a
    // stand-alone record) and returns the listener's answer.
    Result Deliver(const std::string& id) {
        Product* product = Find(id);
        if (!product) {
            m_strays.push_back(std::make_unique<Product>());
            product = m_strays.back().get();
            product->definition.id = id;
        }
        product->transactionID = "t" + std::to_string(++m_transactions);
        product->receipt = "receipt of " + product->transactionID;
        open.push_back(product->transactionID);
        const Result result = m_listener->ProcessPurchase({*product});
        journal->push_back(std::string(result == Result::Complete ? "complete " : "pending ") + id + " " +
                           product->transactionID);
        if (result == Result::Complete) Close(product->transactionID);
        return result;
    }

    // Delivers the purchase `transactionID` of the product `id` once more, as a store does with
    // a purchase it was never told of (the game stopped between its save and the confirmation).
    Result Redeliver(const std::string& id, const std::string& transactionID) {
        Product* product = Find(id);
        if (!product) return Result::Pending;
        product->transactionID = transactionID;
        product->receipt = "receipt of " + transactionID;
        if (std::find(open.begin(), open.end(), transactionID) == open.end()) open.push_back(transactionID);
        const Result result = m_listener->ProcessPurchase({*product});
        journal->push_back(std::string(result == Result::Complete ? "complete " : "pending ") + id + " " + transactionID);
        if (result == Result::Complete) Close(transactionID);
        return result;
    }

    bool ValidateReceipt(const Product& product, std::string& reason) const override {
        if (receiptRefusal) {
            reason = *receiptRefusal;
            return false;
        }
        return product.receipt == "receipt of " + product.transactionID;
    }

    const Product* WithID(std::string_view id) const override {
        for (const auto& product : m_products)
            if (product->definition.id == id) return product.get();
        return nullptr;
    }

    void InitiatePurchase(const Product& product) override {
        journal->push_back("initiate " + product.definition.id);
        if (nextFailure) {
            const auto reason = *nextFailure;
            nextFailure.reset();
            m_listener->OnPurchaseFailed(product, reason);
            return;
        }
        if (deliverAtOnce) Deliver(product.definition.id);
    }

    void ConfirmPendingPurchase(const Product& product) override {
        journal->push_back("confirm " + product.definition.id + " " + product.transactionID);
        confirmed.push_back(product.transactionID);
        Close(product.transactionID);
    }

private:
    Product* Find(std::string_view id) { return const_cast<Product*>(WithID(id)); }
    void Close(const std::string& transaction) { std::erase(open, transaction); }

    VL::PurchaseSystem::IStoreListener* m_listener = nullptr;
    std::vector<std::unique_ptr<Product>> m_products;
    std::vector<std::unique_ptr<Product>> m_strays;
    int m_transactions = 0;
};

// A handler that records its calls in a journal ("init gems $gems", "handle gems t1") and
// answers HandlePurchase with `saves`.
class FakePurchaseHandler : public VL::PurchaseSystem::IPurchaseHandler {
public:
    FakePurchaseHandler(std::string id, std::shared_ptr<std::vector<std::string>> journal)
        : m_id(std::move(id)), m_journal(std::move(journal)) {}

    bool saves = true;
    int granted = 0;

    std::string ProductID() const override { return m_id; }
    void InitProduct(const VL::PurchaseSystem::Product& product) override {
        m_journal->push_back("init " + m_id + " " + product.metadata.localizedPriceString);
    }
    bool HandlePurchase(const VL::PurchaseSystem::Product& product) override {
        m_journal->push_back("handle " + m_id + " " + product.transactionID);
        if (saves) ++granted;
        return saves;
    }

private:
    std::string m_id;
    std::shared_ptr<std::vector<std::string>> m_journal;
};

}  // namespace TestSupport
