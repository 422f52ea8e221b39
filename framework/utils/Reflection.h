#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeName.h"
#include "framework/utils/ReflectionTypes.h"

namespace VL::Utils {

// Thrown for a registry that is used against its rules: a class registered twice, a module
// name used twice, an object asked of a class that cannot make one.
class ReflectionError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A public field of a registered class.
struct FieldInfo {
    std::string name;
    std::type_index type;
    bool isStatic = false;
    // Writes the value (held as the field's exact type) into the target; empty for a read-only
    // field. Static fields ignore the target.
    std::function<void(void* target, const std::any& value)> set;
};

// What the program knows of one of its classes at run time. Built with Of<C>() or
// Of<C, DirectBase>() and the Field / StaticField calls, in one explicit table per module.
struct TypeInfo {
    std::type_index type;
    // The printed full name ("VL.Utils.InputManager").
    std::string name;
    // The direct base class, when it is a class of the program's hierarchies.
    std::optional<std::type_index> base;
    // Set when the direct base is a form of a generic class (Box<C>): that class's GenericId.
    std::optional<std::type_index> genericBase;
    bool isAbstract = false;
    // Public fields in the class's listing order.
    std::vector<FieldInfo> fields;
    // A new object made with the parameterless constructor; empty for abstract classes, for
    // classes without one and for engine objects (which AddComponent makes).
    std::function<std::shared_ptr<void>()> create;
    // For a component class: adds one to a game object.
    std::function<Engine::Component*(Engine::GameObject*)> addComponent;
    // Converts a pointer to this class into a pointer to its direct base; empty when the base
    // is known only by its identity.
    std::function<void*(void*)> toBase;
    // Data a subsystem attaches to the class (its attributes), at most one of each type.
    std::vector<std::any> attributes;

    template <class C, class Base = void>
    static TypeInfo Of();

    // Adds a public instance field.
    template <class C, class F>
    TypeInfo& Field(std::string fieldName, F C::*member);
    // Adds a public static field.
    template <class F>
    TypeInfo& StaticField(std::string fieldName, F* variable);

    // Attaches `value`, replacing an attribute of the same type.
    template <class A>
    TypeInfo& Attribute(A value);
    // The attribute of type A, or null.
    template <class A>
    const A* FindAttribute() const {
        for (const std::any& attribute : attributes)
            if (const A* found = std::any_cast<A>(&attribute)) return found;
        return nullptr;
    }
};

// One code module's classes, in its own listing order.
struct TypeModule {
    std::string name;
    std::vector<TypeInfo> types;
};

// The program's classes as an explicit, ordered table: modules in the order they were added,
// classes within a module in the module's listing order; every result keeps that order. The
// program adds its modules at start-up, before the first query (nothing registers itself).
class Reflection {
public:
    // Appends a module. ReflectionError when its name, or one of its classes, is known already.
    static void AddModule(TypeModule module);
    // Puts the module in the place of the one of the same name, or appends it when there is
    // none. ReflectionError, changing nothing, when one of its classes is in another module or
    // is listed twice.
    static void SetModule(TypeModule module);
    static std::vector<const TypeModule*> Modules();
    // Forgets every module (tests).
    static void ClearForTests();
    // Changes whenever the modules change, so that a registry built from them knows when to
    // build again.
    static uint64_t Version();

    // The registered class, or null.
    static const TypeInfo* Find(std::type_index type);

    // Every class that derives from T, directly or through other classes; T itself excluded.
    // Base classes are looked up among the program's modules and the ones given.
    template <class T>
    static std::vector<const TypeInfo*> FindAllDerivedTypes() {
        return FindAllDerivedTypes(typeid(T), Modules());
    }
    template <class T>
    static std::vector<const TypeInfo*> FindAllDerivedTypes(const TypeModule& module) {
        return FindAllDerivedTypes(typeid(T), std::vector<const TypeModule*>{&module});
    }
    template <class T>
    static std::vector<const TypeInfo*> FindAllDerivedTypes(std::span<const TypeModule* const> modules) {
        return FindAllDerivedTypes(typeid(T), modules);
    }
    static std::vector<const TypeInfo*> FindAllDerivedTypes(std::type_index root,
                                                            std::span<const TypeModule* const> modules);

