#pragma once
#include <functional>
#include <memory>
#include <ranges>
#include <string>
#include <typeindex>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/meta_system/IMetaObject.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/utils/Reflection.h"

namespace VL::MetaSystem {

template <class T>
class MetaComponent;

// What a meta class's entry in the program's class table (Utils::Reflection) carries: the
// descriptor the registry builds the class's record from.
struct MetaClassAttribute {
    const MetaClass* describedClass = nullptr;
};

// The registry of meta classes: for each meta component and meta object class, the messages it
// answers and its persisted fields with their reset defaults. The hub sends its messages and
// resets through it; the save file walks its DataFields.
//
// It keeps no list of classes of its own: it finds them in the program's class table
// (Utils::Reflection), the meta components as the classes whose direct base is MetaComponent<T>
// and then the meta objects as every class derived from MetaObject, each in the table's order.
// That order is the order of the static messages. A meta class enters the table through a
// TypeTable (MetaReflection::Module, or SetRegistration for the program's own list). The records
// are built on first use, and again whenever the class table has changed since. Main thread only.
class MetaReflection {
public:
    using Message = MetaMessage;

    // A persisted field and the value a reset gives it.
    struct DataField {
        const MetaField* Field = nullptr;
        MetaValue DefaultValue;
    };

    // The record of one registered class.
    class Type {
    public:
        const MetaClass& Class() const { return *m_class; }
        // The class's own handler or, failing that, the nearest base's; null when none.
        const MetaClass::InstanceHandler* AwakeMessage() const { return GetMessage(Message::Awake); }
        const MetaClass::InstanceHandler* StartMessage() const { return GetMessage(Message::Start); }
        const MetaClass::InstanceHandler* UpdateMessage() const { return GetMessage(Message::Update); }
        const MetaClass::InstanceHandler* ResetMessage() const { return GetMessage(Message::Reset); }
        const MetaClass::StaticHandler* StaticAwakeMessage() const { return GetStaticMessage(Message::StaticAwake); }
        const MetaClass::StaticHandler* StaticStartMessage() const { return GetStaticMessage(Message::StaticStart); }
        // The instance handler of Awake to Reset (null for the static messages).
        const MetaClass::InstanceHandler* GetMessage(Message message) const;
        // The static handler of StaticAwake or StaticStart (null for the others).
        const MetaClass::StaticHandler* GetStaticMessage(Message message) const;
        // The persisted fields in save order: the class's own in declaration order, then those
        // of its base, and so on up the chain.
        const std::vector<DataField>& DataFields() const { return m_dataFields; }

        // Builds the record of `cls`, logging each bad default.
        static std::unique_ptr<Type> Build(const MetaClass& cls);

    private:
        const MetaClass* m_class = nullptr;
        std::vector<DataField> m_dataFields;
    };

    // Writes meta classes into a module of the program's class table, in the order they are
    // added. A class added twice logs "MetaReflection: type '{full name}' is registered twice"
    // and keeps its first place.
    class TypeTable {
    public:
        explicit TypeTable(std::string moduleName = {}) { m_module.name = std::move(moduleName); }

        // A meta component class: one whose direct base is MetaComponent<T>.
        template <class T>
        void AddComponent() {
            static_assert(std::is_base_of_v<MetaComponent<T>, T>, "a meta component derives from MetaComponent<T>");
            Add(Utils::TypeInfo::Of<T, MetaComponent<T>>(), MetaClassOf<T>());
        }
        // A meta object class, abstract ones included. Its base in the table is the base its
        // descriptor names, else MetaObject.
        template <class T>
        void AddObject() {
            static_assert(std::is_base_of_v<MetaObject, T> && !std::is_same_v<MetaObject, T>);
            const MetaClass& described = MetaClassOf<T>();
            Utils::TypeInfo info = Utils::TypeInfo::Of<T>();
            info.base = described.Base() ? described.Base()->Type() : std::type_index(typeid(MetaObject));
            Add(std::move(info), described);
        }

        const Utils::TypeModule& Module() const { return m_module; }
        Utils::TypeModule TakeModule() { return std::move(m_module); }

