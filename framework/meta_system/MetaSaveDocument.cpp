#include "framework/meta_system/MetaSaveDocument.h"

#include "engine/core/Log.h"
#include "framework/meta_system/MetaSaveText.h"

namespace VL::MetaSystem {

void MetaSaveDocument::Save(MetaXmlWriter& xml, const std::vector<IMetaTarget*>& components,
                            const std::vector<IMetaTarget*>& objects) {
    xml.StartElement(SaveElementMeta);
    const auto writeAll = [&xml](std::string_view element) {
        return [&xml, element](const MetaReflection::Type& record, const std::vector<IMetaTarget*>& group) {
            for (const IMetaTarget* target : group) SaveTarget(xml, element, *target, record);
        };
    };
    MetaReflection::ForeachType(components, writeAll(SaveElementComponent));
    MetaReflection::ForeachType(objects, writeAll(SaveElementObject));
    xml.EndElement();
}

void MetaSaveDocument::SaveTarget(MetaXmlWriter& xml, std::string_view element, const IMetaTarget& target,
                                  const MetaReflection::Type& record) {
    xml.StartElement(element);
    xml.Attribute(SaveAttributeID, target.metaID());
    for (const MetaReflection::DataField& data : record.DataFields()) {
        const MetaField& field = *data.Field;
        const MetaValue value = field.get(target);
        if (value.IsEmpty()) {
            xml.StartElement(SaveElementNull);
            xml.Attribute(SaveAttributeID, field.name);
            xml.EndElement();
            continue;
        }
        const std::size_t replacedBefore = xml.ReplacedCharacters();
        xml.StartElement(SaveElementField);
        xml.Attribute(SaveAttributeID, field.name);
        Save(xml, value, *field.type);
        xml.EndElement();
        if (xml.ReplacedCharacters() != replacedBefore)
            Engine::Log::Warning("Meta: the field '" + field.name + "' of '" + target.metaID() +
                                 "' holds characters an XML file cannot hold; each is saved as U+FFFD");
    }
    xml.EndElement();
}

void MetaSaveDocument::Save(MetaXmlWriter& xml, const MetaValue& value, const MetaType& type) {
    if (type.kind == MetaKind::Array || type.kind == MetaKind::List) {
        for (const MetaValue& item : value.Items()) {
            if (item.IsEmpty()) {
                xml.StartElement(SaveElementNull);
                xml.EndElement();
            } else if (type.element->kind == MetaKind::Array || type.element->kind == MetaKind::List) {
                Save(xml, item, *type.element);
            } else {
                xml.ElementString(SaveElementValue, MetaSaveText::SaveString(item, *type.element));
            }
        }
        return;
    }
    xml.ElementString(SaveElementValue, MetaSaveText::SaveString(value, type));
}

bool MetaSaveDocument::ReadEntries(MetaXmlReader& xml, Entries& entries) {
    entries = Entries{};
    entries.isNull = xml.Name() == SaveElementNull;
    if (entries.isNull) return xml.Skip();
    const std::size_t depth = xml.Depth();
    while (xml.Read()) {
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
        entries.items.emplace_back(std::move(text));
    }
    return false;
}

MetaValue MetaSaveDocument::ToValue(const Entries& entries, const MetaType& type, const IMetaObjectFinder& objects) {
    if (entries.isNull) return {};
    if (!entries.fault.empty()) throw MetaError(entries.fault);
    const auto convert = [&objects](const std::optional<std::string>& item, const MetaType& as) {
        return MetaSaveText::LoadString(item ? std::optional<std::string_view>(*item) : std::nullopt, as, objects);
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
                                 const IMetaObjectFinder& objects, bool& documentOk) {
    Entries entries;
    if (!ReadEntries(xml, entries)) {
        documentOk = false;
        return;
    }
    const MetaField& field = *data.Field;
    try {
        MetaValue value = ToValue(entries, *field.type, objects);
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
        field.set(target, value);
    } catch (const MetaError&) {
        // This field keeps its value; the others are read.
    }
}

bool MetaSaveDocument::Load(MetaXmlReader& xml, const IMetaObjectFinder& objects, const ComponentFinder& components,
                            std::string* error) {
    IMetaTarget* target = nullptr;
    const MetaReflection::Type* record = nullptr;
    bool documentOk = true;
    while (documentOk && xml.Read()) {
        const auto type = xml.Type();
        if (type == MetaXmlReader::NodeType::EndElement && xml.Depth() == SaveDepthElement) {
            target = nullptr;
            record = nullptr;
            continue;
        }
        if (type != MetaXmlReader::NodeType::StartElement) continue;
        if (xml.Depth() == SaveDepthElement) {
            target = nullptr;
            record = nullptr;
            const std::string* id = xml.Attribute(SaveAttributeID);
            if (id && !id->empty()) {
                if (xml.Name() == SaveElementObject) target = objects.FindObject(*id);
                else if (xml.Name() == SaveElementComponent && components) target = components(*id);
            }
            if (target) record = MetaReflection::FindType(*target);
            if (!record) {
                target = nullptr;
                documentOk = xml.Skip();
            }
            continue;
        }
        if (xml.Depth() == SaveDepthField && target) {
            const std::string* id = xml.Attribute(SaveAttributeID);
            const MetaReflection::DataField* data = nullptr;
            if (id && !id->empty())
                for (const MetaReflection::DataField& candidate : record->DataFields())
                    if (candidate.Field->name == *id) {
                        data = &candidate;
                        break;
                    }
            if (!data) {
                documentOk = xml.Skip();
                continue;
            }
            LoadField(xml, *target, *data, objects, documentOk);
        }
    }
    const bool ok = documentOk && !xml.HasError() && xml.AtEnd();
    if (!ok && error) *error = xml.HasError() ? xml.Error() : std::string("The document ends early");
    return ok;
}

}  // namespace VL::MetaSystem
