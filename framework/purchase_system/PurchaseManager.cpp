/*
 * Routes purchases between the store and the handlers that sell the products, through one
 * `products` entry per catalog id. An entry is complete once it has both the store's product and a
 * handler; these may arrive in either order, and whichever comes second triggers Attach. A
 * delivered purchase passes the receipt check and then goes to its handler, or waits in the
 * entry's `purchased` flag until one registers.
 */
#include "framework/purchase_system/PurchaseManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "framework/purchase_system/LocalStore.h"
#include "framework/utils/ListExtensions.h"

namespace VL::PurchaseSystem {

void PurchaseManager::Purchase(IPurchaseHandler* handler) {
    if (!handler) return;
    PurchaseManager* manager = Instance();
    if (!manager->m_Controller) return;
    auto found = manager->products.find(handler->ProductID());
    // The entry exists from start-up, but its product stays null when the store supplied none for
    // the id.
    if (found == manager->products.end() || !found->second.product) return;
    manager->m_Controller->InitiatePurchase(*found->second.product);
}

void PurchaseManager::AddHandler(IPurchaseHandler* handler) {
    if (!handler) throw Utils::NullArgumentError("handler");
    PurchaseManager* manager = Instance();
    const std::string id = handler->ProductID();
    auto found = manager->products.find(id);
    if (found == manager->products.end()) {
        Engine::Log::Error(fmt::format(fmt::runtime(UnableToFindProductMessage), id));
        return;
    }
    // A handler registered earlier for the same product is replaced without being told.
    found->second.handler = handler;
    manager->Attach(found->second);
}

void PurchaseManager::RemHandler(IPurchaseHandler* handler) {
    // Checked before any access to the manager, because handlers may still unregister while the
    // game is quitting.
    if (!handler || !Instantiated()) return;
    PurchaseManager* manager = EarlyInstance();
    auto found = manager->products.find(handler->ProductID());
    // Only the handler is detached. The product and a held purchase stay in the entry for the next
    // handler.
    if (found == manager->products.end()) return;
    // Another handler may have taken the product since; it stays attached.
    if (found->second.handler == handler) found->second.handler = nullptr;
}

Engine::Routine PurchaseManager::OnInitialize() {
    if (!m_Store) m_Store = LocalStore::CreateDefault();
    ConfigurationBuilder builder;
    for (const ProductCatalogItem& item : m_Store->Catalog()) {
        // The entries must exist before Initialize is called: the store may answer before that
        // call returns, as LocalStore does, and OnInitialized only fills entries it finds.
        products.emplace(item.id, ProductData{});
        if (item.storeIDs.empty())
            builder.AddProduct(item.id, item.type);
        else
            builder.AddProduct(item.id, item.type, item.storeIDs);
    }
    m_Store->Initialize(*this, builder);
    return {};
}

void PurchaseManager::OnFinalize() {
    // The entries point to products the store owns, so they are dropped together with the
    // controller. m_Store itself is kept.
    products.clear();
    m_Controller = nullptr;
}

void PurchaseManager::OnInitialized(IStoreController& controller) {
    m_Controller = &controller;
    // In catalog order, so that handlers hear of their products in an order that never changes.
    for (const ProductCatalogItem& item : m_Store->Catalog()) {
        auto found = products.find(item.id);
        if (found == products.end()) continue;
        // May be null when the store has no such product; Attach then does nothing, and Purchase
        // ignores the handler.
        found->second.product = controller.WithID(item.id);
        Attach(found->second);
    }
}

void PurchaseManager::OnInitializeFailed(InitializationFailureReason reason) {
    Engine::Log::Error(fmt::format(fmt::runtime(InitializeFailedMessage), ReasonName(reason)));
}

void PurchaseManager::OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) {
    Engine::Log::Warning(
        fmt::format(fmt::runtime(PurchaseFailedMessage), product.definition.id, ReasonName(reason)));
}

PurchaseProcessingResult PurchaseManager::ProcessPurchase(const PurchaseEventArgs& e) {
    const Product& product = e.purchasedProduct;
    auto found = products.find(product.definition.id);
    // No entry can hold this purchase, so it is left open with the store.
    if (found == products.end()) return PurchaseProcessingResult::Pending;
    std::string reason;
    // Comes before the flag is set, so that a refused purchase is never held for a handler that
    // registers later.
    if (!m_Store->ValidateReceipt(product, reason)) {
        // Nothing is granted; the store keeps the purchase open.
        Engine::Log::Error(fmt::format(fmt::runtime(ReceiptRefusedMessage), product.definition.id, reason));
        return PurchaseProcessingResult::Pending;
    }
    ProductData& data = found->second;
    data.purchased = true;
    // The flag stays set here, and Attach delivers the purchase once the missing half of the entry
    // arrives.
    if (!data.handler || !data.product) return PurchaseProcessingResult::Pending;
    // Complete closes the purchase with the store, so no separate confirmation is sent.
    return Deliver(data, false) ? PurchaseProcessingResult::Complete : PurchaseProcessingResult::Pending;
}

// Called from both sides, AddHandler and OnInitialized; the call that finds the entry still
// incomplete returns without effect.
void PurchaseManager::Attach(ProductData& data) {
    if (!data.handler || !data.product) return;
    data.handler->InitProduct(*data.product);
    // The handler is tested again because InitProduct may have unregistered it.
    if (data.purchased && data.handler) Deliver(data, true);
}

bool PurchaseManager::Deliver(ProductData& data, bool confirm) {
    const Product& product = *data.product;
    // Cleared first: whatever the handler answers, this run delivers the purchase only once. An
    // unsaved one stays open with the store, which delivers it again at the next start.
    data.purchased = false;
    // The entry's handler is not used after this call, so a handler may unregister itself while it
    // takes the purchase.
    if (!data.handler->HandlePurchase(product)) return false;
    // The store finds the transaction through the id still set on `product` from its last
    // delivery.
    if (confirm && m_Controller) m_Controller->ConfirmPendingPurchase(product);
    return true;
}

}  // namespace VL::PurchaseSystem
