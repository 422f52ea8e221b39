#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaObject.h"
#include "game/progression/AnalyticsNames.h"

class MetaKey;

// Which currency a resource is. General resources get no accessor; each other type has at
// most one resource.
enum class MetaResourceType : int32_t { General = 0, Gold = 1, Gems = 2, Keys = 3, Exp = 4, Boost = 5 };
const VL::MetaSystem::MetaEnumInfo& DescribeEnum(MetaResourceType);

// One currency of the meta game: a saved amount and a saved total of everything spent of it.
class MetaResource : public VL::MetaSystem::MetaObject {
public:
    static constexpr const char* countProperty = "count";

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaResource>& c);

    // The well-known currencies, bound by the static awake message; null when absent.
    static MetaResource* gold() { return s_gold.Get(); }
    static MetaResource* gems() { return s_gems.Get(); }
    static MetaKey* keys();
    static MetaResource* exp() { return s_exp.Get(); }
    static MetaResource* boost() { return s_boost.Get(); }
    // Binds the accessors from `resources`, grouped by type in order of first appearance;
    // MetaError "Found {0} MetaResources of type '{1}'!" for two of one well-known type. A type
    // without a resource keeps its accessor.
    static void BindWellKnown(const std::vector<MetaResource*>& resources);
    // Forgets every accessor (a new hub, or a test).
    static void ClearWellKnown();

    int32_t count() const { return _count; }
    void SetCount(int32_t value) { PropertySetter(_count, value, countProperty); }
    // The total of every decrease of count.
    int32_t spent() const { return _spent; }

    // "<sprite name=ID>" of this resource's asset name, for rich text.
    std::string IconText() const;
    // The price text: the sprite tag when `withIcon`, then `price` in decimal, wrapped in the
    // missing-amount colour when less than `price` is held.
    std::string PriceText(int32_t price, bool withIcon) const;
    // False when at least `required` is held; otherwise opens the missing-resources window and
    // returns true (the caller stops its operation).
    bool HandleMissingResource(int32_t required);

    virtual std::string analyticsID() const { return VL::Analytics::AnalyticsManager::ResolveID(metaID()); }
    virtual std::string analyticsType() const { return VL::Analytics::AnalyticsManager::ResolveType(metaID()); }

    // Asset data.
    std::string displayName;
    int32_t initialCount = 0;
    MetaResourceType type = MetaResourceType::General;

    // Saved.
    int32_t _count = 0;
    int32_t _spent = 0;

protected:
    void OnPropertyChanged(const std::string& propertyName, const VL::MetaSystem::MetaValue& before,
                           const VL::MetaSystem::MetaValue& after) override;
    // New game: the amount of a new game.
    void MetaAwake();
    static void MetaStaticAwake();

private:
    static inline Engine::Handle<MetaResource> s_gold, s_gems, s_keys, s_exp, s_boost;
};
