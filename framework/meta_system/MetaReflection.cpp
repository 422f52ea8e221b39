/*
 * Keeps one record per meta class, derived from the program's class table, and uses the records to
 * send messages to objects and reset their persisted fields. Registration only writes descriptors
 * into the table. The first lookup afterwards finds the records missing or out of date and
 * rebuilds them all. Message and reset calls take lists of targets, find the record by each
 * target's dynamic class and act through the descriptor's handlers and setters. All of this shares
 * one registry without a lock.
 */
#include "framework/meta_system/MetaReflection.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "framework/meta_system/MetaComponent.h"

namespace VL::MetaSystem {
namespace {

// The class-table module that SetRegistration writes.
constexpr const char* RegisteredModule = "VL.MetaSystem.MetaReflection";

struct Registry {
    bool built = false;
    // The class table's version the records were built from.
    uint64_t version = 0;
    // Owns the records. The two containers below hold plain pointers into it, which stay valid
    // while the vector grows because each record has its own allocation.
    std::vector<std::unique_ptr<MetaReflection::Type>> records;
    std::vector<const MetaReflection::Type*> ordered;
    std::unordered_map<std::type_index, const MetaReflection::Type*> byClass;
};

Registry& TheRegistry() {
    static Registry registry;  // main thread only
    return registry;
}

// Lookups go through here, so a change of the class table is noticed at the next query and not
// when it happens.
Registry& Built() {
    Registry& r = TheRegistry();
    if (!r.built || r.version != Utils::Reflection::Version()) MetaReflection::Rebuild();
    return r;
}

std::string UnsupportedType(const std::type_info& type) {
    return "MetaReflection: Unsupported type '" + Engine::TypeNameOf(type) + "'";
}

// The reset default of a persisted field, from its mark.
MetaValue DefaultOf(const MetaField& field, const MetaClass& described) {
    const MetaDataAttribute& mark = *field.mark;
    const MetaType& type = *field.type;
    const MetaValue& given = mark.DefaultValue();
    const auto badDefault = [&] {
        Engine::Log::Error("Field '" + field.name + "' of type '" + described.FullName() +
                           "' has bad default value! Type '" + type.FullName() + "' is not assignable from '" +
                           given.TypeName() + "'!");
    };
    // For an array the mark's default describes one element: a Count of 3 with default 7 gives {7,
    // 7, 7}. An unsuitable default is logged and gives three empty elements, and a Count of zero
    // or less gives an empty sequence.
    if (type.kind == MetaKind::Array) {
        MetaValue element = given;
        if (!given.IsEmpty() && !type.element->CanHold(given)) {
            badDefault();
            element = MetaValue();
        }
        const std::size_t count = mark.Count() > 0 ? static_cast<std::size_t>(mark.Count()) : 0;
        return MetaValue::Sequence(type, std::vector<MetaValue>(count, element));
    }
    if (given.IsEmpty()) return type.ZeroValue();
    if (!type.CanHold(given)) {
        badDefault();
        return type.ZeroValue();
    }
    return given;
}

}  // namespace

const MetaClass::InstanceHandler* MetaReflection::Type::GetMessage(Message message) const {
    if (message == Message::StaticAwake || message == Message::StaticStart) return nullptr;
    return m_class->FindHandler(message);
}

const MetaClass::StaticHandler* MetaReflection::Type::GetStaticMessage(Message message) const {
    if (message != Message::StaticAwake && message != Message::StaticStart) return nullptr;
    return m_class->FindStaticHandler(message);
}

// The record points at the descriptor and its fields without owning them, so both must outlive it.
// Defaults of inherited fields are worked out again for each class, and a bad one is logged under
// the name of the class being built, not of the base that declares it.
std::unique_ptr<MetaReflection::Type> MetaReflection::Type::Build(const MetaClass& cls) {
    auto record = std::make_unique<Type>();
    record->m_class = &cls;
    for (const MetaClass* c = &cls; c; c = c->Base())
        for (const MetaField& field : c->OwnFields())
            if (field.mark) record->m_dataFields.push_back(DataField{&field, DefaultOf(field, cls)});
    return record;
}

void MetaReflection::TypeTable::Add(Utils::TypeInfo info, const MetaClass& described) {
    for (const Utils::TypeInfo& known : m_module.types)
        if (known.type == info.type) {
            Engine::Log::Error("MetaReflection: type '" + described.FullName() + "' is registered twice");
            return;
        }
    // Attaches the descriptor under which Rebuild later finds the class; without this attribute
    // the entry is left out of the registry.
    info.Attribute(MetaClassAttribute{&described});
    m_module.types.push_back(std::move(info));
}

Utils::TypeModule MetaReflection::Module(std::string name, const Registration& registration) {
    TypeTable table(std::move(name));
    if (registration) registration(table);
    return table.TakeModule();
}

// The whole module is put together before it is handed to the class table. A ReflectionError is
// logged and goes no further, and in either case the records are marked stale.
void MetaReflection::SetRegistration(const Registration& registration) {
    try {
        Utils::Reflection::SetModule(Module(RegisteredModule, registration));
    } catch (const Utils::ReflectionError& error) {
        Engine::Log::Error(error.what());
    }
    TheRegistry().built = false;
}

// Destroys the existing records, so Type pointers obtained earlier must not be used after it.
void MetaReflection::Rebuild() {
    Registry& r = TheRegistry();
    r.records.clear();
    r.ordered.clear();
    r.byClass.clear();
    // Set before the records are made, so a lookup made during the build gets the registry as
    // filled so far and does not start another rebuild.
    r.built = true;
    r.version = Utils::Reflection::Version();
    const auto add = [&r](const Utils::TypeInfo* info) {
        const MetaClassAttribute* attribute = info->FindAttribute<MetaClassAttribute>();
        if (!attribute || !attribute->describedClass) {
            Engine::Log::Error("MetaReflection: type '" + info->name + "' has no meta class descriptor");
            return;
        }
        const MetaClass& described = *attribute->describedClass;
        r.records.push_back(Type::Build(described));
        r.ordered.push_back(r.records.back().get());
        r.byClass.emplace(described.Type(), r.records.back().get());
    };
    for (const Utils::TypeInfo* info : Utils::Reflection::FindAllGenericTypes<MetaComponent>()) add(info);
    for (const Utils::TypeInfo* info : Utils::Reflection::FindAllDerivedTypes<MetaObject>()) add(info);
}

const std::vector<const MetaReflection::Type*>& MetaReflection::Types() { return Built().ordered; }

const MetaReflection::Type* MetaReflection::TryFindType(const std::type_info& type) {
    const Registry& r = Built();
    auto it = r.byClass.find(std::type_index(type));
    return it == r.byClass.end() ? nullptr : it->second;
}

const MetaReflection::Type* MetaReflection::FindType(const std::type_info& type) {
    const Type* record = TryFindType(type);
    if (!record) Engine::Log::Error(UnsupportedType(type));
    return record;
}

const MetaReflection::Type* MetaReflection::FindTypeByName(std::string_view fullName) {
    for (const Type* record : Built().ordered)
        if (record->Class().FullName() == fullName) return record;
    return nullptr;
}

void MetaReflection::InvokeMessage(Message message, IMetaTarget& target) { InvokeMessageOn(message, {&target}); }

// Targets must not be null, since typeid needs an object; Collect drops null ones beforehand.
// Classes in the order A, A, B, A cost three lookups, because only the class just before is
// remembered. When an unregistered class throws, the targets ahead of it have already had the
// message.
void MetaReflection::InvokeMessageOn(Message message, const std::vector<IMetaTarget*>& targets) {
    const std::type_info* previous = nullptr;
    const MetaClass::InstanceHandler* handler = nullptr;
    for (IMetaTarget* target : targets) {
        const std::type_info& type = typeid(*target);
        if (!previous || type != *previous) {
            const Type* record = FindType(type);
            if (!record) throw MetaError(UnsupportedType(type));
            handler = record->GetMessage(message);
            previous = &type;
        }
        // A registered class without a handler for this message is passed over silently.
        if (handler) (*handler)(*target);
    }
}

void MetaReflection::InvokeStaticMessage(Message message) {
    // A handler may not change the registry; the list is copied all the same so that a
    // Rebuild from inside a handler cannot pull it away mid-walk.
    const std::vector<const Type*> records = Types();
    for (const Type* record : records)
        if (const MetaClass::StaticHandler* handler = record->GetStaticMessage(message)) (*handler)();
}

void MetaReflection::ResetData(IMetaTarget& target) { ResetDataOn({&target}); }

void MetaReflection::ResetDataOn(const std::vector<IMetaTarget*>& targets) {
    ForeachTypeOn(targets, [](const Type& record, const std::vector<IMetaTarget*>& group) {
        for (IMetaTarget* target : group) {
            for (const DataField& data : record.DataFields()) {
                const MetaType& type = *data.Field->type;
                if (type.kind == MetaKind::Array || type.IsValueKind()) data.Field->set(*target, data.DefaultValue);
            }
        }
    });
}

// Targets of classes A, B, A become the groups A with the first and third, then B with the second.
// Grouping is finished before the first action runs.
void MetaReflection::ForeachTypeOn(const std::vector<IMetaTarget*>& targets, const GroupAction& action) {
    std::vector<std::pair<std::type_index, std::vector<IMetaTarget*>>> groups;
    // Targets of a class mostly stand together: the group of the target before is tried
    // first, by the address of its type_info (the same class nearly always has the same one),
    // before the groups are searched by type.
    const std::type_info* lastType = nullptr;
    std::size_t lastGroup = 0;
    for (IMetaTarget* target : targets) {
        const std::type_info& info = typeid(*target);
        // A different address does not prove a different class, so a miss here only leads to the
        // search by type_index, which compares the types themselves.
        if (&info != lastType) {
            const std::type_index type(info);
            auto it = std::find_if(groups.begin(), groups.end(), [&type](const auto& g) { return g.first == type; });
            if (it == groups.end()) {
                groups.emplace_back(type, std::vector<IMetaTarget*>{});
                it = std::prev(groups.end());
            }
            lastType = &info;
            // Kept as an index because adding a group may move the vector's elements.
            lastGroup = static_cast<std::size_t>(it - groups.begin());
        }
        groups[lastGroup].second.push_back(target);
    }
    for (const auto& [type, group] : groups) {
        // A group is created only when a target is about to join it, so front() exists. Looking
        // the record up per group logs an unregistered class once, however many targets it has.
        const Type* record = FindType(typeid(*group.front()));
        if (record) action(*record, group);
    }
}

}  // namespace VL::MetaSystem
