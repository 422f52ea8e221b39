#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/TypeName.h"
#include "framework/meta_system/IMetaObject.h"
#include "framework/meta_system/MetaDataAttribute.h"
#include "framework/meta_system/MetaImportMarks.h"
#include "framework/meta_system/MetaObject.h"
#include "framework/meta_system/MetaTraits.h"

namespace VL::MetaSystem {

// The lifecycle messages the hub sends, in their fixed numbering. Awake to Reset go to each
// object or component; StaticAwake and StaticStart go once to each registered class.
enum class MetaMessage { Awake = 0, Start = 1, Update = 2, Reset = 3, StaticAwake = 4, StaticStart = 5 };

// One stored field of a class: what assets hold, and, when it carries a MetaDataAttribute,
// what the save file holds. The accessors work on any target of the class or a derived class.
struct MetaField {
    std::string name;
    const MetaType* type = nullptr;
    // Found by name (GetPropertyValue, SetProperty, links); a private field is reached only
    // by the asset reader and the save file.
    bool isPublic = false;
    // Present for a persisted field.
    std::optional<MetaDataAttribute> mark;
    std::function<MetaValue(const IMetaTarget&)> get;
    // Throws MetaError for a value the field cannot hold; the field is then unchanged.
    std::function<void(IMetaTarget&, const MetaValue&)> set;
};

// One public property: a getter, and a setter unless it is read-only.
struct MetaProperty {
    std::string name;
    const MetaType* type = nullptr;
    std::function<MetaValue(const IMetaTarget&)> get;
    std::function<void(IMetaTarget&, const MetaValue&)> set;
};

// The descriptor of one meta object or meta component class, in place of run-time
// reflection: its printed name, its base class, how to create one, the message handlers it
// declares, and its fields and properties. Each class writes it once, in a public static
// `Describe(MetaClassBuilder<Class>&)`; MetaClassOf<Class>() builds it on first use. The
// registry (MetaReflection) turns the descriptors of the registered classes into records.
class MetaClass {
public:
    using InstanceHandler = std::function<void(IMetaTarget&)>;
    using StaticHandler = std::function<void()>;
    using Factory = std::function<std::unique_ptr<MetaObject>()>;

    // The printed full name ("MetaCar", "VL.MetaSystem.Tests.TestCar").
    const std::string& FullName() const { return m_fullName; }
    std::type_index Type() const { return m_type; }
    // The described base class, or null for a class derived directly from MetaObject or from
    // MetaComponent<T>.
    const MetaClass* Base() const { return m_base; }
    bool IsComponent() const { return m_isComponent; }
    // A meta object class that cannot be created (abstract); components are never created here.
    bool IsAbstract() const { return !m_factory; }
    // A new object of the class, or null when it is abstract.
    std::unique_ptr<MetaObject> Create() const { return m_factory ? m_factory() : nullptr; }
    // True when this is `other` or derives from it.
    bool IsSameOrDerivedFrom(const MetaClass& other) const;

    // The handler this class declares itself, or null.
    const InstanceHandler* OwnHandler(MetaMessage message) const;
    const StaticHandler* OwnStaticHandler(MetaMessage message) const;
    // The handler of this class or, when it declares none, the nearest base's.
    const InstanceHandler* FindHandler(MetaMessage message) const;
    const StaticHandler* FindStaticHandler(MetaMessage message) const;

    // The fields and properties this class declares itself, in declaration order.
    const std::vector<MetaField>& OwnFields() const { return m_fields; }
    const std::vector<MetaProperty>& OwnProperties() const { return m_properties; }

    // Look-ups over this class and its bases, nearest class first. Property and public-field
    // names are compared ignoring ASCII case.
    const MetaProperty* FindProperty(std::string_view name) const;
    const MetaField* FindPublicField(std::string_view name) const;
    // Any stored field (public or not) of exactly that name, case included.
    const MetaField* FindField(std::string_view name) const;

    // The marks of the workbook import step (never read by the running game): those the game
    // gives the class's name (MetaImportMarks::ForClassName), with what Describe added.
    const MetaImportMarks& ImportMarks() const { return m_importMarks; }
    // The worksheet, and the asset sub-folder, of this class or, when it has none of its own,
    // of its nearest base that has one; null when none has.
    const WorkbookLoadAttribute* FindWorkbookLoad() const;
    const WorkbookAssetPathAttribute* FindWorkbookAssetPath() const;

private:
    template <class T>
    friend class MetaClassBuilder;
    MetaClass() = default;

    std::string m_fullName;
    std::type_index m_type = typeid(void);
    const MetaClass* m_base = nullptr;
    bool m_isComponent = false;
    Factory m_factory;
    std::array<InstanceHandler, 6> m_handlers;
    std::array<StaticHandler, 6> m_staticHandlers;
    std::vector<MetaField> m_fields;
    std::vector<MetaProperty> m_properties;
    MetaImportMarks m_importMarks;
};

template <class T>
const MetaClass& MetaClassOf();

// Writes the descriptor of class T. Member pointers may name members of T or of a base.
template <class T>
class MetaClassBuilder {
public:
    MetaClassBuilder() {
        m_class.m_fullName = Engine::TypeNameOf<T>();
        m_class.m_type = typeid(T);
        m_class.m_isComponent = std::is_base_of_v<IMetaComponent, T>;
        if constexpr (std::is_base_of_v<MetaObject, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            m_class.m_factory = [] { return std::unique_ptr<MetaObject>(new T()); };
        m_class.m_importMarks = MetaImportMarks::ForClassName(m_class.m_fullName);
    }

    // The described base class (not MetaObject or MetaComponent<T> themselves).
    template <class B>
    MetaClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base must be a base class of T");
        m_class.m_base = &MetaClassOf<B>();
        return *this;
    }

