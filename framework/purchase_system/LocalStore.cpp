/*
 * Runs purchases that complete on the spot and keeps the unconfirmed ones in a JSON file.
 * Initialize builds the products, reads that file and reports readiness before it delivers what an
 * earlier run left open. InitiatePurchase writes the purchase to the file first and then hands it
 * to the listener through Deliver, which closes it when the answer is Complete; otherwise it stays
 * open until ConfirmPendingPurchase. The list m_pending is the shared state: receipts are checked
 * against it, and every change to it during play is followed by a save.
 */
#include "framework/purchase_system/LocalStore.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

namespace VL::PurchaseSystem {
namespace {

// Transaction counters stay far below the range a JSON reader may round.
constexpr int64_t MaxTransactionNumber = int64_t{1} << 52;
// Counted in bytes, and applied to both ids of an open purchase when the file is read back.
constexpr size_t MaxIDLength = 128;

// The type test has to come first, because get_ref throws when the value is not a string.
bool IsShortText(const nlohmann::json& value) {
    return value.is_string() && !value.get_ref<const std::string&>().empty() &&
           value.get_ref<const std::string&>().size() <= MaxIDLength;
}

// ValidateReceipt reads "Store" and "TransactionID" back out of this text, so a key renamed here
// must be renamed there too, or each new purchase is refused.
std::string Receipt(const std::string& transactionID) {
    return nlohmann::json{{"Store", LocalStore::StoreName}, {"TransactionID", transactionID}, {"Payload", ""}}.dump();
}

}  // namespace

LocalStore::LocalStore(std::optional<std::vector<CatalogEntry>> catalog, std::filesystem::path pendingFile)
    : m_catalog(std::move(catalog)), m_pendingFile(std::move(pendingFile)) {
    // Reads the member, not the parameter, which has been moved from by now. The items are copied
    // without their prices because Catalog() hands out a plain list of items.
    if (m_catalog)
        for (const CatalogEntry& entry : *m_catalog) m_catalogItems.push_back(entry.item);
}

// The listener is kept as a bare pointer and must outlive its use by this store. Both callbacks,
// and any leftover deliveries, happen before this returns. With no catalog or an empty one, the
// pending file is not even read.
void LocalStore::Initialize(IStoreListener& listener, const ConfigurationBuilder& builder) {
    m_listener = &listener;
    if (!m_catalog || m_catalog->empty()) {
        listener.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
        return;
    }
    // A repeated call destroys the earlier Product objects, so pointers obtained before it must
    // not be used afterwards.
    m_products.clear();
    for (const ConfigurationBuilder::Entry& wanted : builder.Products()) {
        auto entry = std::find_if(m_catalog->begin(), m_catalog->end(),
                                  [&](const CatalogEntry& candidate) { return candidate.item.id == wanted.id; });
        // Ids the catalog lacks are skipped, and so is an id configured twice: the first entry
        // wins. WithID later answers null for a skipped unknown id.
        if (entry == m_catalog->end() || FindProduct(wanted.id)) continue;
        auto product = std::make_unique<Product>();
        product->definition = {wanted.id, wanted.type};
        product->metadata = entry->metadata;
        m_products.push_back(std::move(product));
    }
    // Loaded before the listener hears of readiness, since a purchase started from inside
    // OnInitialized needs the transaction counter and the open list in place.
    LoadPending();
    m_initialized = true;
    listener.OnInitialized(*this);
    // Purchases left open by an earlier run, each delivered once; what stays open is delivered
    // again at the next start. A copy, since delivery changes the list.
    const std::vector<PendingPurchase> open = m_pending;
    // An open purchase whose product is no longer configured is passed over but stays in
    // m_pending, so later saves still write it.
    for (const PendingPurchase& purchase : open)
        if (Product* product = FindProduct(purchase.productID)) Deliver(*product, purchase.transactionID);
}

bool LocalStore::ValidateReceipt(const Product& product, std::string& reason) const {
    // With exceptions turned off, unreadable text gives a discarded value that is not an object.
    // Every field then reads as empty and the receipt is refused below.
    const nlohmann::json receipt = nlohmann::json::parse(product.receipt, nullptr, false);
    const auto field = [&](const char* key) {
        auto found = receipt.is_object() ? receipt.find(key) : receipt.end();
        return found != receipt.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    if (field("Store") != StoreName || field("TransactionID").empty() ||
        field("TransactionID") != product.transactionID) {
        reason = "the receipt was not issued by this store";
        return false;
    }
    // Both ids must match one open entry. Once "local.7" has been confirmed, its receipt no longer
    // passes, and neither does a receipt for "local.7" presented with another product.
    const bool open = std::any_of(m_pending.begin(), m_pending.end(), [&](const PendingPurchase& purchase) {
        return purchase.transactionID == product.transactionID && purchase.productID == product.definition.id;
    });
    if (!open) reason = "the purchase is not open";
    return open;
}

const Product* LocalStore::WithID(std::string_view id) const {
    for (const auto& product : m_products)
        if (product->definition.id == id) return product.get();
    return nullptr;
}

// The const_cast is sound because the Product objects are created non-const in Initialize; it only
// saves writing the search twice.
Product* LocalStore::FindProduct(std::string_view id) { return const_cast<Product*>(WithID(id)); }

void LocalStore::InitiatePurchase(const Product& requested) {
    if (!m_initialized || !m_listener) return;
    Product* product = FindProduct(requested.definition.id);
    if (!product) {
        // The caller's own object is reported here, as the store has none for this id.
        m_listener->OnPurchaseFailed(requested, PurchaseFailureReason::ProductUnavailable);
        return;
    }
    // One open purchase per product, as app stores keep it: the open one is delivered at the
    // next start.
    const bool alreadyOpen = std::any_of(m_pending.begin(), m_pending.end(), [&](const PendingPurchase& purchase) {
        return purchase.productID == product->definition.id;
    });
    // The size limit matches the one in LoadPending: a file with more than MaxPendingPurchases
    // entries would be treated as damaged at the next start, and all its purchases set aside.
    if (alreadyOpen || m_pending.size() >= MaxPendingPurchases) {
        m_listener->OnPurchaseFailed(*product, PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    // The counter moves on before the save, so the file already holds the next free number. With
    // the counter at 7 the purchase is "local.7" and the file records 8, which keeps a restart
    // from issuing "local.7" again.
    const std::string transactionID = fmt::format("local.{}", m_nextTransaction);
    m_nextTransaction = std::min(m_nextTransaction + 1, MaxTransactionNumber);
    m_pending.push_back({transactionID, product->definition.id});
    // The purchase is recorded before it is delivered, so that a grant that is not saved can
    // be delivered again; when it cannot be recorded, it does not happen.
    std::string error;
    if (!SavePending(error)) {
        // The new entry is still the last one, as nothing else touches the list in between. The
        // counter is not turned back, so the failed number is skipped.
        m_pending.pop_back();
        Engine::Log::Error(fmt::format("LocalStore could not record the purchase of '{}': {}", product->definition.id, error));
        m_listener->OnPurchaseFailed(*product, PurchaseFailureReason::Unknown);
        return;
    }
    Deliver(*product, transactionID);
}

void LocalStore::ConfirmPendingPurchase(const Product& product) { Remove(product.transactionID); }

// The purchase must already be in m_pending, or ValidateReceipt refuses it. Pass an id that does
// not live inside m_pending: the listener may confirm during the call, which erases the entry
// while the id is still needed.
void LocalStore::Deliver(Product& product, const std::string& transactionID) {
    // Both fields are filled before the callback, which checks them, and they stay on the product
    // afterwards, so that a later ConfirmPendingPurchase can find the transaction.
    product.transactionID = transactionID;
    product.receipt = Receipt(transactionID);
    if (m_listener->ProcessPurchase(PurchaseEventArgs{product}) == PurchaseProcessingResult::Complete)
        Remove(transactionID);
}

void LocalStore::Remove(const std::string& transactionID) {
    auto found = std::find_if(m_pending.begin(), m_pending.end(),
                              [&](const PendingPurchase& purchase) { return purchase.transactionID == transactionID; });
    // An unknown id is ignored, so a purchase that was confirmed during delivery and then also
    // answered with Complete does no harm.
    if (found == m_pending.end()) return;
    m_pending.erase(found);
    std::string error;
    // If this save fails, the purchase is closed in memory but the file still lists it. Unless a
    // later save succeeds, the next start delivers it again.
    if (!SavePending(error))
        Engine::Log::Error(fmt::format("LocalStore could not record the confirmed purchase '{}': {}", transactionID, error));
}

// Takes the whole file or none of its purchases: on any problem m_pending ends up empty and the
// file is moved aside. A file that does not exist is the normal first run and leaves the counter
// as it is.
void LocalStore::LoadPending() {
    m_pending.clear();
    Engine::ReadOutcome read = Engine::ReadFileBounded(m_pendingFile, MaxPendingFileBytes);
    if (read.status == Engine::ReadStatus::NotFound) return;
    std::string problem;
    if (read.status != Engine::ReadStatus::Ok) {
        problem = read.error;
    } else {
        const nlohmann::json json = nlohmann::json::parse(read.bytes, nullptr, false);
        auto list = json.is_object() ? json.find("pending") : json.end();
        auto next = json.is_object() ? json.find("nextTransaction") : json.end();
        // The object test comes first so that the iterators are compared only when they came from
        // find. An unsigned number too large for int64_t turns negative in the conversion and
        // fails the lower bound.
        if (!json.is_object() || list == json.end() || !list->is_array() || list->size() > MaxPendingPurchases ||
            next == json.end() || !next->is_number_integer() || next->get<int64_t>() < 1 ||
            next->get<int64_t>() > MaxTransactionNumber) {
            problem = "it is not a list of open purchases";
        } else {
            // Taken before the entries are checked, so the numbering continues from the file even
            // when a damaged entry empties the list.
            m_nextTransaction = next->get<int64_t>();
            for (const nlohmann::json& entry : *list) {
                // value() throws on anything but an object, hence the order of the tests. A
                // missing key yields a null, which IsShortText rejects, so the lookups by key
                // below find what they need.
                if (!entry.is_object() || !IsShortText(entry.value("transactionID", nlohmann::json())) ||
                    !IsShortText(entry.value("productID", nlohmann::json()))) {
                    problem = "an open purchase lacks its transaction or product id";
                    m_pending.clear();
                    break;
                }
                m_pending.push_back({entry["transactionID"].get<std::string>(), entry["productID"].get<std::string>()});
            }
        }
    }
    if (problem.empty()) return;
    // Set aside, not overwritten: whoever looks into it later still finds what it held.
    std::error_code renameError;
    std::filesystem::rename(m_pendingFile, m_pendingFile.parent_path() / DamagedCopyName, renameError);
    if (renameError) {
        // From here on SavePending fails, which makes InitiatePurchase report each new purchase as
        // failed. Nothing in this class clears the flag again.
        m_pendingFileBlocked = true;
        Engine::Log::Error(fmt::format(
            "LocalStore: the open purchases in '{}' cannot be read ({}) nor set aside ({}); no purchase can be made.",
            m_pendingFile.string(), problem, renameError.message()));
        return;
    }
    Engine::Log::Error(fmt::format("LocalStore: the open purchases in '{}' cannot be read ({}); they are kept as '{}'.",
                                   m_pendingFile.string(), problem, DamagedCopyName));
}

// Writes the counter and the complete list each time, not just the change. The key names must
// agree with those LoadPending reads.
bool LocalStore::SavePending(std::string& error) {
    if (m_pendingFileBlocked) {
        error = "the damaged file of open purchases is still in the way";
        return false;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const PendingPurchase& purchase : m_pending)
        list.push_back({{"transactionID", purchase.transactionID}, {"productID", purchase.productID}});
    const nlohmann::json document{{"nextTransaction", m_nextTransaction}, {"pending", std::move(list)}};
    return Engine::WriteFileAtomically(m_pendingFile, document.dump(2) + "\n", &error);
}

}  // namespace VL::PurchaseSystem
