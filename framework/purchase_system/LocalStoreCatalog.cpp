/*
 * Turns the product catalog from JSON into checked entries and builds the default store from it.
 * CreateDefault loads the asset and passes it to ParseCatalog, which runs ParseProduct on each
 * element and then compares ids. Parsing is all or nothing: the first damaged field rejects the
 * entire catalog, with an error text that names the product by its position. A store is created
 * even then, and its failure shows only when it is initialised.
 */
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Resources.h"
#include "framework/purchase_system/LocalStore.h"

namespace VL::PurchaseSystem {
namespace {

// Must not exceed the id limit LocalStore.cpp applies to its pending file. With a larger value
// here, a product with a long id could be bought, but its open purchase would count as damaged at
// the next start.
constexpr size_t MaxTextLength = 128;

// The match is exact, including case: "consumable" gives none.
std::optional<ProductType> ParseType(const std::string& name) {
    if (name == "Consumable") return ProductType::Consumable;
    if (name == "NonConsumable") return ProductType::NonConsumable;
    if (name == "Subscription") return ProductType::Subscription;
    return std::nullopt;
}

// The text field `key` of `product`: a string of 1 to MaxTextLength bytes; none otherwise.
std::optional<std::string> Text(const nlohmann::json& product, const char* key) {
    auto found = product.find(key);
    if (found == product.end() || !found->is_string()) return std::nullopt;
    const std::string& text = found->get_ref<const std::string&>();
    if (text.empty() || text.size() > MaxTextLength) return std::nullopt;
    return text;
}

// Checks the form only, so any three letters from A to Z pass, whether or not such a currency
// exists.
bool IsCurrencyCode(const std::string& code) {
    if (code.size() != 3) return false;
    for (char c : code)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

// Fills `entry` from one catalog product; the reason in `error` when a field is damaged.
bool ParseProduct(const nlohmann::json& product, LocalStore::CatalogEntry& entry, std::string& error) {
    // The reasons in this function have no subject because ParseCatalog puts "product 3 " in
    // front, giving for example: product 3 needs an "id" text.
    if (!product.is_object()) {
        error = "is not an object";
        return false;
    }
    std::optional<std::string> id = Text(product, "id");
    if (!id) {
        error = "needs an \"id\" text";
        return false;
    }
    entry.item.id = *id;
    // An absent type keeps the default, Consumable. One that is present but not a known name is an
    // error, so a misspelt "Subscripton" cannot quietly become a consumable.
    if (product.contains("type")) {
        std::optional<std::string> typeName = Text(product, "type");
        std::optional<ProductType> type = typeName ? ParseType(*typeName) : std::nullopt;
        if (!type) {
            error = "has a \"type\" other than \"Consumable\", \"NonConsumable\" or \"Subscription\"";
            return false;
        }
        entry.item.type = *type;
    }
    std::optional<std::string> priceText = Text(product, "priceText");
    if (!priceText) {
        error = "needs a \"priceText\" text";
        return false;
    }
    // Taken as written and not compared with "price", so the two have to be kept in step in the
    // catalog itself.
    entry.metadata.localizedPriceString = *priceText;
    std::optional<std::string> currency = Text(product, "currencyCode");
    if (!currency || !IsCurrencyCode(*currency)) {
        error = "needs a \"currencyCode\" of three capital letters";
        return false;
    }
    entry.metadata.isoCurrencyCode = *currency;
    // The price has to be a JSON string. "0.99" becomes 99 units at scale 2, exactly, while a bare
    // number 0.99 is refused by Text, as it would already have passed through a binary double.
    std::optional<std::string> priceValue = Text(product, "price");
    std::optional<Decimal> price = priceValue ? Decimal::Parse(*priceValue) : std::nullopt;
    if (!price) {
        error = "needs a \"price\" written as a decimal text such as \"0.99\"";
        return false;
    }
    entry.metadata.localizedPrice = *price;
    // Optional: without the field, or with an empty object, the map stays empty and the product
    // goes by its own id in every store.
    if (auto ids = product.find("storeIDs"); ids != product.end()) {
        if (!ids->is_object()) {
            error = "has \"storeIDs\" that are not an object";
            return false;
        }
        for (const auto& [store, storeID] : ids->items()) {
            // The key is a store name and the value that store's id, both held to 1 to
            // MaxTextLength bytes. The string test precedes get_ref, which would throw on another
            // type.
            if (store.empty() || store.size() > MaxTextLength || !storeID.is_string() ||
                storeID.get_ref<const std::string&>().empty() ||
                storeID.get_ref<const std::string&>().size() > MaxTextLength) {
                error = "has a \"storeIDs\" entry that is not a store name with an id text";
                return false;
            }
            entry.item.storeIDs.emplace(store, storeID.get<std::string>());
        }
    }
    return true;
}

}  // namespace

// Returns none with the reason in `error`. An empty "products" list is not damage: it gives an
// empty vector, which Initialize later reports as NoProductsAvailable.
std::optional<std::vector<LocalStore::CatalogEntry>> LocalStore::ParseCatalog(const nlohmann::json& json,
                                                                              std::string& error) {
    auto list = json.is_object() ? json.find("products") : json.end();
    if (!json.is_object() || list == json.end() || !list->is_array()) {
        error = "it needs a \"products\" list";
        return std::nullopt;
    }
    // Exactly MaxCatalogProducts entries are still accepted. Checking first also bounds the
    // pairwise id comparison below, to 256 * 255 / 2 = 32640 comparisons at most.
    if (list->size() > MaxCatalogProducts) {
        error = fmt::format("it lists {} products, more than {}", list->size(), MaxCatalogProducts);
        return std::nullopt;
    }
    std::vector<CatalogEntry> entries;
    for (size_t index = 0; index < list->size(); ++index) {
        CatalogEntry entry;
        std::string reason;
        if (!ParseProduct((*list)[index], entry, reason)) {
            // Positions count from 0, so the first product in the list is "product 0".
            error = fmt::format("product {} {}", index, reason);
            return std::nullopt;
        }
        // Ids must be unique because products are looked up by id alone; a repeated one could
        // never be reached.
        for (const CatalogEntry& earlier : entries) {
            if (earlier.item.id == entry.item.id) {
                error = fmt::format("product {} repeats the id '{}'", index, entry.item.id);
                return std::nullopt;
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::shared_ptr<LocalStore> LocalStore::CreateDefault() {
    // Stays empty unless the asset loads and parses in full, and the store is then built without a
    // catalog.
    std::optional<std::vector<CatalogEntry>> catalog;
    nlohmann::json json;
    switch (Engine::Resources::TryLoadJson(CatalogAsset, json)) {
        case Engine::ResourceStatus::Loaded: {
            std::string error;
            catalog = ParseCatalog(json, error);
            if (!catalog)
                Engine::Log::Error(fmt::format("LocalStore: the product catalog '{}' is damaged: {}.", CatalogAsset, error));
            break;
        }
        case Engine::ResourceStatus::Missing:
            Engine::Log::Error(fmt::format("LocalStore: the product catalog '{}' is missing.", CatalogAsset));
            break;
        default:
            // Resources has logged why the asset cannot be used.
            break;
    }
    // Only the path is handed over here; the pending file itself is first read in Initialize.
    return std::make_shared<LocalStore>(std::move(catalog), Engine::DataFolder::PersistentDataPath() / PendingFileName);
}

}  // namespace VL::PurchaseSystem
