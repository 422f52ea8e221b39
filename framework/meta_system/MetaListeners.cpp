/*
 * Stores change callbacks in two maps, one keyed by object and one by exact class, and runs those
 * that match a change. An empty property name in a key stands for any property, so general and
 * per-property registrations share the maps and differ only in their key. Dispatch looks up as
 * many as four keys for a change and passes each list to Call, which runs a copy of it. Removing
 * the last action of a key leaves an empty list behind, which Call skips.
 */
#include "framework/meta_system/MetaListeners.h"

#include <algorithm>

#include "framework/meta_system/MetaObject.h"

namespace VL::MetaSystem {

MetaListeners::ObjectKey MetaListeners::KeyOf(const MetaObject& metaObject, const std::string& metaProperty) {
    return {metaObject.Slot(), metaObject.Generation(), metaProperty};
}

// Takes out one occurrence only: removing A from A, B, A leaves B, A. An action added twice
// therefore has to be removed twice, and an action that is not in the list changes nothing.
void MetaListeners::RemoveFirst(std::vector<MetaAction>& actions, const MetaAction& action) {
    auto it = std::find(actions.begin(), actions.end(), action);
    if (it != actions.end()) actions.erase(it);
}

void MetaListeners::AddObjectListener(MetaObject& metaObject, MetaAction action) {
    m_objectListeners[KeyOf(metaObject, {})].push_back(std::move(action));
}

void MetaListeners::RemObjectListener(MetaObject& metaObject, const MetaAction& action) {
    auto it = m_objectListeners.find(KeyOf(metaObject, {}));
    // Uses find rather than operator[], so that removing from a key that was never registered does
    // not create an entry.
    if (it != m_objectListeners.end()) RemoveFirst(it->second, action);
}

void MetaListeners::AddObjectPropertyListener(MetaObject& metaObject, const std::string& metaProperty,
                                              MetaAction action) {
    // An empty metaProperty gives the same key as AddObjectListener, so the action then hears
    // changes of any property.
    m_objectListeners[KeyOf(metaObject, metaProperty)].push_back(std::move(action));
}

void MetaListeners::RemObjectPropertyListener(MetaObject& metaObject, const std::string& metaProperty,
                                              const MetaAction& action) {
    auto it = m_objectListeners.find(KeyOf(metaObject, metaProperty));
    if (it != m_objectListeners.end()) RemoveFirst(it->second, action);
}

void MetaListeners::AddTypeListener(std::type_index metaType, MetaAction action) {
    m_typeListeners[{metaType, {}}].push_back(std::move(action));
}

void MetaListeners::RemTypeListener(std::type_index metaType, const MetaAction& action) {
    auto it = m_typeListeners.find({metaType, {}});
    if (it != m_typeListeners.end()) RemoveFirst(it->second, action);
}

void MetaListeners::AddTypePropertyListener(std::type_index metaType, const std::string& metaProperty,
                                            MetaAction action) {
    m_typeListeners[{metaType, metaProperty}].push_back(std::move(action));
}

void MetaListeners::RemTypePropertyListener(std::type_index metaType, const std::string& metaProperty,
                                            const MetaAction& action) {
    auto it = m_typeListeners.find({metaType, metaProperty});
    if (it != m_typeListeners.end()) RemoveFirst(it->second, action);
}

void MetaListeners::Call(const std::vector<MetaAction>* actions, MetaObject& metaObject,
                         const std::string& propertyName) {
    if (!actions || actions->empty()) return;
    // A listener that adds to this same key could reallocate the list during the loop, hence the
    // copy. It also means that an action removed by an earlier one in the group is still called
    // this time.
    const std::vector<MetaAction> snapshot = *actions;
    for (const MetaAction& action : snapshot) action(metaObject, propertyName);
}

void MetaListeners::Dispatch(MetaObject& metaObject, const std::string& propertyName) const {
    const auto findObject = [this, &metaObject](const std::string& property) -> const std::vector<MetaAction>* {
        auto it = m_objectListeners.find(KeyOf(metaObject, property));
        return it == m_objectListeners.end() ? nullptr : &it->second;
    };
    // Applied to a reference to a polymorphic object, typeid gives its dynamic class, so listeners
    // registered for a base class are not found.
    const std::type_index type(typeid(metaObject));
    const auto findType = [this, type](const std::string& property) -> const std::vector<MetaAction>* {
        auto it = m_typeListeners.find({type, property});
        return it == m_typeListeners.end() ? nullptr : &it->second;
    };
    // A listener may add listeners, which can insert into the maps; each group is looked up
    // afresh rather than holding a pointer across the previous group's calls.
    if (!propertyName.empty()) Call(findObject(propertyName), metaObject, propertyName);
    // With an empty propertyName the exact-property key would equal this one; the guard on the
    // group before keeps these listeners from being called twice.
    Call(findObject({}), metaObject, propertyName);
    if (!propertyName.empty()) Call(findType(propertyName), metaObject, propertyName);
    Call(findType({}), metaObject, propertyName);
}

// When a listener calls this during Dispatch, the group in progress still finishes from its copy,
// while the later groups look up the emptied maps.
void MetaListeners::Clear() {
    m_objectListeners.clear();
    m_typeListeners.clear();
}

}  // namespace VL::MetaSystem
