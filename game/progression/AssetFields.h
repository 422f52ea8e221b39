#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/meta_system/MetaJsonReader.h"
#include "framework/meta_system/MetaObjectRegistry.h"
#include "framework/meta_system/MetaTraits.h"

// Reads the fields of a progression asset (the balance tables, the display constants) through
// the meta JSON reader, one declared type per field, and collects every problem as a text
// naming the asset and the field: "Balance/MetaBalance: playerLevelUpData[2].level: ...".
// Nothing is thrown; a field with a problem keeps its value.
class AssetFields {
public:
    // `objects` resolves references to meta objects; null when the asset holds none.
    AssetFields(std::string asset, const VL::MetaSystem::IMetaObjectFinder* objects = nullptr);

    // Reads `json[key]` into `out` as T. A missing key is an error when `required`, else
    // leaves `out`; a value of the wrong kind is an error.
    template <class T>
    bool Read(const nlohmann::json& json, const char* key, T& out, const std::string& path, bool required = true) {
        const std::string field = path.empty() ? std::string(key) : path + "." + key;
        if (!json.is_object() || !json.contains(key)) {
            if (required) Error(field, "is missing");
            return false;
        }
        try {
            out = VL::MetaSystem::FromMetaValue<T>(
                VL::MetaSystem::MetaJsonReader::ReadValue(json.at(key), VL::MetaSystem::MetaTraits<T>::Type(), Finder()));
            return true;
        } catch (const std::exception& e) {
            Error(field, e.what());
            return false;
        }
    }
    // The array `json[key]` (an error when it is missing or not an array: an empty one then).
    const nlohmann::json& Array(const nlohmann::json& json, const char* key);

    void Error(const std::string& field, std::string_view what);
    const std::vector<std::string>& Errors() const { return m_errors; }
    bool Ok() const { return m_errors.empty(); }
    const std::string& Asset() const { return m_asset; }

private:
    const VL::MetaSystem::IMetaObjectFinder& Finder() const;

    std::string m_asset;
    const VL::MetaSystem::IMetaObjectFinder* m_objects;
    std::vector<std::string> m_errors;
};

// Logs each error and asks the program to end with a failure status: the game does not start
// on broken static data.
void RefuseToStart(const std::vector<std::string>& errors);
