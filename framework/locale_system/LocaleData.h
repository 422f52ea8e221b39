#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace VL::LocaleSystem {

// The table of one locale: its identity (language, region, priority, the name shown) and its
// texts as parallel lists of keys and values. Stored as one JSON asset per locale:
//   { "developmentLocale": false, "displayName": "English", "languageCode": "en",
//     "regionCode": "", "priority": 0, "entries": [ { "key": "...", "value": "..." }, ... ] }
// The development locale (the flag set) takes the Development* identity whatever the asset says.
class LocaleData {
public:
    static constexpr const char* DevelopmentDisplayName = "Development";
    static constexpr const char* DevelopmentLanguageCode = "dev";
    static constexpr const char* DevelopmentRegionCode = "";
    static constexpr int32_t DevelopmentPriority = 2147483647;

    // The folder under Resources/ that holds the shipped locale tables.
    static constexpr const char* ResourcesFolder = "Locales";

    bool m_DevelopmentLocale = false;
    std::string m_DisplayName;
    std::string m_LanguageCode;
    std::string m_RegionCode;
    int32_t m_Priority = 0;
    std::vector<std::string> m_Keys;
    std::vector<std::string> m_Values;

    bool DevelopmentLocale() const { return m_DevelopmentLocale; }
    const std::string& DisplayName() const;
    const std::string& LanguageCode() const;
    const std::string& RegionCode() const;
    int32_t Priority() const { return m_DevelopmentLocale ? DevelopmentPriority : m_Priority; }
    int32_t Count() const { return static_cast<int32_t>(m_Keys.size()); }
    // The language code alone when the region is empty, else language + "_" + region ("en_EN").
    std::string LocaleCode() const;

    // Authoring operations on the two lists; the game itself only reads the table.
    void Clear();
    void Add(std::string key, std::string value);
    // Replaces the value at `index`; nothing for an index outside the table.
    void Modify(int32_t index, std::string value);
    // The first index of `key`, or -1.
    int32_t FindIndex(std::string_view key) const;
    std::optional<std::string> FindValue(std::string_view key) const;
    // The key or value at `index`; empty for an index outside the table.
    std::string KeyAtIndex(int32_t index) const;
    std::string ValueAtIndex(int32_t index) const;

    // Adds every pair to `dictionary` in list order. A key that the dictionary holds already (a
    // key repeated in the table) keeps its first text, and each repetition is logged as a
    // warning, so that one authoring slip costs one text instead of the whole table. A value
    // missing at the end of an uneven table counts as the empty text.
    void FillDictionary(std::unordered_map<std::string, std::string>& dictionary) const;

    // Reads a table from its JSON form. Returns none, with `error` set, when the root is not an
    // object. Fields of the wrong type keep their defaults and entries that are not a pair of
    // strings are left out; each is named in `warnings`.
    static std::optional<LocaleData> FromJson(const nlohmann::json& json, std::string& error,
                                              std::vector<std::string>& warnings);
    // The tables of every asset under `folder` in Resources/, in path order. A damaged asset is
    // logged and left out; the other tables are still given.
    static std::vector<std::shared_ptr<const LocaleData>> LoadFolder(std::string_view folder);
};

}  // namespace VL::LocaleSystem
