#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace VL::Utils {

// Framework settings that ship with the program as one asset, "VL/ProjectPrefs" (as opposed to
// the player's preferences). Values are kept as text and read back as booleans, integers,
// floats or strings, with a default when the key is missing. Numbers are written and read in
// one fixed format, whatever the machine's locale: a point for decimals, no group separators.
// Writes change the loaded copy for the rest of the run only; nothing is saved at run time.
//
// The asset is JSON: {"entries": [{"key": "A", "value": "1"}, ...]}; a "value" of null, or none,
// is an absent value. Entries are kept sorted by key in byte order and unique by key.
class ProjectPrefs {
public:
    static constexpr const char* ResourcesPath = "VL/ProjectPrefs";

    struct Entry {
        std::string Key;
        // May be empty or absent.
        std::optional<std::string> Value;
    };

    // A stored value that does not read as the requested type; typed reads do not catch it.
    class FormatError : public std::invalid_argument {
    public:
        using std::invalid_argument::invalid_argument;
    };

    // The value read as a boolean (true or false in any letter case, white space around
    // allowed); the default when the key is missing or its value empty or absent.
    static bool GetBool(std::string_view key, bool defaultValue = false);
    // The value read as a 32-bit integer (an optional sign and decimal digits); as GetBool.
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    // The value read as a float (decimal point, optional exponent); as GetBool.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    // The stored value, also when it is empty (an absent value reads as empty); the default only
    // when the key is missing.
    static std::string GetString(std::string_view key, std::string defaultValue = {});
    static bool HasKey(std::string_view key);

    // Store the value's text: booleans as "True" or "False", numbers in the fixed format (a
    // float in its shortest form that reads back to the same value).
    static void SetBool(std::string_view key, bool value);
    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // The store, loaded from the asset on first use; an empty store when there is no asset. A
    // damaged asset is logged as an error and gives what could be read of it.
    static ProjectPrefs& Instance();
    // Forgets the loaded store, so that the next use loads the asset again (tests, tooling).
    static void ResetInstance();

    // A store read from the asset's JSON form; bad entries are logged and left out, and of two
    // entries with one key the first is kept.
    static ProjectPrefs FromJson(const nlohmann::json& json);

    // The entry with this key, or null.
    const Entry* FindEntry(std::string_view key) const;
    // Replaces the value of the entry with this key, or inserts a new entry at its place.
    void SetEntry(std::string_view key, std::optional<std::string> value);
    void RemoveEntry(std::string_view key);
    void Clear() { m_Entries.clear(); }
    // Does nothing at run time: the asset is written only by the editing tools.
    void Save() {}

    const std::vector<Entry>& Entries() const { return m_Entries; }

private:
    // The index of the entry with `key`, or the complement of its insertion point.
    std::ptrdiff_t Search(std::string_view key) const;

    std::vector<Entry> m_Entries;
    static std::unique_ptr<ProjectPrefs> s_Instance;
};

}  // namespace VL::Utils