    private:
        void Add(Utils::TypeInfo info, const MetaClass& described);
        Utils::TypeModule m_module;
    };
    using Registration = std::function<void(TypeTable&)>;

    // The module named `name` holding the classes `registration` adds, for
    // Utils::Reflection::AddModule.
    static Utils::TypeModule Module(std::string name, const Registration& registration);
    // The program's list of meta classes: the classes `registration` adds become the class-table
    // module "VL.MetaSystem.MetaReflection", replacing the one an earlier call set; the records
    // are rebuilt on next use. A class that another module holds already is refused with a
    // logged error, and the earlier list stays.
    static void SetRegistration(const Registration& registration);
    // Clears the records and builds them again from the class table. A class derived from
    // MetaObject that was not entered through a TypeTable has no descriptor: it logs
    // "MetaReflection: type '{full name}' has no meta class descriptor" and is left out.
    static void Rebuild();
    // Every record in registration order.
    static const std::vector<const Type*>& Types();

    // The record of exactly that class; for an unregistered class logs
    // "MetaReflection: Unsupported type '{full name}'" and returns null.
    static const Type* FindType(const std::type_info& type);
    static const Type* FindType(const IMetaTarget& obj) { return FindType(typeid(obj)); }
    template <class T>
    static const Type* FindType() {
        return FindType(typeid(T));
    }
    // As FindType, without logging.
    static const Type* TryFindType(const std::type_info& type);
    static const Type* TryFindType(const IMetaTarget& obj) { return TryFindType(typeid(obj)); }
    // The record whose class prints as `fullName`, or null (assets name their class so).
    static const Type* FindTypeByName(std::string_view fullName);

    // Sends an instance message to each target in order, looking the handler up once per run
    // of targets of the same class. A target of an unregistered class logs the error and
    // throws MetaError with the same text; a handler's exception also ends the walk.
    // `targets` is a sequence of pointers, unique_ptrs or Handles; absent ones are passed over.
    static void InvokeMessage(Message message, IMetaTarget& target);
    template <std::ranges::range Range>
    static void InvokeMessage(Message message, const Range& targets) {
        InvokeMessageOn(message, Collect(targets));
    }
    // Sends a static message to every registered class in registration order; a class that
    // declares none answers with its nearest base's.
    static void InvokeStaticMessage(Message message);

    // Resets the persisted fields of every target: numbers, booleans, enumerations, dates and
    // spans to their defaults (a nullable one without default loses its value); arrays to a
    // new array of the mark's Count defaults; strings, lists and object references are left
    // as the asset (or the scene) holds them. Unregistered classes are logged and skipped.
    static void ResetData(IMetaTarget& target);
    template <std::ranges::range Range>
    static void ResetData(const Range& targets) {
        ResetDataOn(Collect(targets));
    }

    using GroupAction = std::function<void(const Type&, const std::vector<IMetaTarget*>&)>;
    // Groups the targets by exact class, in the order each class first occurs, and calls
    // `action` once per group of a registered class with the group in target order; a group of
    // an unregistered class is logged and skipped.
    template <std::ranges::range Range>
    static void ForeachType(const Range& targets, const GroupAction& action) {
        ForeachTypeOn(Collect(targets), action);
    }

private:
    static void InvokeMessageOn(Message message, const std::vector<IMetaTarget*>& targets);
    static void ResetDataOn(const std::vector<IMetaTarget*>& targets);
    static void ForeachTypeOn(const std::vector<IMetaTarget*>& targets, const GroupAction& action);

    template <class E>
    static IMetaTarget* AsTarget(const E& element) {
        if constexpr (std::is_pointer_v<E>)
            return element;
        else
            return element.get() ? element.get() : nullptr;
    }
    template <class C>
    static IMetaTarget* AsTarget(const Engine::Handle<C>& element) {
        return element.Get();
    }
    template <class Range>
    static std::vector<IMetaTarget*> Collect(const Range& targets) {
        std::vector<IMetaTarget*> result;
        for (const auto& element : targets)
            if (IMetaTarget* target = AsTarget(element)) result.push_back(target);
        return result;
    }
};

}  // namespace VL::MetaSystem
