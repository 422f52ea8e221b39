#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/purchase_system/IStore.h"

namespace VL::PurchaseSystem {

// The store of the desktop game. Nothing is charged: a purchase completes at once, and the
// catalog's price texts are shown as they stand. Its catalog is the asset CatalogAsset. A
// purchase stays open until the game confirms it (or answers Complete); open purchases are
// kept in the file PendingFileName in the persistent data folder, so that one the game could
// not save is delivered again, once, at the next start.
class LocalStore : public IStore, public IStoreController {
public:
    static constexpr const char* StoreName = "LocalStore";
    static constexpr const char* CatalogAsset = "PurchaseSystem/ProductCatalog";
    static constexpr const char* PendingFileName = "LocalStorePending.json";
    // A damaged pending file is moved here (replacing an older copy) when the store starts.
    static constexpr const char* DamagedCopyName = "LocalStorePending.json.bad";
    static constexpr std::uintmax_t MaxPendingFileBytes = 256 * 1024;
    static constexpr size_t MaxCatalogProducts = 256;
    static constexpr size_t MaxPendingPurchases = 1024;

    // One catalog product with the price the local store shows for it.
    struct CatalogEntry {
        ProductCatalogItem item;
        ProductMetadata metadata;
    };

    // Reads a catalog: {"products": [{"id", "type", "priceText", "currencyCode", "price",
    // optional "storeIDs": {store: id}}]}. None, with `error` naming the product and field,
    // when any part is damaged.
    static std::optional<std::vector<CatalogEntry>> ParseCatalog(const nlohmann::json& json, std::string& error);

    // The store over the shipped catalog, keeping its open purchases in the persistent data
    // folder. A missing or damaged catalog is logged as an error; the store then has no
    // products and fails to initialise.
    static std::shared_ptr<LocalStore> CreateDefault();

    // A store over `catalog` (none: the catalog could not be read), its open purchases kept in
    // `pendingFile`.
    LocalStore(std::optional<std::vector<CatalogEntry>> catalog, std::filesystem::path pendingFile);

    const std::vector<ProductCatalogItem>& Catalog() const override { return m_catalogItems; }
    void Initialize(IStoreListener& listener, const ConfigurationBuilder& builder) override;
    bool ValidateReceipt(const Product& product, std::string& reason) const override;

    const Product* WithID(std::string_view id) const override;
    void InitiatePurchase(const Product& product) override;
    void ConfirmPendingPurchase(const Product& product) override;

    struct PendingPurchase {
        std::string transactionID;
        std::string productID;
    };
    // The open purchases, oldest first.
    const std::vector<PendingPurchase>& Pending() const { return m_pending; }

private:
    void LoadPending();
    bool SavePending(std::string& error);
    void Remove(const std::string& transactionID);
    Product* FindProduct(std::string_view id);
    void Deliver(Product& product, const std::string& transactionID);

    std::optional<std::vector<CatalogEntry>> m_catalog;
    std::vector<ProductCatalogItem> m_catalogItems;
    std::filesystem::path m_pendingFile;
    // Products of the configured ids; a vector of pointers keeps every product's address.
    std::vector<std::unique_ptr<Product>> m_products;
    std::vector<PendingPurchase> m_pending;
    int64_t m_nextTransaction = 1;
    // The damaged pending file could not be moved aside; nothing is written over it.
    bool m_pendingFileBlocked = false;
    IStoreListener* m_listener = nullptr;
    bool m_initialized = false;
};

}  // namespace VL::PurchaseSystem
