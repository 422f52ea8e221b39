#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "framework/purchase_system/IPurchaseHandler.h"
#include "framework/purchase_system/IStore.h"
#include "framework/utils/Singleton.h"

namespace VL::PurchaseSystem {

// The persistent manager of real-money purchases. At start it configures the store from the
// product catalog, keeping one entry per catalog product; each entry joins the store's product
// (once the store is ready) with the one handler that sells it. A completed purchase is handed
// to its handler and confirmed to the store only once the handler reports it granted and
// saved; a purchase that arrives before its handler is held and delivered, then confirmed, when
// the handler registers. Main thread only.
class PurchaseManager : public Utils::Singleton<PurchaseManager>, public IStoreListener {
public:
    static constexpr const char* UnableToFindProductMessage = "PurchaseManager unable to find product '{0}'";
    static constexpr const char* InitializeFailedMessage = "PurchaseManager failed to initialize. Reason: {0}";
    static constexpr const char* PurchaseFailedMessage = "PurchaseManager failed to purchase '{0}'. Reason: {1}";
    static constexpr const char* ReceiptRefusedMessage = "PurchaseManager refused the receipt of '{0}'. Reason: {1}";

    struct ProductData {
        // The store's product; none until the store is ready.
        const Product* product = nullptr;
        IPurchaseHandler* handler = nullptr;
        // A purchase arrived that no handler has taken yet.
        bool purchased = false;
    };

    // Starts the purchase of the handler's product. Nothing happens while the store is not
    // ready, for an id outside the catalog, or when the store supplied no product for it.
    static void Purchase(IPurchaseHandler* handler);
    // Registers `handler` for its product (throws NullArgumentError naming "handler" when it is
    // absent). An id outside the catalog logs an error and registers nothing. When the store's
    // product is known, InitProduct follows at once, then a held purchase is delivered.
    static void AddHandler(IPurchaseHandler* handler);
    // Detaches `handler` from its product when it is the one attached there; nothing for any
    // other handler, for an id outside the catalog, or when no manager exists (while quitting).
    static void RemHandler(IPurchaseHandler* handler);

    // The store to use; set before the manager starts. When none is set the manager starts over
    // a LocalStore with the shipped catalog and its file in the persistent data folder.
    void SetStore(std::shared_ptr<IStore> store) { m_Store = std::move(store); }
    const std::shared_ptr<IStore>& Store() const { return m_Store; }

    // The store controller; none until the store reports itself ready.
    IStoreController* Controller() const { return m_Controller; }
    const std::unordered_map<std::string, ProductData>& Products() const { return products; }

    void OnInitializeFailed(InitializationFailureReason reason) override;
    PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& e) override;
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override;
    void OnInitialized(IStoreController& controller) override;

protected:
    Engine::Routine OnInitialize() override;
    void OnFinalize() override;

private:
    // InitProduct, then the held purchase when there is one.
    void Attach(ProductData& data);
    // Hands a purchase to the entry's handler; confirms it when `confirm` and the handler
    // saved it. True when the handler saved it.
    bool Deliver(ProductData& data, bool confirm);

    IStoreController* m_Controller = nullptr;
    std::unordered_map<std::string, ProductData> products;
    std::shared_ptr<IStore> m_Store;
};

}  // namespace VL::PurchaseSystem
