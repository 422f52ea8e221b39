/*
 * Turns JSON assets into meta objects in two steps: Create makes an object from its class name,
 * and ReadFields later fills it field by field. Each field value goes through ReadValue, which
 * checks the nesting depth once and then lets ReadChecked choose a reader by the declared type,
 * recursing for sequences and link pairs. The readers report bad data by throwing MetaError;
 * sequences and links add the position of the error as it passes outward, and ReadFields logs it
 * and goes on with the next field.
 */
#include "framework/meta_system/MetaJsonReader.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/meta_system/MetaReflection.h"

namespace VL::MetaSystem {
namespace {

using nlohmann::json;

// ReadValue without the depth check, for the values inside one already checked.
MetaValue ReadChecked(const json& value, const MetaType& type, const IMetaObjectFinder& objects);

// It never returns, so callers need no return of their own after it.
[[noreturn]] void Expected(const MetaType& type, const json& found) {
    throw MetaError(std::string("expected ") + type.FullName() + ", found " + found.type_name());
}

MetaValue ReadInt(const json& value, const MetaType& type) {
    // Non-negative integers are compared while still unsigned. Read as int64_t first,
    // 18446744073709551615 would turn into -1 and pass the range check below; here it is refused,
    // as is 2147483648.
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            throw MetaError("the number " + value.dump() + " is out of the range of " + type.FullName());
        return MetaValue(static_cast<int32_t>(value.get<uint64_t>()));
    }
    // Negative integers get past this test, while a number written with a fraction, even 3.0, is
    // refused instead of rounded.
    if (!value.is_number_integer()) Expected(type, value);
    const int64_t number = value.get<int64_t>();
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        throw MetaError("the number " + value.dump() + " is out of the range of " + type.FullName());
    return MetaValue(static_cast<int32_t>(number));
}

MetaValue ReadFloat(const json& value, const MetaType& type) {
    if (!value.is_number()) Expected(type, value);
    // The finiteness test follows the narrowing because a valid double can be too large for a
    // float: 1e39 becomes infinity and is refused. Lost precision is accepted.
    const auto number = static_cast<float>(value.get<double>());
    if (!std::isfinite(number)) throw MetaError("the number " + value.dump() + " is out of the range of " + type.FullName());
    return MetaValue(number);
}

// The reference points into the JSON value itself, so it must not outlive that value.
const std::string& ReadText(const json& value, const MetaType& type) {
    if (!value.is_string()) Expected(type, value);
    return value.get_ref<const std::string&>();
}

MetaValue ReadObject(const json& value, const MetaType& type, const IMetaObjectFinder& objects) {
    const std::string& name = ReadText(value, type);
    MetaObject* object = objects.FindObject(name);
    if (!object) throw MetaError("no meta object is named '" + name + "'");
    // The name alone does not fix the class, so an object that exists but is of another class is
    // refused here, before it can reach a field declared for a different one.
    if (!type.isInstance(*object))
        throw MetaError("'" + name + "' is a " + MetaValue(object).TypeName() + ", not a " + type.FullName());
    return MetaValue(object);
}

// A pair value for a name the linked object has no member of: typed as JSON gives it.
MetaValue ReadUntyped(const json& value) {
    if (value.is_null()) return {};
    if (value.is_boolean()) return MetaValue(value.get<bool>());
    // Integers are tested before numbers in general, because is_number is true for them too. So 50
    // becomes an Int32 and 50.0 a Float, while 3000000000 is an error and does not fall back to
    // Float.
    if (value.is_number_integer() || value.is_number_unsigned()) return ReadInt(value, MetaTraits<int32_t>::Type());
    if (value.is_number()) return ReadFloat(value, MetaTraits<float>::Type());
    if (value.is_string()) return MetaValue(value.get<std::string>());
    throw MetaError(std::string("a link value cannot be ") + value.type_name());
}

MetaValue ReadLink(const json& value, const IMetaObjectFinder& objects) {
    // Unlike a plain reference, a link cannot have null as its object: the name must be a string.
    if (!value.is_object() || !value.contains("object") || !value["object"].is_string())
        throw MetaError("a link is an object with an \"object\" name and its \"pairs\"");
    const std::string& name = value["object"].get_ref<const std::string&>();
    MetaObject* object = objects.FindObject(name);
    if (!object) throw MetaError("no meta object is named '" + name + "'");
    MetaLink link(object);
    // The static array gives the reference below something lasting to bind to when the link has no
    // pairs. Only a missing key counts as none; "pairs": null is found and then fails the array
    // test.
    static const json noPairs = json::array();
    const auto found = value.find("pairs");
    const json& pairs = found == value.end() ? noPairs : *found;
    if (!pairs.is_array()) throw MetaError("the \"pairs\" of a link are an array");
    // The lookup uses the linked object's actual class. When no descriptor is found, every pair is
    // read untyped.
    const MetaReflection::Type* record = MetaReflection::FindType(*object);
    for (const json& pair : pairs) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string())
            throw MetaError("a link pair is [name, value]");
        const std::string& property = pair[0].get_ref<const std::string&>();
        const MetaType* memberType = nullptr;
        if (record) {
            // A property wins over a public field of the same name. The member's type decides the
            // reading: 50 becomes a Float for a Float member, but an Int32 when no member matches.
            if (const MetaProperty* p = record->Class().FindProperty(property)) memberType = p->type;
            else if (const MetaField* f = record->Class().FindPublicField(property)) memberType = f->type;
        }
        try {
            // ReadChecked suffices here because the depth check on the outermost value already
            // covered everything nested in it. A null pair value is accepted for an unknown name,
            // but for a member it must suit that member's type.
            link.Add(property, memberType ? ReadChecked(pair[1], *memberType, objects) : ReadUntyped(pair[1]));
        } catch (const MetaError& e) {
            // Rethrowing with the link and pair names lets an error deep inside nested links show
            // the whole way to it.
            throw MetaError("link to '" + name + "', pair '" + property + "': " + e.what());
        }
    }
    return MetaValue(link);
}

}  // namespace

