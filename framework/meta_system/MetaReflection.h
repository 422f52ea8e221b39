#pragma once
#include <functional>
#include <memory>
#include <ranges>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/meta_system/IMetaObject.h"
#include "framework/meta_system/MetaClass.h"

namespace VL::MetaSystem {

template <class T>
class MetaComponent;

// The registry of meta classes: for each registered meta component and meta object class, the
// messages it answers and its persisted fields with their reset defaults. The hub sends its
// messages and resets through it; the save file walks its DataFields.
//
// The program names its classes in one ordered place, the function given to SetRegistration:
// components first, then objects, each in the fixed order the program declares. That order is
// the order of the static messages. The records are built on first use (or by Rebuild) and
// never change afterwards. Main thread only.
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

    // What a registration function fills.
    class TypeTable {
    public:
        // A meta component class: one whose direct base is MetaComponent<T>.
        template <class T>
        void AddComponent() {
            static_assert(std::is_base_of_v<MetaComponent<T>, T>, "a meta component derives from MetaComponent<T>");
            m_components.push_back(&MetaClassOf<T>());
        }
        // A meta object class, abstract ones included.
        template <class T>
        void AddObject() {
            static_assert(std::is_base_of_v<MetaObject, T> && !std::is_same_v<MetaObject, T>);
            m_objects.push_back(&MetaClassOf<T>());
        }

    private:
        friend class MetaReflection;
        std::vector<const MetaClass*> m_components;
        std::vector<const MetaClass*> m_objects;
    };
    using Registration = std::function<void(TypeTable&)>;

    // Sets the program's registration function; the records are rebuilt on next use.
    static void SetRegistration(Registration registration);
    // Clears the records and registers every class again. A class named twice logs an error
    // and keeps its first place.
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
