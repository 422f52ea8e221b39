#pragma once
#include <string>

#include "framework/purchase_system/IStore.h"

namespace VL::PurchaseSystem {

// The one object of the game that sells a store product. It registers with
// PurchaseManager::AddHandler and must unregister with RemHandler before it goes away: the
// manager keeps only a pointer to it.
class IPurchaseHandler {
public:
    virtual ~IPurchaseHandler() = default;

    // The catalog id of the product this handler sells.
    virtual std::string ProductID() const = 0;
    // The store's product has become known (price texts, currency). Called once per
    // registration, as soon as both the registration and the store's product exist.
    virtual void InitProduct(const Product& product) = 0;
    // A purchase of the product completed: grant what was bought and save it. Return true only
    // once the grant is saved; the purchase is then confirmed to the store. Return false when
    // the save failed, leaving nothing of the grant in place: the purchase stays open with the
    // store and is delivered again at the next start.
    virtual bool HandlePurchase(const Product& product) = 0;
};

}  // namespace VL::PurchaseSystem
