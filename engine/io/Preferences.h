#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

// The player's preferences: one value per key, an int32, a float or a string. Kept in
// memory and written to one JSON file, "prefs.json" in a folder, only by Save().
//
// The file is read on the first access, not at construction. A damaged file is logged once as
// a warning and what can be read of it is kept (nothing, when it is not JSON at all); the file is
// not touched until the next Save, which first keeps a copy as "prefs.json.bad" (or, when that
// name is taken by the copy of an earlier damage, "prefs.json.bad.1", ".2", ...) and logs the
// name as a warning, so that no damaged data is silently destroyed. Save writes the file at
// once. All members may be called from any thread.
class PreferenceStore {
public:
    static constexpr const char* FileName = "prefs.json";
    static constexpr const char* DamagedCopyName = "prefs.json.bad";
    // A larger preferences file is treated as damaged.
    static constexpr std::uintmax_t MaxFileBytes = 16ull * 1024 * 1024;

    // A store over `folder`/prefs.json. The folder is created by Save when missing.
    explicit PreferenceStore(std::filesystem::path folder);
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The value under `key`, or `defaultValue` when the key is absent or holds another type.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});

    // Stores a value under `key`, replacing any value of any type held there.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    // Forgets every key; the file keeps them until the next Save.
    void DeleteAll();

    // Forgets every key, deletes the file, and writes nothing more for the store's life: later
    // values stay in memory and Save writes none of them. For a reset of the player's data that
    // the program's last save must not undo. False, with the error logged, when the file could
    // not be deleted.
    bool DeleteAllAndStopWriting();
    bool WritingStopped();

    // Writes every key to the file atomically; false, writing nothing, once writing stopped. On failure the error is logged, the old file is
    // left whole and the values stay in memory for a later attempt.
    bool Save();

    std::filesystem::path FilePath() const { return m_folder / FileName; }

private:
    using Value = std::variant<int32_t, float, std::string>;

    void EnsureLoaded();
    bool KeepDamagedCopy(std::string& error);

    std::filesystem::path m_folder;
    std::mutex m_mutex;
    std::map<std::string, Value, std::less<>> m_values;
    bool m_loaded = false;
    bool m_writingStopped = false;
    // The file on disk was damaged and no copy of it has been kept yet.
    bool m_damaged = false;
    // The damaged file's bytes as read; empty when it could not be read at all.
    std::string m_damagedBytes;
    // The text the file holds as this store last read or wrote it whole, so that a save that
    // would write the same text again writes (and syncs) nothing.
    std::optional<std::string> m_fileText;
};

// The program's preference store, over the persistent data folder, as static calls.
class Preferences {
public:
    // The process-wide store; created on first use over DataFolder::PersistentDataPath().
    static PreferenceStore& Instance();
    // Replaces the process-wide store by a fresh one over `folder`, discarding unsaved values;
    // a reference taken from Instance() before the call is no longer valid.
    static void ResetForTests(const std::filesystem::path& folder);

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) { return Instance().GetInt(key, defaultValue); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) { return Instance().GetFloat(key, defaultValue); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Instance().GetString(key, defaultValue);
    }
    static void SetInt(std::string_view key, int32_t value) { Instance().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Instance().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Instance().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Instance().HasKey(key); }
    static void DeleteKey(std::string_view key) { Instance().DeleteKey(key); }
    static void DeleteAll() { Instance().DeleteAll(); }
    static bool DeleteAllAndStopWriting() { return Instance().DeleteAllAndStopWriting(); }
    static bool Save() { return Instance().Save(); }
};

}  // namespace Engine
