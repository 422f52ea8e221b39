#include "framework/meta_system/MetaObjectRegistry.h"

#include "engine/core/Log.h"

namespace VL::MetaSystem {

MetaObject& MetaObjectRegistry::Add(std::unique_ptr<MetaObject> object) {
    MetaObject& added = *object;
    if (!m_byName.emplace(added.metaID(), &added).second)
        Engine::Log::Error("MetaObjectRegistry: a meta object named '" + added.metaID() + "' already exists", &added);
    m_objects.push_back(std::move(object));
    return added;
}

MetaObject* MetaObjectRegistry::FindObject(std::string_view metaID) const {
    auto it = m_byName.find(metaID);
    return it == m_byName.end() ? nullptr : it->second;
}

void MetaObjectRegistry::Clear() {
    m_byName.clear();
    m_objects.clear();
}

}  // namespace VL::MetaSystem
