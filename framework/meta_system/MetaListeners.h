#pragma once
#include <map>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "framework/meta_system/MetaAction.h"

namespace VL::MetaSystem {

class MetaObject;

// The change listeners of the meta hub, by key: one object (or one exact class) and one
// property name, or any property when the name is empty. Property names in keys match
// exactly, case included. Within a key, actions stay in the order they were added; the same
// action may be present more than once. The hub owns one and calls Dispatch from its
// OnPropertyChanged.
class MetaListeners {
public:
    void AddObjectListener(MetaObject& metaObject, MetaAction action);
    void RemObjectListener(MetaObject& metaObject, const MetaAction& action);
    void AddObjectPropertyListener(MetaObject& metaObject, const std::string& metaProperty, MetaAction action);
    void RemObjectPropertyListener(MetaObject& metaObject, const std::string& metaProperty, const MetaAction& action);
    void AddTypeListener(std::type_index metaType, MetaAction action);
    void RemTypeListener(std::type_index metaType, const MetaAction& action);
    void AddTypePropertyListener(std::type_index metaType, const std::string& metaProperty, MetaAction action);
    void RemTypePropertyListener(std::type_index metaType, const std::string& metaProperty, const MetaAction& action);

    // Calls the listeners of a change in four groups: this object and exactly this property;
    // this object and any property; the object's exact class (a base class does not match) and
    // this property; the exact class and any property. Each group runs over the list as it
    // stood when the group began, so listeners may add or remove listeners freely.
    void Dispatch(MetaObject& metaObject, const std::string& propertyName) const;

    void Clear();

private:
    // An object is known by its table slot and generation, so a destroyed object's key never
    // matches a new object that reuses its slot.
    using ObjectKey = std::tuple<uint32_t, uint32_t, std::string>;
    using TypeKey = std::pair<std::type_index, std::string>;

    static ObjectKey KeyOf(const MetaObject& metaObject, const std::string& metaProperty);
    static void RemoveFirst(std::vector<MetaAction>& actions, const MetaAction& action);
    static void Call(const std::vector<MetaAction>* actions, MetaObject& metaObject, const std::string& propertyName);

    std::map<ObjectKey, std::vector<MetaAction>> m_objectListeners;
    std::map<TypeKey, std::vector<MetaAction>> m_typeListeners;
};

}  // namespace VL::MetaSystem