MetaValue MetaJsonReader::ReadValue(const json& value, const MetaType& type, const IMetaObjectFinder& objects) {
    // Checked once here; the walk below recurses once per level.
    if (!Engine::JsonDepthWithinLimit(value)) throw MetaError(Engine::JsonTooDeepMessage());
    return ReadChecked(value, type, objects);
}

namespace {

MetaValue ReadChecked(const json& value, const MetaType& type, const IMetaObjectFinder& objects) {
    // Null is settled before the switch, so the readers below never have to treat it as a value.
    // An object reference may always be null; an Int32 may be only when its type is nullable.
    if (value.is_null()) {
        if (type.nullable || type.kind == MetaKind::Object) return {};
        Expected(type, value);
    }
    switch (type.kind) {
        case MetaKind::Int32: return ReadInt(value, type);
        case MetaKind::Float: return ReadFloat(value, type);
        case MetaKind::Bool:
            // There is no conversion from numbers or texts: 1 and "true" are both refused.
            if (!value.is_boolean()) Expected(type, value);
            return MetaValue(value.get<bool>());
        case MetaKind::String: return MetaValue(ReadText(value, type));
        case MetaKind::Enum: {
            const std::string& member = ReadText(value, type);
            // Only the member's name is accepted, since a number already fails in ReadText. The
            // resulting value keeps the enumeration's description beside the number.
            const auto number = type.enumInfo->ValueOf(member);
            if (!number) throw MetaError("'" + member + "' is no member of " + type.FullName());
            return MetaValue(MetaEnumValue{type.enumInfo, *number});
        }
        case MetaKind::DateTime: {
            const std::string& text = ReadText(value, type);
            const auto date = DateTime::Parse(text);
            if (!date) throw MetaError("'" + text + "' is not a date of the form MM/dd/yyyy HH:mm:ss");
            return MetaValue(*date);
        }
        case MetaKind::TimeSpan: {
            const std::string& text = ReadText(value, type);
            const auto span = TimeSpan::Parse(text);
            if (!span) throw MetaError("'" + text + "' is not a time span of the form [-][d.]hh:mm:ss[.fffffff]");
            return MetaValue(*span);
        }
        case MetaKind::Object: return ReadObject(value, type, objects);
        case MetaKind::Link: return ReadLink(value, objects);
        case MetaKind::Array:
        case MetaKind::List: {
            if (!value.is_array()) Expected(type, value);
            std::vector<MetaValue> items;
            items.reserve(value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
                try {
                    // A null element that the element type allows stays in the list as an empty
                    // value, so later elements keep their positions.
                    items.push_back(ReadChecked(value[i], *type.element, objects));
                } catch (const MetaError& e) {
                    // Positions count from zero, and nested sequences add up: "element 1: element
                    // 0: ..." is the first entry of the second inner list. One bad element
                    // discards the whole sequence.
                    throw MetaError("element " + std::to_string(i) + ": " + e.what());
                }
            }
            return MetaValue::Sequence(type, std::move(items));
        }
        case MetaKind::Empty: break;
    }
    // Reached for a type of kind Empty, which no JSON value can satisfy.
    Expected(type, value);
}

}  // namespace

