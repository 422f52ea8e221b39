/*
 * Sells two kinds of product: those bought through the store and those bought with a game
 * resource. A store product registers with the purchase manager once that is initialized, becomes
 * active when InitProduct brings its price, and is granted in HandlePurchase, whose result tells
 * whether the purchase is settled. That grant is undone if it cannot be saved at once. A product
 * bought with a resource checks its data at start, follows its cost resource to keep the price
 * text current, and charges and grants in one call. Both refuse to sell when their references are
 * missing.
 */
#include "game/progression/MetaProduct.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/purchase_system/PurchaseManager.h"
#include "framework/utils/NumberFormat.h"
#include "game/progression/AssetFields.h"
#include "game/progression/FightHooks.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaResource.h"
#include "game/progression/ProgressionHooks.h"

using namespace VL::MetaSystem;
using VL::PurchaseSystem::PurchaseManager;

namespace {

// Writes the save at once; true when it was written. A failed write stays due and the hub
// retries it in the next frames.
bool SaveNow() {
    // Without a hub nothing can be written, so this counts as a failed save, and HandlePurchase
    // then takes its grant back.
    if (!Meta::Initialized()) return false;
    Meta* hub = Meta::Instance();
    hub->ForceSave();
    return !hub->SaveNeeded();
}

void NotNegative(const MetaObject& product, const char* field, int32_t amount, std::vector<std::string>& problems) {
    if (amount < 0) problems.push_back(product.metaID() + ": " + field + ": must not be negative, is " + std::to_string(amount));
}

// The overload is picked by the product class that RefuseDamagedAmounts is instantiated with;
// using that template for another class needs a CheckAmounts overload for it.
void CheckAmounts(const MetaIAPProduct& product, std::vector<std::string>& problems) {
    NotNegative(product, "value", product.value, problems);
}

void CheckAmounts(const MetaLootProduct& product, std::vector<std::string>& problems) {
    NotNegative(product, "cost", product.cost, problems);
    NotNegative(product, "value", product.value, problems);
}

// Refuses the start on products of class T with a negative amount: a negative cost would pay the
// player for buying, a negative value take from them.
template <class T>
void RefuseDamagedAmounts() {
    if (!Meta::Instantiated()) return;
    std::vector<std::string> problems;
    // Problems are collected over all products of the class first, so a single refusal lists them
    // all.
    for (const T* product : Meta::EarlyInstance()->FindObjects<T>()) CheckAmounts(*product, problems);
    if (!problems.empty()) RefuseToStart(problems);
}

}  // namespace

// The parameter has no name because only its type matters, to select the overload. The static
// local is built on the first call and lives until the program ends, so the returned reference
// stays valid; the other DescribeEnum overloads work the same way.
const MetaEnumInfo& DescribeEnum(MetaProductCategory) {
    static const MetaEnumInfo info{"MetaProductCategory", {{"Reinforcements", 0}, {"Supplies", 1}, {"Gems", 2}}};
    return info;
}

const MetaEnumInfo& DescribeEnum(MetaProductType) {
    static const MetaEnumInfo info{"MetaProductType", {{"Basic", 0}, {"Premium", 1}}};
    return info;
}

const MetaEnumInfo& DescribeEnum(MetaProductQuantity) {
    static const MetaEnumInfo info{"MetaProductQuantity", {{"Normal", 0}, {"Mega", 1}}};
    return info;
}

const MetaEnumInfo& DescribeEnum(MetaProductIcon) {
    static const MetaEnumInfo info{"MetaProductIcon",
                                   {{"Package", 0},
                                    {"XpItems", 1},
                                    {"Keys", 2},
                                    {"Boosts", 3},
                                    {"Coins", 4},
                                    {"Gems1", 5},
                                    {"Gems2", 6},
                                    {"Gems3", 7},
                                    {"Gems4", 8},
                                    {"Gems5", 9}}};
    return info;
}

void MetaProduct::Describe(MetaClassBuilder<MetaProduct>& c) {
    c.PublicField("displayName", &MetaProduct::displayName)
        .PublicField("description", &MetaProduct::description)
        .PublicField("category", &MetaProduct::category)
        .PublicField("type", &MetaProduct::type)
        .PublicField("quantity", &MetaProduct::quantity)
        .PublicField("icon", &MetaProduct::icon)
        .PublicField("order", &MetaProduct::order)
        .Property(activeProperty, &MetaProduct::active)
        .Property(priceTextProperty, &MetaProduct::priceText)
        .Property(priceTextSimpleProperty, &MetaProduct::priceTextSimple);
}

