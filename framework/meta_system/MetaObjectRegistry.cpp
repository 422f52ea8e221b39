/*
 * Owns objects in the order they were added and indexes them by name, keeping m_names in step with
 * m_objects so that FindNextObject can test the next expected object before falling back to the
 * hash lookup.
 */
#include "framework/meta_system/MetaObjectRegistry.h"

#include "engine/core/Log.h"

namespace VL::MetaSystem {

MetaObject& MetaObjectRegistry::Add(std::unique_ptr<MetaObject> object) {
    MetaObject& added = *object;
    const auto [named, first] = m_byName.emplace(added.metaID(), Named{&added, m_objects.size()});
    if (!first)
        Engine::Log::Error("MetaObjectRegistry: a meta object named '" + added.metaID() + "' already exists", &added);
    m_names.push_back(first ? &named->first : nullptr);
    m_objects.push_back(std::move(object));
    // Cached class lists would lack the new object, so they are dropped and rebuilt on demand.
    m_byClass.clear();
    return added;
}

MetaObject* MetaObjectRegistry::FindObject(std::string_view metaID) const {
    auto it = m_byName.find(metaID);
    return it == m_byName.end() ? nullptr : it->second.object;
}

MetaObject* MetaObjectRegistry::FindNextObject(std::string_view metaID, std::size_t& cursor) const {
    // After finding index 4 the cursor is 5, so asking for the name at index 5 costs one string
    // comparison.
    if (cursor < m_names.size() && m_names[cursor] && *m_names[cursor] == metaID) return m_objects[cursor++].get();
    auto it = m_byName.find(metaID);
    if (it == m_byName.end()) return nullptr;
    cursor = it->second.index + 1;
    return it->second.object;
}

void MetaObjectRegistry::Clear() {
    m_byName.clear();
    m_names.clear();
    m_objects.clear();
    m_byClass.clear();
}

}  // namespace VL::MetaSystem
