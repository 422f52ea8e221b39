/*
 * Keeps each currency's held amount and running total spent, and turns prices into rich text. The
 * static awake message groups the hub's resources by type and binds one handle per well-known
 * type, which the static accessors then read. Amount changes made through the count property
 * arrive in OnPropertyChanged, where decreases are added to the total spent. Code that stops for a
 * shortage goes through HandleMissingResource, which compares the same held amount that PriceText
 * uses for its colouring.
 */
#include "game/progression/MetaResource.h"

#include "framework/meta_system/Meta.h"
#include "framework/utils/Helpers.h"
#include "game/progression/MetaConsts.h"
#include "game/progression/MetaKey.h"
#include "game/progression/ProgressionHooks.h"
#include "framework/utils/NumberFormat.h"

using namespace VL::MetaSystem;

const MetaEnumInfo& DescribeEnum(MetaResourceType) {
    static const MetaEnumInfo info{"MetaResourceType",
                                   {{"General", 0}, {"Gold", 1}, {"Gems", 2}, {"Keys", 3}, {"Exp", 4}, {"Boost", 5}}};
    return info;
}

// "spent" is registered without a setter, so through the property it can only be read; its value
// moves as a side effect of lowering "count".
void MetaResource::Describe(MetaClassBuilder<MetaResource>& c) {
    c.PublicField("displayName", &MetaResource::displayName)
        .PublicField("initialCount", &MetaResource::initialCount)
        .PublicField("type", &MetaResource::type)
        .Field("_count", &MetaResource::_count, MetaDataAttribute().Range(kNotNegative))
        .Field("_spent", &MetaResource::_spent, MetaDataAttribute().Range(kNotNegative))
        .Property("count", &MetaResource::count, &MetaResource::SetCount)
        .Property("spent", &MetaResource::spent)
        .Message(MetaMessage::Awake, &MetaResource::MetaAwake)
        .StaticMessage(MetaMessage::StaticAwake, &MetaResource::MetaStaticAwake);
}

// Null when no Keys resource is bound, and also when the bound one is not a MetaKey.
MetaKey* MetaResource::keys() { return dynamic_cast<MetaKey*>(s_keys.Get()); }

void MetaResource::BindWellKnown(const std::vector<MetaResource*>& resources) {
    // Grouping comes before binding so that two resources of one type are noticed instead of the
    // later one replacing the earlier.
    std::vector<std::pair<MetaResourceType, std::vector<MetaResource*>>> groups;
    for (MetaResource* resource : resources) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == resource->type; });
        if (group == groups.end()) group = groups.insert(groups.end(), {resource->type, {}});
        group->second.push_back(resource);
    }
    for (const auto& [type, members] : groups) {
        // Skipped ahead of the size check, so General resources may be as many as the assets need.
        if (type == MetaResourceType::General) continue;
        if (members.size() > 1)
            throw MetaError("Found " + std::to_string(members.size()) + " MetaResources of type '" +
                            DescribeEnum(type).NameOf(static_cast<int32_t>(type)).value_or("") + "'!");
        Engine::Handle<MetaResource> handle(members.front());
        switch (type) {
            case MetaResourceType::Gold: s_gold = handle; break;
            case MetaResourceType::Gems: s_gems = handle; break;
            case MetaResourceType::Keys: s_keys = handle; break;
            case MetaResourceType::Exp: s_exp = handle; break;
            case MetaResourceType::Boost: s_boost = handle; break;
            default: break;
        }
    }
}

void MetaResource::ClearWellKnown() { s_gold = s_gems = s_keys = s_exp = s_boost = {}; }

void MetaResource::MetaStaticAwake() {
    if (Meta::Instantiated()) BindWellKnown(Meta::EarlyInstance()->FindObjects<MetaResource>());
}

// Writes the field directly instead of calling SetCount, so the starting amount is not announced
// as a change of count.
void MetaResource::MetaAwake() { _count = initialCount; }

void MetaResource::OnPropertyChanged(const std::string& propertyName, const MetaValue& before, const MetaValue& after) {
    MetaObject::OnPropertyChanged(propertyName, before, after);
    if (propertyName != countProperty) return;
    const int32_t old = FromMetaValue<int32_t>(before);
    const int32_t now = FromMetaValue<int32_t>(after);
    // Going from 50 to 30 adds 20 to the total; going from 30 to 45 adds nothing, so a refund does
    // not lower it.
    if (now < old) _spent += old - now;
}

std::string MetaResource::IconText() const { return VL::Utils::Helpers::SpriteTag(metaID()); }

std::string MetaResource::PriceText(int32_t price, bool withIcon) const {
    std::string text = withIcon ? IconText() : std::string();
    const bool missing = count() < price;
    // The colour opens after the icon, so only the number is wrapped. With 80 held, a price of 100
    // is coloured and a price of 80 is not.
    if (missing) text += MetaConsts::RequiredColorTag();
    text += VL::Utils::NumberFormat::Count(price);
    if (missing) text += "</color>";
    return text;
}

bool MetaResource::HandleMissingResource(int32_t required) {
    if (count() >= required) return false;
    IProgressionHooks::Current().OpenMissingResources(*this, required);
    return true;
}