// The caller owns the result. References are not resolved here, so objects can be created in any
// order before ReadFields needs to find them by name.
std::unique_ptr<MetaObject> MetaJsonReader::Create(const json& asset, const std::string& name) {
    if (!asset.is_object() || !asset.contains("class") || !asset["class"].is_string()) {
        Engine::Log::Error("MetaJsonReader: asset '" + name + "' does not name its \"class\"");
        return nullptr;
    }
    const std::string& className = asset["class"].get_ref<const std::string&>();
    const MetaReflection::Type* record = MetaReflection::FindTypeByName(className);
    // A registered component class is refused with the same message as an unregistered one, as
    // components are not created from assets here.
    if (!record || record->Class().IsComponent()) {
        Engine::Log::Error("MetaJsonReader: asset '" + name + "' names the unknown class '" + className + "'");
        return nullptr;
    }
    std::unique_ptr<MetaObject> object = record->Class().Create();
    if (!object) {
        Engine::Log::Error("MetaJsonReader: asset '" + name + "' names the abstract class '" + className + "'");
        return nullptr;
    }
    object->SetName(name);
    return object;
}

// The result is false without a log entry when the target's class has no descriptor; the other
// failures are logged.
bool MetaJsonReader::ReadFields(IMetaTarget& target, const json& asset, const IMetaObjectFinder& objects) {
    const std::string id = target.metaID();
    const MetaReflection::Type* record = MetaReflection::FindType(target);
    if (!record) return false;
    if (!asset.is_object()) {
        Engine::Log::Error("MetaJsonReader: asset '" + id + "' is not a JSON object");
        return false;
    }
    // An asset without "fields" is complete: the target keeps the values it already has.
    if (!asset.contains("fields")) return true;
    const json& fields = asset["fields"];
    if (!fields.is_object()) {
        Engine::Log::Error("MetaJsonReader: the \"fields\" of asset '" + id + "' are not a JSON object");
        return false;
    }
    bool complete = true;
    for (const auto& [name, value] : fields.items()) {
        const MetaField* field = record->Class().FindField(name);
        if (!field) {
            Engine::Log::Warning("MetaJsonReader: asset '" + id + "' has a field '" + name + "' that class '" +
                                 record->Class().FullName() + "' does not have");
            // An unknown field does not clear the result, so an asset whose only trouble is a
            // surplus name still returns true.
            continue;
        }
        try {
            // The value is read completely before set is called, so a failed read cannot leave a
            // field half changed. Fields assigned earlier are not rolled back: with a bad second
            // field out of three, the first and third are set and the result is false.
            field->set(target, ReadValue(value, *field->type, objects));
        } catch (const MetaError& e) {
            Engine::Log::Error("MetaJsonReader: asset '" + id + "', field '" + name + "': " + e.what());
            complete = false;
        }
    }
    return complete;
}

}  // namespace VL::MetaSystem
