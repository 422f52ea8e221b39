#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaObject.h"
#include "framework/purchase_system/IPurchaseHandler.h"
#include "game/progression/AnalyticsNames.h"

class MetaResource;

// The shop's tabs, offer kinds, layout sizes and pictures.
enum class MetaProductCategory : int32_t { Reinforcements = 0, Supplies = 1, Gems = 2 };
enum class MetaProductType : int32_t { Basic = 0, Premium = 1 };
enum class MetaProductQuantity : int32_t { Normal = 0, Mega = 1 };
enum class MetaProductIcon : int32_t {
    Package = 0,
    XpItems = 1,
    Keys = 2,
    Boosts = 3,
    Coins = 4,
    Gems1 = 5,
    Gems2 = 6,
    Gems3 = 7,
    Gems4 = 8,
    Gems5 = 9,
};
const VL::MetaSystem::MetaEnumInfo& DescribeEnum(MetaProductCategory);
const VL::MetaSystem::MetaEnumInfo& DescribeEnum(MetaProductType);
const VL::MetaSystem::MetaEnumInfo& DescribeEnum(MetaProductQuantity);
const VL::MetaSystem::MetaEnumInfo& DescribeEnum(MetaProductIcon);

// An offer of the shop screen. Its price texts and active flag are rebuilt at every start and
// never saved; views bound to the product redraw when they change.
class MetaProduct : public VL::MetaSystem::MetaObject {
public:
    static constexpr const char* activeProperty = "active";
    static constexpr const char* priceTextProperty = "priceText";
    static constexpr const char* priceTextSimpleProperty = "priceTextSimple";

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaProduct>& c);

    // The offer can be bought now.
    bool active() const { return _active; }
    void SetActive(bool value) { PropertySetter(_active, value, activeProperty); }
    // The price for display, in rich text, and in plain text.
    std::string priceText() const { return _priceText; }
    void SetPriceText(std::string value) { PropertySetter(_priceText, value, priceTextProperty); }
    std::string priceTextSimple() const { return _priceTextSimple; }
    void SetPriceTextSimple(std::string value) { PropertySetter(_priceTextSimple, value, priceTextSimpleProperty); }

    // Whether the product view asks the player to confirm before buying.
    virtual bool PurchaseRequireAccept() const = 0;
    virtual void Purchase() = 0;
    // Whether the product gives `obj`.
    virtual bool Contains(const VL::MetaSystem::MetaObject* obj) const = 0;

    virtual std::string analyticsID() const { return VL::Analytics::AnalyticsManager::ResolveID(metaID()); }
    virtual std::string analyticsType() const { return VL::Analytics::AnalyticsManager::ResolveType(metaID()); }

    // Asset data.
    std::string displayName;
    std::string description;
    MetaProductCategory category = MetaProductCategory::Reinforcements;
    MetaProductType type = MetaProductType::Basic;
    MetaProductQuantity quantity = MetaProductQuantity::Normal;
    MetaProductIcon icon = MetaProductIcon::Package;
    int32_t order = 0;

protected:
    MetaProduct() = default;

private:
    bool _active = false;
    std::string _priceText;
    std::string _priceTextSimple;
};

// A product sold for real money through the store: the handler of its store product id with the
// purchase manager, priced by the store, granting an amount of a currency. A product without a
// currency to grant is refused at start (an error naming it): it never registers, so a purchase
// of it stays open with the store instead of being confirmed for nothing.
class MetaIAPProduct : public MetaProduct, public VL::PurchaseSystem::IPurchaseHandler {
public:
    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaIAPProduct>& c);

    ~MetaIAPProduct() override;

    bool PurchaseRequireAccept() const override { return false; }
    // Asks the purchase manager to buy productID; nothing changes until the store reports it.
    void Purchase() override;
    bool Contains(const VL::MetaSystem::MetaObject* obj) const override;

    std::string ProductID() const override { return productID; }
    // The store's price string; the plain text is the currency code, a space and the price in
    // the number format "N"; the product becomes active.
    void InitProduct(const VL::PurchaseSystem::Product& product) override;
    // Adds `value` to the currency (held at the int range) and writes the save at once, with
    // the purchase's transaction id among the granted ones. True only once the save is written
    // (the purchase is then confirmed to the store, and the business and resource events
    // follow); when it fails the currency and the list go back and the purchase stays open. A
    // transaction already granted is not granted again: true at once, so that the store hears
    // of it and closes it.
    bool HandlePurchase(const VL::PurchaseSystem::Product& product) override;

    bool Registered() const { return m_registered; }
    bool Granted(const std::string& transactionID) const;

    // How many granted transaction ids are kept, newest last. Only a purchase the store was not
    // yet told of can come again, and that is always one of the latest.
    static constexpr std::size_t MaxGrantedTransactions = 100;

    // Asset data.
    std::string productID;
    Engine::Handle<MetaResource> valueResource;
    int32_t value = 0;

    // Saved: the ids of the store transactions this product has granted. A save written before
    // the list existed has none.
    VL::MetaSystem::MetaList<std::string> _grantedTransactions;

protected:
    // Checks the product. It registers with the purchase manager at the first per-frame message
    // that finds the manager initialised: the hub has loaded by then, so a purchase held for the
    // product can be granted and saved at once.
    void MetaStart();
    void MetaUpdate();

private:
    void Register();

    bool m_refused = false;
    bool m_registered = false;
};

// A product sold for an amount of an in-game currency, giving an amount of a currency, a number
// of items or tokens of a car. Its price text follows the amount of the cost currency held. A
// product whose cost currency is missing, or whose value object is missing or of another kind,
// is refused at start (an error naming the asset and the field): it stays inactive and a
// purchase of it takes nothing.
class MetaLootProduct : public MetaProduct {
public:
    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaLootProduct>& c);

    bool PurchaseRequireAccept() const override { return true; }
    // Stops, with the missing-resources window, while less than `cost` is held; otherwise takes
    // the cost, gives the value and writes the save at once, then reports the sink.
    void Purchase() override;
    bool Contains(const VL::MetaSystem::MetaObject* obj) const override;

    // The problem that refuses this product, or empty.
    std::string CheckData() const;
    bool Refused() const { return m_refused; }

    // Asset data.
    Engine::Handle<MetaResource> costResource;
    int32_t cost = 0;
    Engine::Handle<VL::MetaSystem::MetaObject> valueObject;
    int32_t value = 0;

protected:
    void OnDependencyChanged(VL::MetaSystem::MetaObject& metaObject, const std::string& propertyName,
                             const VL::MetaSystem::MetaValue& before, const VL::MetaSystem::MetaValue& after) override;
    void MetaStart();

private:
    void UpdatePriceText();

    bool m_refused = false;
};
