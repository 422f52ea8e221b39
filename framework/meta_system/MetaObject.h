#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "framework/meta_system/IMetaObject.h"
#include "framework/meta_system/MetaTraits.h"
#include "framework/meta_system/MetaValue.h"

namespace VL::MetaSystem {

// A data object of the meta game (a car, a stage, a currency ...), created by the hub from its
// asset and kept for the whole run. It is an engine object so that references to it are
// Handles, absent once the hub has unloaded it. Its name is its asset name (metaID), unique
// across all meta objects of all classes.
//
// Members by name: GetPropertyValue, SetProperty and everything built on them find a public
// property, else a public field, of the object's class or its bases, comparing names without
// regard to ASCII case; the class's descriptor (MetaClass, registered with MetaReflection)
// lists them.
//
// Observable values change only through PropertySetter, one fixed step (see there).
class MetaObject : public Engine::Object, public IMetaObject {
public:
    MetaObject() = default;
    ~MetaObject() override = default;

    // The asset's name.
    std::string metaID() const override { return Name(); }

    // The public property of that name (case ignored), else the public field of that name,
    // else no value. A property wins over a field. The class must be registered; an
    // unregistered class logs the registry's unsupported-type error and has no members.
    MetaValue GetPropertyValue(std::string_view metaProperty) const;
    // GetPropertyValue gives a value; a member whose value is empty counts as absent.
    bool HasProperty(std::string_view metaProperty) const { return !GetPropertyValue(metaProperty).IsEmpty(); }
    // The member's value when it is a T, otherwise T{}.
    template <class T>
    T GetProperty(std::string_view metaProperty) const {
        const MetaValue value = GetPropertyValue(metaProperty);
        if (value.IsEmpty() || !MetaTraits<T>::Type().CanHold(value)) return T{};
        return MetaTraits<T>::FromValue(value);
    }
    // Finds the member as GetPropertyValue does. A property is assigned through its setter
    // (which runs the change step when it is built on PropertySetter); a field is assigned
    // directly, without any change step. True when a member was found and assigned; false
    // when there is none, and nothing changes. A value the member cannot hold, or a property
    // without a setter, is a MetaError and nothing changes.
    bool SetProperty(std::string_view metaProperty, const MetaValue& value);
    // The text form of GetPropertyValue(key) (MetaValue::ToText), nullopt when it is empty;
    // fills the $(key) placeholders of localised texts.
    virtual std::optional<std::string> ResolveKey(std::string_view key) const;

    // Declares that this object depends on `metaObject`: appends this object to its
    // dependencies, so that its changes reach OnDependencyChanged here. No duplicate check:
    // declaring twice delivers each change twice.
    void DependsOn(MetaObject& metaObject);
    // The objects that declared they depend on this one, in declaration order. Never saved.
    const std::vector<Engine::Handle<MetaObject>>& dependencies() const { return m_dependencies; }

    // Orders by asset name (CompareNames).
    virtual int CompareTo(const MetaObject& other) const;
    // As above when `obj` holds a present meta object; otherwise MetaError
    // "Argument is not MetaObject".
    virtual int CompareTo(const MetaValue& obj) const;

    // The one fixed order of asset names, in place of a culture-aware comparison: ASCII
    // letters compare without regard to case first (so "apple" < "Banana"); names equal so
    // are ordered by the first differing letter, lower case before upper case; then by bytes.
    static int CompareNames(std::string_view a, std::string_view b);

protected:
    // The veto hook: false keeps the old value. Runs even while change events are off.
    virtual bool OnPropertyWillChange(const std::string& propertyName, const MetaValue& before, const MetaValue& after);
    // This object's own change hook.
    virtual void OnPropertyChanged(const std::string& propertyName, const MetaValue& before, const MetaValue& after);
    // A change of an object this one depends on.
    virtual void OnDependencyChanged(MetaObject& metaObject, const std::string& propertyName, const MetaValue& before,
                                     const MetaValue& after);

    // The change step of an observable value, called by a property's setter with its own name:
    // 1. the field equals `value` (MetaTraits::Same: arrays and lists only when `value` is the
    //    field itself): stop, nothing is called and no save is marked;
    // 2. OnPropertyWillChange(name, before, after) false: stop, the field keeps its value;
    // 3. assign;
    // 4. no change sink, or its events off (while the hub loads): stop, silently;
    // 5. OnPropertyChanged(name, before, after);
    // 6. OnDependencyChanged(this, ...) of each dependent in list order, the length re-read
    //    before each call (a dependent added meanwhile is called too; destroyed ones skipped);
    // 7. the sink's OnPropertyChanged(this, name): the hub's listeners, then its save mark.
    // Hooks and listeners may change other properties; each nested change runs to its end
    // before this one goes on.
    template <class T>
    void PropertySetter(T& field, const std::type_identity_t<T>& value, const std::string& propertyName) {
        if (MetaTraits<T>::Same(field, value)) return;
        const MetaValue before = MetaTraits<T>::ToValue(field);
        const MetaValue after = MetaTraits<T>::ToValue(value);
        if (!OnPropertyWillChange(propertyName, before, after)) return;
        field = value;
        PropagateChange(propertyName, before, after);
    }

private:
    // Steps 4 to 7 of the change step.
    void PropagateChange(const std::string& propertyName, const MetaValue& before, const MetaValue& after);

    std::vector<Engine::Handle<MetaObject>> m_dependencies;
};

}  // namespace VL::MetaSystem