    // Every class whose direct base is a form of the generic class G (for MetaComponent: each
    // class C declared with base MetaComponent<C>); classes derived from those are not included.
    template <template <class...> class G>
    static std::vector<const TypeInfo*> FindAllGenericTypes() {
        return FindAllGenericTypes(GenericId<G>(), Modules());
    }
    template <template <class...> class G>
    static std::vector<const TypeInfo*> FindAllGenericTypes(const TypeModule& module) {
        return FindAllGenericTypes(GenericId<G>(), std::vector<const TypeModule*>{&module});
    }
    template <template <class...> class G>
    static std::vector<const TypeInfo*> FindAllGenericTypes(std::span<const TypeModule* const> modules) {
        return FindAllGenericTypes(GenericId<G>(), modules);
    }
    static std::vector<const TypeInfo*> FindAllGenericTypes(std::type_index genericBase,
                                                            std::span<const TypeModule* const> modules);

    // The public fields of a registered class, in listing order; empty for an unknown class.
    static std::vector<FieldInfo> FindAllPublicFields(std::type_index type);
    // The value type of a field; empty for no field.
    static std::optional<std::type_index> GetMemberType(const FieldInfo* member) {
        if (!member) return std::nullopt;
        return member->type;
    }
    // Sets the field of `target` (ignored for a static field) and returns true; false, changing
    // nothing, for no field or a read-only one. std::bad_any_cast for a value of another type.
    static bool SetMember(const FieldInfo* member, void* target, const std::any& value);

    // A new object of the class made with its parameterless constructor. ReflectionError for
    // an unknown class or one that cannot be made so.
    static std::shared_ptr<void> CreateDefaultObject(std::type_index type);
    // As above, seen as its registered base class Base.
    template <class Base>
    static std::shared_ptr<Base> CreateDefaultObjectAs(std::type_index type);
    template <class T>
    static std::shared_ptr<T> CreateDefaultObject() {
        return std::make_shared<T>();
    }

private:
    static void* ConvertToBase(void* object, std::type_index from, std::type_index to);
};

template <class C, class Base>
TypeInfo TypeInfo::Of() {
    TypeInfo info{typeid(C), Engine::TypeNameOf<C>(), std::nullopt, std::nullopt, std::is_abstract_v<C>, {}, {}, {}, {}, {}};
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, C>, "the base must be a base class of C");
        info.base = std::type_index(typeid(Base));
        info.genericBase = ReflectionDetail::GenericOf<Base>::Id();
        info.toBase = [](void* object) -> void* { return static_cast<Base*>(static_cast<C*>(object)); };
    }
    if constexpr (!std::is_abstract_v<C> && std::is_base_of_v<Engine::Component, C>) {
        info.addComponent = [](Engine::GameObject* object) -> Engine::Component* { return object->AddComponent<C>(); };
    } else if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C> &&
                         !std::is_base_of_v<Engine::Object, C>) {
        info.create = [] { return std::shared_ptr<void>(std::make_shared<C>()); };
    }
    return info;
}

template <class C, class F>
TypeInfo& TypeInfo::Field(std::string fieldName, F C::*member) {
    FieldInfo field{std::move(fieldName), typeid(std::remove_cv_t<F>), false, {}};
    if constexpr (!std::is_const_v<F>)
        field.set = [member](void* target, const std::any& value) {
            static_cast<C*>(target)->*member = std::any_cast<const F&>(value);
        };
    fields.push_back(std::move(field));
    return *this;
}

template <class F>
TypeInfo& TypeInfo::StaticField(std::string fieldName, F* variable) {
    FieldInfo field{std::move(fieldName), typeid(std::remove_cv_t<F>), true, {}};
    if constexpr (!std::is_const_v<F>)
        field.set = [variable](void*, const std::any& value) { *variable = std::any_cast<const F&>(value); };
    fields.push_back(std::move(field));
    return *this;
}

template <class A>
TypeInfo& TypeInfo::Attribute(A value) {
    for (std::any& attribute : attributes)
        if (std::any_cast<A>(&attribute)) {
            attribute = std::move(value);
            return *this;
        }
    attributes.emplace_back(std::move(value));
    return *this;
}

template <class Base>
std::shared_ptr<Base> Reflection::CreateDefaultObjectAs(std::type_index type) {
    std::shared_ptr<void> object = CreateDefaultObject(type);
    auto* base = static_cast<Base*>(ConvertToBase(object.get(), type, typeid(Base)));
    return std::shared_ptr<Base>(object, base);
}

}  // namespace VL::Utils
