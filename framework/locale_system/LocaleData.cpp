/*
 * Turns JSON assets into locale tables and answers lookups in them. LoadFolder hands each asset to
 * FromJson, which collects warnings for bad parts instead of stopping, and adds the accepted
 * entries through Add, so a loaded table has as many values as keys. FindIndex scans the keys in
 * order, while FillDictionary copies the pairs into a hash map for callers that look up often. The
 * identity getters test the development flag on each read and leave the stored fields untouched.
 */
#include "framework/locale_system/LocaleData.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace VL::LocaleSystem {

namespace {

// The getters return references, so the development identity needs std::string objects that
// outlive the call; one built from the constants inside a getter would be gone on return.
const std::string kDevelopmentDisplayName = LocaleData::DevelopmentDisplayName;
const std::string kDevelopmentLanguageCode = LocaleData::DevelopmentLanguageCode;
const std::string kDevelopmentRegionCode = LocaleData::DevelopmentRegionCode;

// Rejects the -1 of FindIndex as well, so its result can be passed here without a test of its own.
bool ValidIndex(int32_t index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

// A missing field leaves `out` as it was and gives no warning; one of another type, null included,
// also leaves it but adds a warning.
void ReadString(const nlohmann::json& json, const char* name, std::string& out, std::vector<std::string>& warnings) {
    auto it = json.find(name);
    if (it == json.end()) return;
    if (it->is_string())
        out = it->get<std::string>();
    else
        warnings.push_back(std::string("\"") + name + "\" is not a text; the default is kept");
}

}  // namespace

const std::string& LocaleData::DisplayName() const {
    return m_DevelopmentLocale ? kDevelopmentDisplayName : m_DisplayName;
}

const std::string& LocaleData::LanguageCode() const {
    return m_DevelopmentLocale ? kDevelopmentLanguageCode : m_LanguageCode;
}

const std::string& LocaleData::RegionCode() const { return m_DevelopmentLocale ? kDevelopmentRegionCode : m_RegionCode; }

// Built from the getters, not the fields, so the development locale gives "dev" whatever its asset
// holds. Language "pt" with region "BR" gives "pt_BR". LocaleSystem stores this code and compares
// it at start-up to find the locale again.
std::string LocaleData::LocaleCode() const {
    if (RegionCode().empty()) return LanguageCode();
    return LanguageCode() + "_" + RegionCode();
}

void LocaleData::Clear() {
    m_Keys.clear();
    m_Values.clear();
}

void LocaleData::Add(std::string key, std::string value) {
    m_Keys.push_back(std::move(key));
    m_Values.push_back(std::move(value));
}

void LocaleData::Modify(int32_t index, std::string value) {
    if (ValidIndex(index, m_Values.size())) m_Values[static_cast<std::size_t>(index)] = std::move(value);
}

int32_t LocaleData::FindIndex(std::string_view key) const {
    for (std::size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i] == key) return static_cast<int32_t>(i);
    return -1;
}

// The index is checked against the values, not the keys: in an uneven table a key without a value
// gives none here, whereas FillDictionary gives it the empty text.
std::optional<std::string> LocaleData::FindValue(std::string_view key) const {
    const int32_t index = FindIndex(key);
    if (!ValidIndex(index, m_Values.size())) return std::nullopt;
    return m_Values[static_cast<std::size_t>(index)];
}

std::string LocaleData::KeyAtIndex(int32_t index) const {
    return ValidIndex(index, m_Keys.size()) ? m_Keys[static_cast<std::size_t>(index)] : std::string();
}

std::string LocaleData::ValueAtIndex(int32_t index) const {
    return ValidIndex(index, m_Values.size()) ? m_Values[static_cast<std::size_t>(index)] : std::string();
}

void LocaleData::FillDictionary(std::unordered_map<std::string, std::string>& dictionary) const {
    dictionary.reserve(dictionary.size() + m_Keys.size());
    for (std::size_t i = 0; i < m_Keys.size(); ++i) {
        std::string value = i < m_Values.size() ? m_Values[i] : std::string();
        // emplace leaves an existing entry alone and reports false, which is what keeps the first
        // text. Keys already in the dictionary before the call win in the same way, so a caller
        // that wants only this table must pass an empty one.
        if (!dictionary.emplace(m_Keys[i], std::move(value)).second)
            Engine::Log::Warning("Locale " + LocaleCode() + ": the key \"" + m_Keys[i] +
                                 "\" appears more than once; its first text is kept");
    }
}

std::optional<LocaleData> LocaleData::FromJson(const nlohmann::json& json, std::string& error,
                                               std::vector<std::string>& warnings) {
    if (!json.is_object()) {
        error = "the table is not a JSON object";
        return std::nullopt;
    }
    LocaleData data;
    if (auto it = json.find("developmentLocale"); it != json.end()) {
        if (it->is_boolean())
            data.m_DevelopmentLocale = it->get<bool>();
        else
            warnings.push_back("\"developmentLocale\" is not true or false; the default is kept");
    }
    ReadString(json, "displayName", data.m_DisplayName, warnings);
    ReadString(json, "languageCode", data.m_LanguageCode, warnings);
    ReadString(json, "regionCode", data.m_RegionCode, warnings);
    if (auto it = json.find("priority"); it != json.end()) {
        // The range is tested on the 64-bit value before the cast narrows it: 2147483648 is
        // refused and the priority stays 0. A number written as 5.0 is not an integer to the JSON
        // library and is refused too.
        if (it->is_number_integer() && it->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
            it->get<int64_t>() <= std::numeric_limits<int32_t>::max())
            data.m_Priority = static_cast<int32_t>(it->get<int64_t>());
        else
            warnings.push_back("\"priority\" is not a 32-bit whole number; the default is kept");
    }
    if (auto it = json.find("entries"); it != json.end()) {
        if (!it->is_array()) {
            warnings.push_back("\"entries\" is not a list; the table is empty");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const nlohmann::json& entry = (*it)[i];
                // An entry that is not an object gets end() for both iterators; the test below
                // checks for that first, so neither iterator is dereferenced unless it points at a
                // field.
                auto key = entry.is_object() ? entry.find("key") : entry.end();
                auto value = entry.is_object() ? entry.find("value") : entry.end();
                if (!entry.is_object() || key == entry.end() || value == entry.end() || !key->is_string() ||
                    !value->is_string()) {
                    // The number is the entry's position in the JSON list, from 0. Later entries
                    // move up in the table: if entry 1 is left out, entry 2 is stored at index 1.
                    warnings.push_back("entry " + std::to_string(i) + " is not a pair of texts \"key\" and \"value\"; it is left out");
                    continue;
                }
                data.Add(key->get<std::string>(), value->get<std::string>());
            }
        }
    }
    return data;
}

std::vector<std::shared_ptr<const LocaleData>> LocaleData::LoadFolder(std::string_view folder) {
    std::vector<std::shared_ptr<const LocaleData>> locales;
    for (const Engine::JsonAsset& asset : Engine::Resources::LoadAllJson(folder)) {
        std::string error;
        std::vector<std::string> warnings;
        std::optional<LocaleData> data = FromJson(asset.json, error, warnings);
        // Logged here because FromJson does not know the asset's path.
        for (const std::string& warning : warnings)
            Engine::Log::Warning("Locale table " + asset.path + ": " + warning);
        if (!data) {
            Engine::Log::Error("Locale table " + asset.path + " cannot be used: " + error);
            continue;
        }
        locales.push_back(std::make_shared<const LocaleData>(std::move(*data)));
    }
    return locales;
}

}  // namespace VL::LocaleSystem