namespace {

// A saved list longer than its cap keeps its newest ids (the end of the list), as a grant would.
std::optional<VL::MetaSystem::MetaValue> GrantedTransactionsRule(const VL::MetaSystem::IMetaTarget&,
                                                                 const VL::MetaSystem::MetaValue& saved, std::string& why) {
    const std::vector<VL::MetaSystem::MetaValue>& ids = saved.Items();
    const std::size_t cap = MetaIAPProduct::MaxGrantedTransactions;
    // Besides accepting short lists, this guards the code below: the sequence type is dereferenced
    // there, and ends minus cap is only a valid position when there are more ids than cap.
    if (!saved.SequenceType() || ids.size() <= cap) return std::nullopt;
    why = "holds " + std::to_string(ids.size()) + " transaction ids, more than " + std::to_string(cap) +
          "; the newest " + std::to_string(cap) + " are read";
    // Copies the last cap entries in their old order. With a cap of 3 and the ids a, b, c, d, e,
    // the list read is c, d, e.
    return VL::MetaSystem::MetaValue::Sequence(*saved.SequenceType(),
                                               std::vector<VL::MetaSystem::MetaValue>(ids.end() - static_cast<std::ptrdiff_t>(cap), ids.end()));
}

}  // namespace

void MetaIAPProduct::Describe(MetaClassBuilder<MetaIAPProduct>& c) {
    c.Base<MetaProduct>()
        .PublicField("productID", &MetaIAPProduct::productID)
        .PublicField("valueResource", &MetaIAPProduct::valueResource)
        .PublicField("value", &MetaIAPProduct::value)
        .Field("_grantedTransactions", &MetaIAPProduct::_grantedTransactions,
               MetaDataAttribute().Rule(GrantedTransactionsRule))
        .StaticMessage(MetaMessage::StaticAwake, &RefuseDamagedAmounts<MetaIAPProduct>)
        .Message(MetaMessage::Start, &MetaIAPProduct::MetaStart)
        .Message(MetaMessage::Update, &MetaIAPProduct::MetaUpdate);
}

MetaIAPProduct::~MetaIAPProduct() {
    // The manager was given a raw pointer to this product, so it has to be withdrawn before the
    // object goes away. A product that never registered has nothing to withdraw.
    if (m_registered) PurchaseManager::RemHandler(this);
}

void MetaIAPProduct::MetaStart() {
    // A product without a resource to give is never registered, so it cannot be bought: Register
    // and Purchase both stop on the flags.
    m_refused = !valueResource;
    if (m_refused) {
        Engine::Log::Error(metaID() + ": valueResource: is missing");
    }
}

// Tried on each update because the purchase manager may become ready only after this product has
// started; once registered, the call returns at its first test.
void MetaIAPProduct::MetaUpdate() { Register(); }

void MetaIAPProduct::Register() {
    if (m_refused || m_registered || !PurchaseManager::Initialized()) return;
    // Set before AddHandler, so that anything called back from inside it already finds the product
    // registered and cannot add it twice.
    m_registered = true;
    PurchaseManager::AddHandler(this);
}

void MetaIAPProduct::Purchase() {
    if (m_registered) PurchaseManager::Purchase(this);
}

bool MetaIAPProduct::Contains(const MetaObject* obj) const { return obj && obj == valueResource.Get(); }

void MetaIAPProduct::InitProduct(const VL::PurchaseSystem::Product& product) {
    SetPriceText(product.metadata.localizedPriceString);
    SetPriceTextSimple(product.metadata.isoCurrencyCode + " " +
                       VL::Utils::NumberFormat::N(product.metadata.localizedPrice.ToDouble(), 2));
    // A store product turns active only here, after both price texts are set, so it is not offered
    // without a price.
    SetActive(true);
}

bool MetaIAPProduct::Granted(const std::string& transactionID) const {
    // An empty id matches nothing, so purchases that carry no id are not taken for repeats of one
    // another.
    return !transactionID.empty() &&
           std::find(_grantedTransactions.begin(), _grantedTransactions.end(), transactionID) != _grantedTransactions.end();
}

bool MetaIAPProduct::HandlePurchase(const VL::PurchaseSystem::Product& product) {
    MetaResource* resource = valueResource.Get();
    // False leaves the purchase unsettled, as a failed save does, instead of confirming it with
    // nothing given.
    if (!resource) return false;
    // Returning true for a known id confirms a purchase that is delivered again without paying out
    // twice. Ids are forgotten once newer ones push them out of the capped list.
    if (Granted(product.transactionID)) {
        Engine::Log::Warning(metaID() + ": the purchase '" + product.transactionID +
                             "' was granted before; it is confirmed without granting it again");
        return true;
    }
    // These three values are all that the grant changes here, and they are taken before the first
    // change so that a failed save can put each of them back.
    const int32_t before = resource->count();
    const int32_t spentBefore = resource->_spent;
    const VL::MetaSystem::MetaList<std::string> grantedBefore = _grantedTransactions;
    if (!product.transactionID.empty()) {
        // The id is recorded before the save, so the id and the amount reach the disk together.
        // Saved apart, an interruption between the two could lose the grant or repeat it.
        _grantedTransactions.push_back(product.transactionID);
        // Drops the oldest ids from the front until the cap is met. With a cap of 3, adding a
        // fourth id removes the first.
        if (_grantedTransactions.size() > MaxGrantedTransactions)
            _grantedTransactions.erase(_grantedTransactions.begin(),
                                       _grantedTransactions.end() - static_cast<std::ptrdiff_t>(MaxGrantedTransactions));
    }
    resource->SetCount(SaturatingAdd(before, value));
    if (!SaveNow()) {
        // Nothing of the grant stays: the store delivers the purchase again at the next start.
        resource->SetCount(before);
        // Restored by hand after SetCount, so that taking the grant back does not leave a changed
        // spending total.
        resource->_spent = spentBefore;
        // The whole list is put back, since removing just the new id would not return an old one
        // that the cap had pushed out.
        _grantedTransactions = grantedBefore;
        return false;
    }
    // Reported only once the grant is saved; a purchase that is rolled back and delivered again is
    // therefore counted once.
    IFightHooks::Current().Business(resource->analyticsID(), analyticsID(), "Shop", product);
    IProgressionHooks::Current().ResourceSource(resource->analyticsID(), static_cast<float>(value), analyticsType(),
                                                analyticsID());
    return true;
}

