/*
 * Collects the problems met while reading a progression asset's JSON as texts, and ends the
 * program when such a list is handed to RefuseToStart. A failed array lookup records its error and
 * still returns an array, so the reader can carry on and gather further problems in the same pass.
 */
#include "game/progression/AssetFields.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

class NoObjects : public VL::MetaSystem::IMetaObjectFinder {
public:
    VL::MetaSystem::MetaObject* FindObject(std::string_view) const override { return nullptr; }
};

}  // namespace

AssetFields::AssetFields(std::string asset, const VL::MetaSystem::IMetaObjectFinder* objects)
    : m_asset(std::move(asset)), m_objects(objects) {}

const nlohmann::json& AssetFields::Array(const nlohmann::json& json, const char* key) {
    // Static because the method returns a reference; both failure paths share this one array, and
    // a loop over it runs zero times.
    static const nlohmann::json empty = nlohmann::json::array();
    if (!json.is_object() || !json.contains(key)) {
        Error(key, "is missing");
        return empty;
    }
    if (!json.at(key).is_array()) {
        Error(key, "is not an array");
        return empty;
    }
    return json.at(key);
}

void AssetFields::Error(const std::string& field, std::string_view what) {
    m_errors.push_back(m_asset + ": " + field + ": " + std::string(what));
}

const VL::MetaSystem::IMetaObjectFinder& AssetFields::Finder() const {
    // Gives Read a finder even without one from the caller; each lookup through it answers null.
    static const NoObjects none;
    return m_objects ? *m_objects : none;
}

void RefuseToStart(const std::vector<std::string>& errors) {
    for (const std::string& error : errors) Engine::Log::Error(error);
    // With no current runtime the errors are only logged and nothing is asked to quit.
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->RequestQuit(1);
}
