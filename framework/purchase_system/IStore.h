#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VL::PurchaseSystem {

// An exact decimal amount of money, as the store gives it: `units` / 10^`scale` ("4.99" is
// 499 at scale 2). Kept exact so that no price is rounded on its way to analytics.
struct Decimal {
    static constexpr int32_t MaxScale = 6;
    static constexpr int32_t MaxIntegerDigits = 12;

    int64_t units = 0;
    int32_t scale = 0;

    // Digits, optionally a point and more digits ("0.99", "12"): at most MaxIntegerDigits
    // before the point and MaxScale after it; no sign, no exponent, no spaces. None otherwise.
    static std::optional<Decimal> Parse(std::string_view text);
    // The amount with exactly `scale` decimals ("4.99", "12").
    std::string ToString() const;
    double ToDouble() const;

    bool operator==(const Decimal&) const = default;
};

// The store's description of a product, in the player's currency.
struct ProductMetadata {
    // The price as the store writes it for display ("$0.99"), shown as it stands.
    std::string localizedPriceString;
    // ISO 4217 code of the price's currency ("USD").
    std::string isoCurrencyCode;
    Decimal localizedPrice;
};

enum class ProductType { Consumable, NonConsumable, Subscription };

// One product as the store knows it. The store owns it; its address stays valid while the store
// lives. `transactionID` and `receipt` describe the purchase being delivered, empty otherwise.
struct Product {
    struct Definition {
        std::string id;
        ProductType type = ProductType::Consumable;
    };
    Definition definition;
    ProductMetadata metadata;
    std::string transactionID;
    std::string receipt;
};

// Why the store could not start.
enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

// Why a purchase did not complete.
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

// The names under which reasons are logged ("PurchasingUnavailable", "UserCancelled").
const char* ReasonName(InitializationFailureReason reason);
const char* ReasonName(PurchaseFailureReason reason);

// What the listener tells the store about a delivered purchase: Complete closes it for good,
// Pending keeps it open with the store until it is confirmed.
enum class PurchaseProcessingResult { Complete, Pending };

struct PurchaseEventArgs {
    const Product& purchasedProduct;
};

// The products the game asks the store for: the catalog id, the type and, where a store sells
// the product under another id, the id per store name.
class ConfigurationBuilder {
public:
    struct Entry {
        std::string id;
        ProductType type = ProductType::Consumable;
        std::map<std::string, std::string> storeIDs;
    };

    void AddProduct(std::string id, ProductType type) { m_products.push_back({std::move(id), type, {}}); }
    void AddProduct(std::string id, ProductType type, std::map<std::string, std::string> storeIDs) {
        m_products.push_back({std::move(id), type, std::move(storeIDs)});
    }
    const std::vector<Entry>& Products() const { return m_products; }

private:
    std::vector<Entry> m_products;
};

// The started store: its products and the two requests the game makes of it.
class IStoreController {
public:
    virtual ~IStoreController() = default;
    // The store's product of that catalog id, or none when the store supplied none.
    virtual const Product* WithID(std::string_view id) const = 0;
    // Starts a purchase; the result comes back through the listener, possibly before this returns.
    virtual void InitiatePurchase(const Product& product) = 0;
    // Closes the open purchase that `product` last delivered (its transactionID).
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

// What the store calls back, on the main thread.
class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& e) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    virtual void OnInitialized(IStoreController& controller) = 0;
};

// The product catalog the game sells, in catalog order (ids are unique).
struct ProductCatalogItem {
    std::string id;
    ProductType type = ProductType::Consumable;
    // Store name -> the id that store sells the product under; empty when it uses `id`.
    std::map<std::string, std::string> storeIDs;
};

// A store purchasing service.
class IStore {
public:
    virtual ~IStore() = default;
    // The default product catalog; empty when it could not be read (the store then reports its
    // own failure when initialised).
    virtual const std::vector<ProductCatalogItem>& Catalog() const = 0;
    // Starts the service for the configured products. The store answers later (or before this
    // returns) with OnInitialized or OnInitializeFailed; it may then deliver purchases left open
    // by an earlier run, each once.
    virtual void Initialize(IStoreListener& listener, const ConfigurationBuilder& builder) = 0;
    // Checks the receipt of a delivered purchase before anything is granted. False (with
    // `reason` filled) refuses the purchase: nothing is granted and it is not confirmed.
    virtual bool ValidateReceipt(const Product& product, std::string& reason) const = 0;
};

}  // namespace VL::PurchaseSystem
