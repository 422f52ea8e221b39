/*
 * Keeps typed key-value preferences in memory and mirrors them to one JSON file. The first access
 * under the store's mutex loads the file entry by entry; reads and changes then touch only the
 * map, until Save turns it back into text and replaces the file atomically. Loading also records
 * whether the file was damaged, and Save must put a copy of such a file aside before overwriting
 * it. The text last read or written whole is remembered so that an unchanged save costs no write.
 * A process-wide store sits behind a second mutex and is built on first use.
 */
#include "engine/io/Preferences.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Json.h"

namespace Engine {
namespace {

// The file holds one object: key -> {"type": "int" | "float" | "string", "value": ...}.
// A float is written as its value widened to double, which reads back bit-identical; a float
// that is not finite (JSON has no such numbers) is written as {"type": "float", "bits": "7fc00000"},
// its IEEE-754 bit pattern in hex.
nlohmann::json EncodeFloat(float value) {
    nlohmann::json entry{{"type", "float"}};
    if (std::isfinite(value)) {
        entry["value"] = static_cast<double>(value);
    } else {
        // Eight hex digits and the terminator; positive infinity gives "7f800000".
        char bits[9];
        std::snprintf(bits, sizeof bits, "%08x", static_cast<unsigned>(std::bit_cast<uint32_t>(value)));
        entry["bits"] = bits;
    }
    return entry;
}

// Reverses EncodeFloat. An entry with "bits" is judged by that alone: when it is malformed the
// entry is refused, even if a usable "value" stands beside it.
std::optional<float> DecodeFloat(const nlohmann::json& entry) {
    if (const auto bits = entry.find("bits"); bits != entry.end()) {
        if (!bits->is_string()) return std::nullopt;
        const std::string& text = bits->get_ref<const std::string&>();
        // std::stoul would accept a sign, leading spaces or a 0x prefix and throws on text without
        // digits. Exactly eight hex digits rule all of that out and fit 32 bits.
        if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return std::nullopt;
        return std::bit_cast<float>(static_cast<uint32_t>(std::stoul(text, nullptr, 16)));
    }
    const auto value = entry.find("value");
    if (value == entry.end() || !value->is_number()) return std::nullopt;
    const double wide = value->get<double>();
    // Checked before narrowing, because converting a double outside float's range is undefined.
    // 1e39, for example, is refused rather than turned into infinity.
    if (!std::isfinite(wide) || std::fabs(wide) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(wide);
}

// Accepts only JSON integers within int32 range; 1.0 is a floating-point number to the parser and
// is refused.
std::optional<int32_t> DecodeInt(const nlohmann::json& entry) {
    const auto value = entry.find("value");
    if (value == entry.end()) return std::nullopt;
    // The parser stores non-negative integers as unsigned, so they are tested first: 2147483647
    // passes and 2147483648 is refused. Negative numbers reach the signed branch below, where
    // -2147483648 still passes.
    if (value->is_number_unsigned()) {
        const uint64_t v = value->get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
        return static_cast<int32_t>(v);
    }
    if (value->is_number_integer()) {
        const int64_t v = value->get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
        return static_cast<int32_t>(v);
    }
    return std::nullopt;
}

// The mutex guards creating and replacing the pointer; calls on the store itself rely on the
// store's own mutex.
struct GlobalStore {
    std::mutex mutex;
    std::unique_ptr<PreferenceStore> store;
};

GlobalStore& Global() {
    static GlobalStore global;
    return global;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path folder) : m_folder(std::move(folder)) {}

// Fills m_values from the file once. The caller must hold m_mutex, which is not recursive, so the
// public members call this helper and not one another.
void PreferenceStore::EnsureLoaded() {
    if (m_loaded) return;
    // Set before reading, so a failed load is neither repeated nor logged again.
    m_loaded = true;
    const std::filesystem::path file = FilePath();
    ReadOutcome read = ReadFileBounded(file, MaxFileBytes);
    // A missing file is a normal first start, not damage: the map stays empty and Save has nothing
    // to put aside.
    if (read.status == ReadStatus::NotFound) return;
    const std::string keptNote =
        std::string("; a copy of it is kept beside it (\"") + DamagedCopyName + "\" or the next free name) at the next save";
    // No bytes are available here, so m_damagedBytes stays empty and KeepDamagedCopy copies the
    // file from disk instead.
    if (read.status != ReadStatus::Ok) {
        m_damaged = true;
        Log::Warning("Preferences: ignoring damaged preferences: " + read.error + keptNote);
        return;
    }

    nlohmann::json root;
    if (std::string error; !ParseJson(read.bytes, root, &error)) {
        m_damaged = true;
        m_damagedBytes = std::move(read.bytes);
        Log::Warning("Preferences: ignoring damaged file \"" + file.string() + "\": " + error + keptNote);
        return;
    }
    if (!root.is_object()) {
        m_damaged = true;
        m_damagedBytes = std::move(read.bytes);
        Log::Warning("Preferences: ignoring damaged file \"" + file.string() + "\": not a JSON object" + keptNote);
        return;
    }

    // Entries are judged one by one. With three entries, one of them {"type": "int", "value":
    // "5"}, the other two load and badEntries ends at 1, which still marks the whole file as
    // damaged.
    size_t badEntries = 0;
    for (const auto& [key, entry] : root.items()) {
        const auto type = entry.is_object() ? entry.find("type") : entry.end();
        std::optional<Value> value;
        if (type != entry.end() && type->is_string()) {
            const std::string& name = type->get_ref<const std::string&>();
            const auto raw = entry.find("value");
            if (name == "int") {
                if (auto v = DecodeInt(entry)) value = *v;
            } else if (name == "float") {
                if (auto v = DecodeFloat(entry)) value = *v;
            } else if (name == "string" && raw != entry.end() && raw->is_string()) {
                value = raw->get<std::string>();
            }
        }
        if (value)
            m_values.insert_or_assign(key, std::move(*value));
        else
            ++badEntries;
    }
    if (badEntries > 0) {
        m_damaged = true;
        m_damagedBytes = std::move(read.bytes);
        Log::Warning("Preferences: ignoring " + std::to_string(badEntries) + " damaged entries in \"" +
                     file.string() + "\"" + keptNote);
        return;
    }
    // Reached only when every entry was understood. After any damage m_fileText stays unset, so
    // the next Save cannot skip its write.
    m_fileText = std::move(read.bytes);
}

// No conversion between types takes place: after SetFloat stores 2.0 under a key, GetInt on it
// returns the default. The map's transparent comparison lets the string_view be looked up without
// building a string.
int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    const auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const int32_t* value = std::get_if<int32_t>(&it->second);
    return value ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    const auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

// Returns a copy made under the lock, so the result stays usable when another thread changes the
// key.
std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    const auto it = m_values.find(key);
    if (it == m_values.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

// Loading comes first here and in the other setters; a load after the insertion would replace the
// new value with the one in the file.
void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    m_values.insert_or_assign(std::string(key), Value(value));
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    m_values.insert_or_assign(std::string(key), Value(value));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    m_values.insert_or_assign(std::string(key), Value(std::string(value)));
}

bool PreferenceStore::HasKey(std::string_view key) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    return m_values.find(key) != m_values.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    if (const auto it = m_values.find(key); it != m_values.end()) m_values.erase(it);
}

// Loads before clearing, as otherwise the next access would bring the file's keys back. It also
// lets damage be noticed, so that Save still keeps a copy.
void PreferenceStore::DeleteAll() {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    m_values.clear();
}

// Puts the damaged file aside under a free name, from the bytes in memory when there are any.
// Called by Save with the lock held; false means the original must not be overwritten.
bool PreferenceStore::KeepDamagedCopy(std::string& error) {
    // Each damaged file gets a copy of its own: an earlier kept copy is never replaced.
    const std::filesystem::path base = m_folder / DamagedCopyName;
    std::optional<std::filesystem::path> kept;
    if (!m_damagedBytes.empty()) {
        kept = WriteFreshFile(base, m_damagedBytes, &error);
    } else {
        // The damaged file could not be read into memory: copy it as it lies on disk.
        const std::filesystem::path file = FilePath();
        std::error_code ec;
        // A file that has vanished since loading leaves nothing to keep, which counts as success.
        // symlink_status looks at the link itself, so a dangling link still counts as present.
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return true;
        kept = CopyToFreshFile(file, base, &error);
    }
    if (!kept) return false;
    Log::Warning("Preferences: the damaged preferences file is kept as \"" + kept->string() + "\"");
    return true;
}

bool PreferenceStore::DeleteAllAndStopWriting() {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    m_values.clear();
    // Set before the deletion is tried, so writing stays stopped even when removing the file
    // fails. Clearing the damage state means that no copy of a damaged file is kept either.
    m_writingStopped = true;
    m_damaged = false;
    m_damagedBytes.clear();
    std::string error;
    m_fileText.reset();
    if (!RemoveFile(FilePath(), &error)) {
        Log::Error("Preferences: the file could not be deleted: " + error);
        return false;
    }
    return true;
}

bool PreferenceStore::WritingStopped() {
    std::lock_guard lock(m_mutex);
    return m_writingStopped;
}

// Runs in a fixed order: load, make the folder, keep the damaged copy, then write. The copy needs
// the folder, and the write destroys what the copy preserves.
bool PreferenceStore::Save() {
    std::lock_guard lock(m_mutex);
    if (m_writingStopped) return false;
    EnsureLoaded();
    std::string error;
    if (!EnsureDirectory(m_folder, &error)) {
        Log::Error("Preferences: not saved: " + error);
        return false;
    }
    if (m_damaged) {
        if (!KeepDamagedCopy(error)) {
            Log::Error("Preferences: not saved, the damaged file could not be kept: " + error);
            return false;
        }
        // Cleared as soon as the copy exists, so a retry after a failed write does not make a
        // second one.
        m_damaged = false;
        m_damagedBytes.clear();
    }

    // Starting from an object makes an empty store write {} and not null. Keys come out sorted, so
    // equal values give equal text for the comparison below.
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : m_values) {
        if (const int32_t* i = std::get_if<int32_t>(&value))
            root[key] = {{"type", "int"}, {"value", *i}};
        else if (const float* f = std::get_if<float>(&value))
            root[key] = EncodeFloat(*f);
        else
            root[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
    }
    // Bytes that are not UTF-8 cannot be written as JSON text; they become U+FFFD rather than
    // costing the whole file.
    std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Unchanged since the file was read or written: nothing to write, and no sync to wait for.
    std::error_code ec;
    // The disk is checked too, so that a file deleted by someone else is written again although
    // the text is the same.
    if (m_fileText == text && std::filesystem::is_regular_file(FilePath(), ec)) return true;
    // Forgotten before the attempt, so that after a failure the next Save writes instead of
    // trusting old text.
    m_fileText.reset();
    if (!WriteFileAtomically(FilePath(), text, &error)) {
        Log::Error("Preferences: not saved: " + error);
        return false;
    }
    m_fileText = std::move(text);
    return true;
}

// The folder is asked for only when the store is created; a later change of the data folder does
// not move an existing store. The lock ends on return, so it does not protect the reference handed
// out.
PreferenceStore& Preferences::Instance() {
    GlobalStore& global = Global();
    std::lock_guard lock(global.mutex);
    if (!global.store) global.store = std::make_unique<PreferenceStore>(DataFolder::PersistentDataPath());
    return *global.store;
}

// Destroys the old store without saving it; the new one reads its file on first access.
void Preferences::ResetForTests(const std::filesystem::path& folder) {
    GlobalStore& global = Global();
    std::lock_guard lock(global.mutex);
    global.store = std::make_unique<PreferenceStore>(folder);
}

}  // namespace Engine
