/*
 * Names declared types, tests whether a value fits one and supplies their zero values. FullName
 * and CanHold follow the element pointer recursively, so nested arrays and lists need no special
 * handling. The functions read the member that belongs to the kind, which must therefore be set:
 * enumInfo for enumerations, element for sequences, isInstance for objects.
 */
#include "framework/meta_system/MetaType.h"

#include "framework/meta_system/MetaObject.h"
#include "framework/meta_system/MetaValue.h"

namespace VL::MetaSystem {

std::optional<std::string> MetaEnumInfo::NameOf(int32_t value) const {
    // The first match wins when several members share a number.
    for (const auto& [member, number] : members)
        if (number == value) return member;
    return std::nullopt;
}

std::optional<int32_t> MetaEnumInfo::ValueOf(std::string_view member) const {
    for (const auto& [memberName, number] : members)
        if (memberName == member) return number;
    return std::nullopt;
}

std::string MetaType::FullName() const {
    std::string name;
    switch (kind) {
        case MetaKind::Empty: break;
        case MetaKind::Int32: name = "System.Int32"; break;
        case MetaKind::Float: name = "System.Single"; break;
        case MetaKind::Bool: name = "System.Boolean"; break;
        case MetaKind::String: name = "System.String"; break;
        case MetaKind::Enum: name = enumInfo->name; break;
        case MetaKind::DateTime: name = "System.DateTime"; break;
        case MetaKind::TimeSpan: name = "System.TimeSpan"; break;
        case MetaKind::Object: name = className; break;
        case MetaKind::Link: name = "VL.MetaSystem.MetaLink"; break;
        case MetaKind::Array: name = element->FullName() + "[]"; break;
        case MetaKind::List: name = "System.Collections.Generic.List`1[" + element->FullName() + "]"; break;
    }
    // The wrapper goes around the finished name: a nullable int32_t gives
    // "System.Nullable`1[System.Int32]".
    return nullable ? "System.Nullable`1[" + name + "]" : name;
}

bool MetaType::IsValueKind() const {
    switch (kind) {
        case MetaKind::Int32:
        case MetaKind::Float:
        case MetaKind::Bool:
        case MetaKind::Enum:
        case MetaKind::DateTime:
        case MetaKind::TimeSpan: return true;
        default: return false;
    }
}

bool MetaType::CanHold(const MetaValue& value) const {
    const MetaKind held = value.Kind();
    // This comes before the kind comparison, since an empty value never has the kind of a declared
    // type.
    if (held == MetaKind::Empty) return nullable || IsReferenceKind();
    if (held != kind) return false;
    switch (kind) {
        case MetaKind::Enum: return value.Enum()->info == enumInfo;
        // Tests by dynamic_cast in the types MetaTraits makes, so objects of derived classes fit
        // too.
        case MetaKind::Object: return isInstance(*value.Object());
        case MetaKind::Array:
        case MetaKind::List:
            // A sequence tagged with this very type is accepted without looking at its items.
            // Others are checked item by item, so an empty array fits an array type of whatever
            // element.
            if (value.SequenceType() == this) return true;
            for (const MetaValue& item : value.Items())
                if (!element->CanHold(item)) return false;
            return true;
        default: return true;
    }
}

MetaValue MetaType::ZeroValue() const {
    // Must come before the switch, or a nullable number would start as 0 instead of no value.
    if (nullable) return {};
    switch (kind) {
        case MetaKind::Int32: return MetaValue(int32_t{0});
        case MetaKind::Float: return MetaValue(0.0f);
        case MetaKind::Bool: return MetaValue(false);
        case MetaKind::Enum: return MetaValue(MetaEnumValue{enumInfo, 0});
        case MetaKind::DateTime: return MetaValue(DateTime{});
        case MetaKind::TimeSpan: return MetaValue(TimeSpan{});
        default: return {};
    }
}

}  // namespace VL::MetaSystem