void MetaLootProduct::Describe(MetaClassBuilder<MetaLootProduct>& c) {
    c.Base<MetaProduct>()
        .PublicField("costResource", &MetaLootProduct::costResource)
        .PublicField("cost", &MetaLootProduct::cost)
        .PublicField("valueObject", &MetaLootProduct::valueObject)
        .PublicField("value", &MetaLootProduct::value)
        .StaticMessage(MetaMessage::StaticAwake, &RefuseDamagedAmounts<MetaLootProduct>)
        .Message(MetaMessage::Start, &MetaLootProduct::MetaStart);
}

// Returns the first problem found, or an empty string for usable data. The three accepted kinds
// match the branches in Purchase, so a new kind has to be added in both places.
std::string MetaLootProduct::CheckData() const {
    if (!costResource) return metaID() + ": costResource: is missing";
    const MetaObject* given = valueObject.Get();
    if (!given) return metaID() + ": valueObject: is missing";
    if (!dynamic_cast<const MetaResource*>(given) && !dynamic_cast<const MetaItem*>(given) &&
        !dynamic_cast<const MetaCar*>(given))
        return metaID() + ": valueObject: must be a currency, an item or a car, is " + given->metaID();
    return {};
}

void MetaLootProduct::MetaStart() {
    const std::string problem = CheckData();
    m_refused = !problem.empty();
    if (m_refused) {
        Engine::Log::Error(problem);
        // A refused product stays inactive and follows nothing. Past this point costResource is
        // known to be set, which UpdatePriceText and DependsOn rely on.
        return;
    }
    UpdatePriceText();
    SetActive(true);
    DependsOn(*costResource);
}

void MetaLootProduct::UpdatePriceText() {
    const std::string text = costResource->PriceText(cost, true);
    SetPriceText(text);
    SetPriceTextSimple(text);
}

void MetaLootProduct::OnDependencyChanged(MetaObject& metaObject, const std::string& propertyName,
                                          const MetaValue& before, const MetaValue& after) {
    MetaProduct::OnDependencyChanged(metaObject, propertyName, before, after);
    // The price text is rebuilt on any reported change, whichever property it was. The test of
    // costResource is needed because UpdatePriceText dereferences it.
    if (!m_refused && costResource) UpdatePriceText();
}

bool MetaLootProduct::Contains(const MetaObject* obj) const { return obj && obj == valueObject.Get(); }

void MetaLootProduct::Purchase() {
    if (m_refused || !costResource || !valueObject) return;
    MetaResource* price = costResource.Get();
    // When this returns true the purchase ends before anything is charged or given.
    if (price->HandleMissingResource(cost)) return;
    // The subtraction is done in 64 bits and then brought back into range, so it cannot overflow
    // on the way.
    price->SetCount(Saturate(int64_t{price->count()} - cost));
    // The price is taken first and the count is read again for the grant, which matters when a
    // product costs and gives the same resource: 50 with cost 20 and value 30 goes to 30, then to
    // 60.
    MetaObject* given = valueObject.Get();
    if (auto* resource = dynamic_cast<MetaResource*>(given)) {
        resource->SetCount(SaturatingAdd(resource->count(), value));
        // Runs after both the charge and the grant, so one save holds the complete exchange. Its
        // result is not used: unlike a store purchase, the exchange stays in memory if the write
        // fails.
        SaveNow();
        IProgressionHooks::Current().ResourceSource(resource->analyticsID(), static_cast<float>(value), analyticsType(),
                                                    analyticsID());
    } else if (auto* item = dynamic_cast<MetaItem*>(given)) {
        item->SetCount(SaturatingAdd(item->count(), value));
        SaveNow();
    } else if (auto* car = dynamic_cast<MetaCar*>(given)) {
        // A car product adds tokens to the car; it does not touch the car's tier here.
        car->SetTokens(SaturatingAdd(car->tokens(), value));
        SaveNow();
    }
    // The spending is reported for each of the three kinds, while the matching income is reported
    // only when a resource was given.
    IProgressionHooks::Current().ResourceSink(price->analyticsID(), static_cast<float>(cost), analyticsType(),
                                              analyticsID());
}