    // An instance message handler (Awake, Start, Update or Reset).
    template <class C>
    MetaClassBuilder& Message(MetaMessage message, void (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>);
        m_class.m_handlers[static_cast<std::size_t>(message)] = [method](IMetaTarget& target) {
            (static_cast<C&>(Self(target)).*method)();
        };
        return *this;
    }
    // A static message handler (StaticAwake or StaticStart).
    MetaClassBuilder& StaticMessage(MetaMessage message, void (*function)()) {
        m_class.m_staticHandlers[static_cast<std::size_t>(message)] = function;
        return *this;
    }

    // A stored field that only assets (and, when marked, the save file) reach.
    template <class C, class V>
    MetaClassBuilder& Field(std::string name, V C::*member) {
        return AddField(std::move(name), member, false, std::nullopt);
    }
    template <class C, class V>
    MetaClassBuilder& Field(std::string name, V C::*member, MetaDataAttribute mark) {
        return AddField(std::move(name), member, false, std::move(mark));
    }
    // A public field, also found by name.
    template <class C, class V>
    MetaClassBuilder& PublicField(std::string name, V C::*member) {
        return AddField(std::move(name), member, true, std::nullopt);
    }
    template <class C, class V>
    MetaClassBuilder& PublicField(std::string name, V C::*member, MetaDataAttribute mark) {
        return AddField(std::move(name), member, true, std::move(mark));
    }

    // A read-only public property.
    template <class C, class R>
    MetaClassBuilder& Property(std::string name, R (C::*getter)() const) {
        static_assert(std::is_base_of_v<C, T>);
        using V = std::remove_cvref_t<R>;
        MetaProperty p;
        p.name = std::move(name);
        p.type = &MetaTraits<V>::Type();
        p.get = [getter](const IMetaTarget& target) {
            return MetaTraits<V>::ToValue((static_cast<const C&>(Self(target)).*getter)());
        };
        m_class.m_properties.push_back(std::move(p));
        return *this;
    }
    // A public property with a setter.
    template <class C, class R, class D, class S>
    MetaClassBuilder& Property(std::string name, R (C::*getter)() const, void (D::*setter)(S)) {
        static_assert(std::is_base_of_v<D, T>);
        using V = std::remove_cvref_t<R>;
        static_assert(std::is_same_v<V, std::remove_cvref_t<S>>, "getter and setter must agree on the type");
        Property(std::move(name), getter);
        m_class.m_properties.back().set = [setter](IMetaTarget& target, const MetaValue& value) {
            (static_cast<D&>(Self(target)).*setter)(MetaTraits<V>::FromValue(value));
        };
        return *this;
    }

    // Marks of the workbook import step; each replaces a mark of the same kind already there.
    // The worksheet and the asset sub-folder of the class.
    MetaClassBuilder& WorkbookLoad(std::string sheet) {
        m_class.m_importMarks.load.emplace(std::move(sheet));
        return *this;
    }
    MetaClassBuilder& WorkbookAssetPath(std::string path) {
        m_class.m_importMarks.assetPath.emplace(std::move(path));
        return *this;
    }
    // The worksheet of a list field, the column of a field, and the spread of a record field
    // over the columns of the row (prefix, the record's field name, postfix).
    MetaClassBuilder& FieldWorkbookLoad(std::string_view field, std::string sheet) {
        m_class.m_importMarks.FieldMarks(field).load.emplace(std::move(sheet));
        return *this;
    }
    MetaClassBuilder& WorkbookAlias(std::string_view field, std::string column) {
        m_class.m_importMarks.FieldMarks(field).alias.emplace(std::move(column));
        return *this;
    }
    MetaClassBuilder& WorkbookFlat(std::string_view field, std::string prefix = {}, std::string postfix = {}) {
        WorkbookFlatAttribute flat;
        flat.prefix = std::move(prefix);
        flat.postfix = std::move(postfix);
        m_class.m_importMarks.FieldMarks(field).flat = std::move(flat);
        return *this;
    }

    MetaClass Build() { return std::move(m_class); }

private:
    static T& Self(IMetaTarget& target) { return static_cast<T&>(target); }
    static const T& Self(const IMetaTarget& target) { return static_cast<const T&>(target); }

    template <class C, class V>
    MetaClassBuilder& AddField(std::string name, V C::*member, bool isPublic, std::optional<MetaDataAttribute> mark) {
        static_assert(std::is_base_of_v<C, T>);
        MetaField f;
        f.name = std::move(name);
        f.type = &MetaTraits<V>::Type();
        f.isPublic = isPublic;
        f.mark = std::move(mark);
        f.get = [member](const IMetaTarget& target) {
            return MetaTraits<V>::ToValue(static_cast<const C&>(Self(target)).*member);
        };
        f.set = [member](IMetaTarget& target, const MetaValue& value) {
            static_cast<C&>(Self(target)).*member = MetaTraits<V>::FromValue(value);
        };
        m_class.m_fields.push_back(std::move(f));
        return *this;
    }

    MetaClass m_class;
};

template <class T>
const MetaClass& MetaClassOf() {
    static const MetaClass described = [] {
        MetaClassBuilder<T> builder;
        T::Describe(builder);
        return builder.Build();
    }();
    return described;
}

}  // namespace VL::MetaSystem
