/*
 * Converts single values to the text stored in the save file and back. Writing goes mainly by the
 * kind the value holds, reading by the declared type. The number parsers report bad text as
 * nullopt, which LoadString turns into a MetaError, so callers have one kind of failure to handle.
 * Links take a path of their own through JSON: LinkText and PairJson call each other for nested
 * links, and ReadLink hands the parsed JSON to the asset reader.
 */
#include "framework/meta_system/MetaSaveText.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "framework/meta_system/MetaJsonReader.h"
#include "framework/meta_system/MetaObject.h"

namespace VL::MetaSystem {
namespace {

using nlohmann::json;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, so the result does not depend on the process locale.
        const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// Never returns, which is why the cases in LoadString that end with this call need no break and
// cannot run into the next case.
[[noreturn]] void Unreadable(std::string_view text, const MetaType& type) {
    throw MetaError("'" + std::string(text) + "' is not a value of type " + type.FullName());
}

std::optional<int32_t> ParseInt(std::string_view text) {
    // The form the file writes, read at once: up to nine digits, which cannot overflow, after
    // an optional '-'.
    const bool negative = !text.empty() && text.front() == '-';
    const std::size_t first = negative ? 1 : 0;
    // An empty text or a lone "-" has no digit after `first` and goes on to the general path.
    // "-120" has three digits from index 1, gives 120 and returns -120.
    if (text.size() > first && text.size() - first <= 9) {
        int32_t value = 0;
        std::size_t i = first;
        // Stops at the first character that is no digit; `i` then falls short of the end and the
        // general path decides, which is how " 42" still reads as 42.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
        if (i == text.size()) return negative ? -value : value;
    }
    text = Trim(text);
    // One sign at most: a '+' is dropped, and no sign may follow it.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this check "+-5" would read as -5, because from_chars accepts a leading '-'
        // itself.
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "2147483648" sets `ec` for overflow, while "12abc" parses 12 without
    // an error but stops before the end.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    // These three spellings must match in case. Other words fail at the character check below, so
    // from_chars never sees the "inf" and "nan" forms it would accept.
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    std::string digits;
    digits.reserve(text.size());
    bool fraction = false;
    for (const char c : text) {
        if (c == '.' || c == 'e' || c == 'E') fraction = true;
        // Commas are dropped only before a point or exponent, and group sizes are not checked:
        // "1,234.5" becomes "1234.5" and "1,2" becomes "12". In "1.5,2" the comma is kept, so the
        // next line rejects the text.
        if (c == ',' && !fraction) continue;  // thousands separator
        if (!(c >= '0' && c <= '9') && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') return std::nullopt;
        digits += c;
    }
    std::string_view rest = digits;
    // from_chars takes no leading '+', so one is removed here; a second one makes the text
    // unreadable.
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    if (rest.empty() || rest.front() == '+') return std::nullopt;
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
    // A number beyond the float range, such as "1E+39", is rejected here and does not become
    // infinity.
    if (ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return value;
}

// A value inside a link's pair, as the asset reader reads it back.
json PairJson(const MetaValue& value) {
    switch (value.Kind()) {
        case MetaKind::Empty: return nullptr;
        case MetaKind::Int32: return *value.Int32();
        // Widening to double is exact, but the JSON then shows the double's digits: 0.1f is
        // written as 0.10000000149011612.
        case MetaKind::Float: return static_cast<double>(*value.Float());
        case MetaKind::Bool: return *value.Bool();
        case MetaKind::String: return *value.String();
        // Parsed back from its text so that the inner link nests as a JSON object; the bare text
        // would be stored as a quoted string.
        case MetaKind::Link: return json::parse(MetaSaveText::LinkText(*value.Link()));
        case MetaKind::Array:
        case MetaKind::List: {
            json items = json::array();
            for (const MetaValue& item : value.Items()) items.push_back(PairJson(item));
            return items;
        }
        default: return value.ToText();  // enumerations, dates, spans and objects by their text
    }
}

}  // namespace

std::string MetaSaveText::SaveString(const MetaValue& value, const MetaType& type) {
    // Needs both a declared link type and a link in the value; a link held under another declared
    // type is written as its type name below.
    if (type.kind == MetaKind::Link && value.Link()) return LinkText(*value.Link());
    switch (value.Kind()) {
        case MetaKind::Array:
        case MetaKind::List:
        case MetaKind::Link: return value.TypeName();
        default: return value.ToText();
    }
}

std::string MetaSaveText::LinkText(const MetaLink& link) {
    json pairs = json::array();
    // Each pair is a two-element array, which keeps the link's order and any repeated name; a JSON
    // object keyed by name would keep neither.
    for (const auto& [name, value] : link) pairs.push_back(json::array({name, PairJson(value)}));
    const MetaObject* object = link.GetMetaObject();
    json text = {{"object", object ? json(object->metaID()) : json(nullptr)}, {"pairs", std::move(pairs)}};
    // Written on one line without spaces. Invalid UTF-8 in a string is replaced by U+FFFD, where
    // the default handler would throw and abort the save.
    return text.dump(-1, ' ', false, json::error_handler_t::replace);
}

MetaValue MetaSaveText::ReadLink(std::string_view text, const IMetaObjectFinder& objects) {
    // Parsing without exceptions yields a discarded value on bad JSON, so the caller gets a
    // MetaError and not the library's own exception type.
    const json parsed = json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) throw MetaError("'" + std::string(text) + "' is not the text of a link");
    return MetaJsonReader::ReadValue(parsed, MetaTraits<MetaLink>::Type(), objects);
}

MetaValue MetaSaveText::LoadString(std::optional<std::string_view> text, const MetaType& type,
                                   const IMetaObjectFinder& objects) {
    // Absent text differs from empty text: "" goes on to the second switch, where a string takes
    // it as it is and an integer rejects it.
    if (!text) {
        switch (type.kind) {
            case MetaKind::Object:
            case MetaKind::String:
            case MetaKind::Link: return {};
            case MetaKind::Float: return MetaValue(0.0f);
            default: throw MetaError("An empty value cannot be read as " + type.FullName());
        }
    }
    const std::string_view str = *text;
    switch (type.kind) {
        case MetaKind::Object: {
            // The name is looked up untrimmed. An unknown name or an object of the wrong class is
            // a successful read of an empty reference, not an error.
            MetaObject* object = objects.FindObject(str);
            if (!object || !type.isInstance(*object)) return {};
            return MetaValue(object);
        }
        case MetaKind::Int32:
            if (const auto value = ParseInt(str)) return MetaValue(*value);
            Unreadable(str, type);
        case MetaKind::Float:
            if (const auto value = ParseFloat(str)) return MetaValue(*value);
            Unreadable(str, type);
        case MetaKind::Bool: {
            const std::string_view word = Trim(str);
            if (EqualsIgnoreCase(word, "True")) return MetaValue(true);
            if (EqualsIgnoreCase(word, "False")) return MetaValue(false);
            Unreadable(str, type);
        }
        case MetaKind::Enum: {
            // The name is tried first and must match as written; the number form goes through
            // ParseInt, which allows surrounding spaces. If the members are 0 to 2, "7" parses but
            // has no name and ends in the error.
            std::optional<int32_t> number = type.enumInfo->ValueOf(str);
            // A number is taken only when it is one of the members: a value the program does
            // not know would otherwise be carried along as if it were one.
            if (!number) {
                const auto parsed = ParseInt(str);
                if (parsed && type.enumInfo->NameOf(*parsed)) number = parsed;
            }
            if (!number) throw MetaError("'" + std::string(str) + "' is no member of " + type.FullName());
            return MetaValue(MetaEnumValue{type.enumInfo, *number});
        }
        case MetaKind::String: return MetaValue(std::string(str));
        case MetaKind::TimeSpan:
            if (const auto span = TimeSpan::Parse(str)) return MetaValue(*span);
            Unreadable(str, type);
        case MetaKind::DateTime:
            if (const auto date = DateTime::Parse(str)) return MetaValue(*date);
            Unreadable(str, type);
        case MetaKind::Link: return ReadLink(str, objects);
        // Arrays and lists have no single text to read back, so the type name SaveString writes
        // for them ends in the throw below.
        case MetaKind::Empty:
        case MetaKind::Array:
        case MetaKind::List: break;
    }
    throw MetaError("A value of type " + type.FullName() + " cannot be read from text");
}

}  // namespace VL::MetaSystem
