#include "framework/meta_system/MetaSaveDocument.h"

#include <charconv>
#include <limits>
#include <typeinfo>
#include <unordered_set>

#include "engine/core/Log.h"
#include "framework/meta_system/MetaShortText.h"
#include "framework/meta_system/MetaSaveText.h"

namespace VL::MetaSystem {

namespace {

// The fixed lines of the document at one depth, written through MetaXmlWriter::Markup: what
// StartElement, Attribute, Text and EndElement would write, without their bookkeeping, since
// a save writes some thousands of them a frame.
std::string LineStart(std::size_t depth) {
    std::string line(2 * depth + 1, ' ');
    line.front() = '\n';
    return line;
}

struct Lines {
    explicit Lines(std::size_t depth)
        : indent(LineStart(depth)),
          value(indent + "  <" + std::string(MetaSaveNames::SaveElementValue) + ">"),
          emptyValue(indent + "  <" + std::string(MetaSaveNames::SaveElementValue) + " />"),
          nullItem(indent + "  <" + std::string(MetaSaveNames::SaveElementNull) + " />"),
          valueEnd("</" + std::string(MetaSaveNames::SaveElementValue) + ">") {}

    // A line break and the indentation of this depth.
    std::string indent;
    // The lines of a field's content, one deeper.
    std::string value;
    std::string emptyValue;
    std::string nullItem;
    std::string valueEnd;
};

// The lines of one persisted field at the depth of the fields.
struct FieldLines {
    FieldLines(const Lines& lines, const MetaField& field) {
        MetaXmlWriter escaped;
        escaped.MarkupText(field.name, true);
        const std::string id = std::string(MetaSaveNames::SaveAttributeID) + "=\"" + std::string(escaped.Document()) + "\"";
        null = lines.indent + "<" + std::string(MetaSaveNames::SaveElementNull) + " " + id + " />";
        start = lines.indent + "<" + std::string(MetaSaveNames::SaveElementField) + " " + id + ">";
        empty = lines.indent + "<" + std::string(MetaSaveNames::SaveElementField) + " " + id + " />";
        end = lines.indent + "</" + std::string(MetaSaveNames::SaveElementField) + ">";
        startValue = start + lines.value;
        valueEnd = lines.valueEnd + end;
    }
    std::string null, start, empty, end;
    // A field of one value written as the number or flag it holds: its start and the start of
    // its value element, and the end of both.
    std::string startValue, valueEnd;
};

bool IsSequence(const MetaType& type) { return type.kind == MetaKind::Array || type.kind == MetaKind::List; }

// True when the content of `value` as `type` writes any element: nested sequences are
// written flat, so one holding only empty sequences writes none.
bool HasContent(const MetaValue& value, const MetaType& type) {
    if (!IsSequence(type)) return true;
    for (const MetaValue& item : value.Items())
        if (item.IsEmpty() || !IsSequence(*type.element) || HasContent(item, *type.element)) return true;
    return false;
}

// The most characters a 32-bit integer takes in decimal ("-2147483648").
constexpr std::size_t MaxDigits = 11;

// The commonest kinds, a number or a flag, written in place as one line between `before` and
// `after`, without a string in between; they need no escape. False for any other kind.
bool WriteScalarLine(MetaXmlWriter& xml, std::string_view before, const MetaValue& value, std::string_view after) {
    if (const int32_t* number = value.Int32(); number) {
        char* at = xml.MarkupRoom(before.size() + MaxDigits + after.size());
        at = MetaXmlWriter::Copy(at, before);
        at = std::to_chars(at, at + MaxDigits, *number).ptr;
        xml.Commit(MetaXmlWriter::Copy(at, after));
        return true;
    }
    if (const bool* flag = value.Bool(); flag) {
        const std::string_view text = *flag ? "True" : "False";
        char* at = xml.MarkupRoom(before.size() + text.size() + after.size());
        at = MetaXmlWriter::Copy(at, before);
        at = MetaXmlWriter::Copy(at, text);
        xml.Commit(MetaXmlWriter::Copy(at, after));
        return true;
    }
    return false;
}

// One "value" element holding the text form of `value` as `type` (MetaSaveText).
void WriteValue(MetaXmlWriter& xml, const Lines& lines, const MetaValue& value, const MetaType& type) {
    if (WriteScalarLine(xml, lines.value, value, lines.valueEnd)) return;
    const std::string text = MetaSaveText::SaveString(value, type);
    if (text.empty()) {
        xml.Markup(lines.emptyValue);
        return;
    }
    xml.Markup(lines.value);
    xml.MarkupText(text, false);
    xml.Markup(lines.valueEnd);
}

void WriteContent(MetaXmlWriter& xml, const Lines& lines, const MetaValue& value, const MetaType& type) {
    if (!IsSequence(type)) {
        WriteValue(xml, lines, value, type);
        return;
    }
    for (const MetaValue& item : value.Items()) {
        if (item.IsEmpty()) xml.Markup(lines.nullItem);
        else if (IsSequence(*type.element)) WriteContent(xml, lines, item, *type.element);
        else WriteValue(xml, lines, item, *type.element);
    }
}

// The persisted fields of one target, each on its lines.
void SaveFields(MetaXmlWriter& xml, const Lines& lines, const IMetaTarget& target,
                const MetaReflection::Type& record, const std::vector<FieldLines>& fields) {
    const std::vector<MetaReflection::DataField>& data = record.DataFields();
    for (std::size_t i = 0; i < data.size(); ++i) {
        const MetaField& field = *data[i].Field;
        const MetaValue value = field.get(target);
        // A field of one number or flag: its start, value and end in one line.
        if (WriteScalarLine(xml, fields[i].startValue, value, fields[i].valueEnd)) continue;
        if (value.IsEmpty()) {
            xml.Markup(fields[i].null);
            continue;
        }
        if (!HasContent(value, *field.type)) {
            xml.Markup(fields[i].empty);
            continue;
        }
        const std::size_t replacedBefore = xml.ReplacedCharacters();
        xml.Markup(fields[i].start);
        WriteContent(xml, lines, value, *field.type);
        xml.Markup(fields[i].end);
        if (xml.ReplacedCharacters() != replacedBefore)
            Engine::Log::Warning("Meta: the field '" + field.name + "' of '" + target.metaID() +
                                 "' holds characters an XML file cannot hold; each is saved as U+FFFD");
    }
}

// A saved whole number within its field's range; one outside it (or outside the 32 bits of the
// field, as a number the file spells with more digits) is read as the nearer bound. `saved`,
// when given, is the number as the file spells it, for the warning.
int32_t Clamped(const IMetaTarget& target, const std::string& field, int64_t value, MetaIntRange range,
                std::string_view saved = {}) {
    if (range.min > range.max) range = MetaIntRange{};
    if (value >= range.min && value <= range.max) return static_cast<int32_t>(value);
    const int32_t bound = value < range.min ? range.min : range.max;
    const std::string held = saved.empty() ? std::to_string(value) : std::string(saved);
    MetaSaveDocument::WarnSavedField(target, field,
                                     "holds " + held + ", outside " + std::to_string(range.min) + " to " +
                                         std::to_string(range.max) + "; it is read as " + std::to_string(bound));
    return bound;
}

// A whole number written in decimal beyond the 32 bits of an int (a sign, then digits, blanks
// around them), saturated at the bounds of 64 bits; nullopt for any other text.
std::optional<int64_t> WideWholeNumber(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10)
            return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// The text of a field's single entry, or nullopt when it has none or is not a single value.
std::optional<std::string_view> SingleText(const MetaSaveDocument::Entries& entries) {
    if (entries.isNull || !entries.fault.empty() || entries.items.empty()) return std::nullopt;
    return entries.items.front();
}

// The saved text of a field, or a reason quoting it, for a warning: a long one is cut.
std::string Shown(std::string_view text, std::size_t most = 40) {
    return text.size() <= most ? std::string(text) : std::string(text.substr(0, most)) + "...";
}

}  // namespace

void MetaSaveDocument::Save(MetaXmlWriter& xml, const std::vector<IMetaTarget*>& components,
                            const std::vector<IMetaTarget*>& objects) {
    xml.StartElement(SaveElementMeta);
    const Lines elementLines(xml.Depth());
    const Lines fieldLines(xml.Depth() + 1);
    const auto writeAll = [&](std::string_view element) {
        return [&, element](const MetaReflection::Type& record, const std::vector<IMetaTarget*>& group) {
            std::vector<FieldLines> fields;
            fields.reserve(record.DataFields().size());
            for (const MetaReflection::DataField& data : record.DataFields())
                fields.emplace_back(fieldLines, *data.Field);
            const std::string start = elementLines.indent + "<" + std::string(element) + " " +
                                      std::string(SaveAttributeID) + "=\"";
            const std::string end = elementLines.indent + "</" + std::string(element) + ">";
            // An object's id is its name, read in place rather than copied out by metaID.
            const bool named = !record.Class().IsComponent();
            for (const IMetaTarget* target : group) {
                const std::string_view close = fields.empty() ? "\" />" : "\">";
                if (named) xml.MarkupAround(start, static_cast<const MetaObject&>(*target).Name(), close);
                else xml.MarkupAround(start, target->metaID(), close);
                if (fields.empty()) continue;
                SaveFields(xml, fieldLines, *target, record, fields);
                xml.Markup(end);
            }
        };
    };
    MetaReflection::ForeachType(components, writeAll(SaveElementComponent));
    MetaReflection::ForeachType(objects, writeAll(SaveElementObject));
    xml.EndElement();
}

bool MetaSaveDocument::ReadEntries(MetaXmlReader& xml, Entries& entries) {
    // Emptied, keeping the room of the field before.
    entries.items.clear();
    entries.joined.clear();
    entries.fault.clear();
    entries.isNull = xml.Name() == SaveElementNull;
    if (entries.isNull) return xml.Skip();
    const std::size_t depth = xml.Depth();
    for (;;) {
        // The entries as the file writes them, each read at once.
        std::string_view name;
        std::string_view plainText;
        if (xml.ReadPlainElement(name, plainText)) {
            if (name == SaveElementValue) entries.items.emplace_back(std::in_place, plainText);
            else if (name == SaveElementNull) entries.items.emplace_back(std::nullopt);
            else if (entries.fault.empty()) entries.fault = "Unknown value element";
            continue;
        }
        if (xml.ReadPlainEndTag()) {
            if (xml.Depth() == depth) return true;
            continue;
        }
        if (!xml.Read()) break;
        if (xml.Type() == MetaXmlReader::NodeType::EndElement && xml.Depth() == depth) return true;
        if (xml.Type() != MetaXmlReader::NodeType::StartElement || xml.Depth() != depth + 1) continue;
        if (xml.Name() == SaveElementNull) {
            entries.items.emplace_back(std::nullopt);
            if (!xml.Skip()) return false;
            continue;
        }
        if (xml.Name() != SaveElementValue) {
            if (entries.fault.empty()) entries.fault = "Unknown value element";
            if (!xml.Skip()) return false;
            continue;
        }
        // The text content of "value", its pieces joined; an element inside it is a fault.
        std::string text;
        const std::size_t valueDepth = xml.Depth();
        bool closed = false;
        while (xml.Read()) {
            if (xml.Type() == MetaXmlReader::NodeType::EndElement && xml.Depth() == valueDepth) {
                closed = true;
                break;
            }
            if (xml.Type() == MetaXmlReader::NodeType::Text) {
                text += xml.Value();
            } else if (xml.Type() == MetaXmlReader::NodeType::StartElement) {
                if (entries.fault.empty()) entries.fault = "A value holds an element";
                if (!xml.Skip()) return false;
            }
        }
        if (!closed) return false;
        entries.items.emplace_back(entries.joined.emplace_back(std::move(text)));
    }
    return false;
}

void MetaSaveDocument::WarnSavedField(const IMetaTarget& target, std::string_view field, const std::string& what) {
    Engine::Log::Warning("Meta: the saved field '" + std::string(field) + "' of '" + target.metaID() + "' " + what);
}

MetaValue MetaSaveDocument::ToValue(const Entries& entries, const MetaType& type, const IMetaObjectFinder& objects) {
    if (entries.isNull) {
        // The file writes a null only for a value that may be empty: one where a number, a flag
        // or a date belongs is damage, as a text that is no number is.
        if (type.IsValueKind() && !type.nullable) throw MetaError("null is not a value of type " + type.FullName());
        return {};
    }
    if (!entries.fault.empty()) throw MetaError(entries.fault);
    const auto convert = [&objects](const std::optional<std::string_view>& item, const MetaType& as) {
        return MetaSaveText::LoadString(item, as, objects);
    };
    if (type.kind == MetaKind::Array || type.kind == MetaKind::List) {
        std::vector<MetaValue> items;
        items.reserve(entries.items.size());
        for (const auto& item : entries.items) items.push_back(convert(item, *type.element));
        return MetaValue::Sequence(type, std::move(items));
    }
    if (entries.items.empty()) throw MetaError("No value");
    return convert(entries.items.front(), type);
}

void MetaSaveDocument::LoadField(MetaXmlReader& xml, IMetaTarget& target, const MetaReflection::DataField& data,
                                 const IMetaObjectFinder& objects, Entries& entries, bool& documentOk,
                                 std::vector<std::string>* unreadable) {
    if (!ReadEntries(xml, entries)) {
        documentOk = false;
        return;
    }
    const MetaField& field = *data.Field;
    const MetaIntRange range = field.mark && field.mark->RangeOf() ? field.mark->RangeOf()(target) : MetaIntRange{};
    try {
        MetaValue value;
        try {
            value = ToValue(entries, *field.type, objects);
        } catch (const MetaError&) {
            // A whole number too long for the field is out of range, not damage: it is read as
            // the nearest value the field may hold.
            const std::optional<std::string_view> text = SingleText(entries);
            const std::optional<int64_t> wide =
                field.type->kind == MetaKind::Int32 && text ? WideWholeNumber(*text) : std::nullopt;
            if (!wide) throw;
            value = MetaValue(Clamped(target, field.name, *wide, range, Shown(*text)));
        }
        // An array of a fixed number of slots (a car's part slots) keeps that number whatever
        // the file says: missing slots take the reset's default, extra ones are dropped, so
        // that code indexing the slots never runs out of them.
        const int32_t count = field.mark ? field.mark->Count() : 0;
        if (field.type->kind == MetaKind::Array && count > 0 &&
            value.Items().size() != static_cast<std::size_t>(count)) {
            std::vector<MetaValue> items = value.Items();
            const std::vector<MetaValue>& defaults = data.DefaultValue.Items();
            items.resize(static_cast<std::size_t>(count));
            for (std::size_t i = value.Items().size(); i < items.size() && i < defaults.size(); ++i)
                items[i] = defaults[i];
            value = MetaValue::Sequence(*field.type, std::move(items));
        }
        if (const int32_t* number = value.Int32(); number && field.mark && field.mark->RangeOf())
            value = MetaValue(Clamped(target, field.name, *number, range));
        if (field.mark && field.mark->RuleOf()) {
            std::string why;
            if (std::optional<MetaValue> kept = field.mark->RuleOf()(target, value, why)) {
                WarnSavedField(target, field.name, why);
                value = std::move(*kept);
            }
        }
        field.set(target, value);
    } catch (const MetaError& e) {
        // This field keeps its value; the others are read. The caller hears of it.
        if (!unreadable) return;
        const std::optional<std::string_view> text = SingleText(entries);
        const std::string held = text ? " holds '" + Shown(*text) + "'" : entries.isNull ? " holds null" : "";
        unreadable->push_back("the field '" + field.name + "' of '" + target.metaID() + "'" + held + " (" +
                              Shown(e.what(), 160) + ")");
    }
}

bool MetaSaveDocument::Load(MetaXmlReader& xml, const IMetaObjectFinder& objects, const ComponentFinder& components,
                            std::string* error, std::vector<std::string>* unreadable) {
    IMetaTarget* target = nullptr;
    const MetaReflection::Type* record = nullptr;
    // The objects of a class stand together: the record of the one before is nearly always
    // the record of the next.
    const std::type_info* lastClass = nullptr;
    const MetaReflection::Type* lastRecord = nullptr;
    // Where the search for the next field of the target starts.
    std::size_t nextField = 0;
    // The objects stand in load order: the one after the object before is tried first.
    std::size_t objectCursor = 0;
    Entries entries;
    // The elements read so far, and the fields of the current one by their index in the record,
    // for the warning of a repeat.
    std::unordered_set<const IMetaTarget*> elementsRead;
    std::vector<bool> fieldsRead;
    std::string firstRepeat;
    std::size_t repeats = 0;
    const auto repeated = [&](std::string what) {
        if (repeats++ == 0) firstRepeat = std::move(what);
    };
    bool documentOk = true;
    while (documentOk) {
        // The tags as the file writes them, each read at once; what else comes goes to Read.
        std::string_view plainName;
        std::string_view plainKey;
        std::string_view plainValue;
        const bool plainStart = xml.ReadPlainStartTag(plainName, plainKey, plainValue);
        if (!plainStart && !xml.ReadPlainEndTag() && !xml.Read()) break;
        const auto type = xml.Type();
        if (type == MetaXmlReader::NodeType::EndElement && xml.Depth() == SaveDepthElement) {
            target = nullptr;
            record = nullptr;
            continue;
        }
        if (type != MetaXmlReader::NodeType::StartElement) continue;
        // The start tag's id, or null when it has none.
        const std::string_view* id = plainStart ? (SameShortText(plainKey, SaveAttributeID) ? &plainValue : nullptr)
                                                : xml.Attribute(SaveAttributeID);
        if (xml.Depth() == SaveDepthElement) {
            target = nullptr;
            record = nullptr;
            if (id && !id->empty()) {
                if (xml.Name() == SaveElementObject) target = objects.FindNextObject(*id, objectCursor);
                else if (xml.Name() == SaveElementComponent && components) target = components(*id);
            }
            if (target) {
                const std::type_info& targetClass = typeid(*target);
                if (lastRecord && *lastClass == targetClass) {
                    record = lastRecord;
                } else {
                    record = MetaReflection::FindType(targetClass);
                    lastClass = &targetClass;
                    lastRecord = record;
                }
            }
            if (!record) {
                target = nullptr;
                documentOk = xml.Skip();
            } else {
                if (!elementsRead.insert(target).second)
                    repeated("the " + std::string(xml.Name()) + " '" + std::string(*id) + "'");
                fieldsRead.assign(record->DataFields().size(), false);
            }
            nextField = 0;
            continue;
        }
        if (xml.Depth() == SaveDepthField && target) {
            const MetaReflection::DataField* data = nullptr;
            if (id && !id->empty()) {
                // The fields stand in the order of the record: the one after the field before
                // is tried first.
                const std::vector<MetaReflection::DataField>& fields = record->DataFields();
                std::size_t i = nextField < fields.size() ? nextField : 0;
                for (std::size_t n = 0; n < fields.size(); ++n, i = i + 1 == fields.size() ? 0 : i + 1) {
                    if (SameShortText(fields[i].Field->name, *id)) {
                        data = &fields[i];
                        nextField = i + 1;
                        break;
                    }
                }
            }
            if (!data) {
                documentOk = xml.Skip();
                continue;
            }
            if (const std::size_t index = nextField - 1; fieldsRead[index])
                repeated("the field '" + data->Field->name + "' of '" + target->metaID() + "'");
            else
                fieldsRead[index] = true;
            LoadField(xml, *target, *data, objects, entries, documentOk, unreadable);
        }
    }
    if (repeats > 0)
        Engine::Log::Warning("Meta: the save file holds " + firstRepeat + " more than once" +
                             (repeats > 1 ? " (and " + std::to_string(repeats - 1) + " more repeats)" : std::string()) +
                             "; each later copy is read over the one before");
    const bool ok = documentOk && !xml.HasError() && xml.AtEnd();
    if (!ok && error) *error = xml.HasError() ? xml.Error() : std::string("The document ends early");
    return ok;
}

}  // namespace VL::MetaSystem
