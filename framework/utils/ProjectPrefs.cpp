/*
 * A store of text values by key, loaded on first use from a JSON resource and reached through
 * static functions. The getters look a key up and parse its text on each call, and the setters
 * turn values back into text. Entries sit in one vector sorted by key, which the binary search in
 * Search depends on, so additions go through SetEntry. Changes are made to the entries in memory
 * only.
 */
#include "framework/utils/ProjectPrefs.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace VL::Utils {

// Empty until Instance() is first called, and again after ResetInstance().
std::unique_ptr<ProjectPrefs> ProjectPrefs::s_Instance;

namespace {

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view Trim(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsAsciiIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Declared noreturn, which lets GetBool end with this call instead of a return.
[[noreturn]] void ThrowFormat(std::string_view key, const std::string& value, const char* kind) {
    throw ProjectPrefs::FormatError("ProjectPrefs: the value '" + value + "' of '" + std::string(key) +
                                    "' is not " + kind);
}

// The stored value of `key` when it is present and not empty.
const std::string* ReadableValue(std::string_view key) {
    const ProjectPrefs::Entry* entry = ProjectPrefs::Instance().FindEntry(key);
    if (!entry || !entry->Value || entry->Value->empty()) return nullptr;
    // Points into m_Entries: adding or removing an entry can move it, so the getters use it at
    // once and do not keep it.
    return &*entry->Value;
}

// Parses the whole text or fails: " +12 " gives 12, while "12px" fails because parsing stops at
// the 'p'. A number out of range fails too, such as 2147483648 for an int32_t.
template <class Number>
bool ParseNumber(std::string_view text, Number& out) {
    text = Trim(text);
    // std::from_chars accepts a leading minus but no plus and no leading blanks, so both are
    // removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<Number>)
        r = std::from_chars(text.data(), end, out, std::chars_format::general);
    else
        r = std::from_chars(text.data(), end, out, 10);
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

// A missing key and a null or empty value give the default; any other text must be true or false
// in any letter case. "1" throws, and so does a value of blanks only, since emptiness is tested
// before trimming.
bool ProjectPrefs::GetBool(std::string_view key, bool defaultValue) {
    const std::string* value = ReadableValue(key);
    if (!value) return defaultValue;
    std::string_view text = Trim(*value);
    if (EqualsAsciiIgnoreCase(text, "true")) return true;
    if (EqualsAsciiIgnoreCase(text, "false")) return false;
    ThrowFormat(key, *value, "a boolean");
}

int32_t ProjectPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    const std::string* value = ReadableValue(key);
    if (!value) return defaultValue;
    int32_t result = 0;
    if (!ParseNumber(*value, result)) ThrowFormat(key, *value, "a 32-bit integer");
    return result;
}

float ProjectPrefs::GetFloat(std::string_view key, float defaultValue) {
    const std::string* value = ReadableValue(key);
    if (!value) return defaultValue;
    float result = 0.0f;
    if (!ParseNumber(*value, result)) ThrowFormat(key, *value, "a float");
    return result;
}

// Unlike the other getters, uses the default only for a missing key: a key stored with a null or
// empty value gives the empty string.
std::string ProjectPrefs::GetString(std::string_view key, std::string defaultValue) {
    const Entry* entry = Instance().FindEntry(key);
    if (!entry) return defaultValue;
    return entry->Value.value_or(std::string());
}

// True also for a key whose value is null, although GetInt and its like then return their default.
bool ProjectPrefs::HasKey(std::string_view key) { return Instance().FindEntry(key) != nullptr; }

void ProjectPrefs::SetBool(std::string_view key, bool value) { Instance().SetEntry(key, value ? "True" : "False"); }
void ProjectPrefs::SetInt(std::string_view key, int32_t value) { Instance().SetEntry(key, std::to_string(value)); }
// With "{}" fmt writes the shortest text that reads back as the same float, so 0.1f is stored as
// "0.1" and GetFloat returns it unchanged.
void ProjectPrefs::SetFloat(std::string_view key, float value) { Instance().SetEntry(key, fmt::format("{}", value)); }
void ProjectPrefs::SetString(std::string_view key, std::string value) { Instance().SetEntry(key, std::move(value)); }
void ProjectPrefs::DeleteKey(std::string_view key) { Instance().RemoveEntry(key); }
void ProjectPrefs::DeleteAll() { Instance().Clear(); }

ProjectPrefs& ProjectPrefs::Instance() {
    // A resource that does not load gives an empty store, which is kept, so loading is not tried
    // again until ResetInstance().
    if (!s_Instance) {
        auto json = Engine::Resources::LoadJson(ResourcesPath);
        s_Instance = std::make_unique<ProjectPrefs>(json ? FromJson(*json) : ProjectPrefs());
    }
    return *s_Instance;
}

// Drops changes made since loading; the next access reads the resource again. References from
// Instance() end here.
void ProjectPrefs::ResetInstance() { s_Instance.reset(); }

// Reads what it can: a faulty entry is logged and skipped while the rest are kept. The order in
// the resource does not matter, because SetEntry sorts each key into place.
ProjectPrefs ProjectPrefs::FromJson(const nlohmann::json& json) {
    ProjectPrefs prefs;
    const std::string where = std::string("ProjectPrefs '") + ResourcesPath + "': ";
    if (!json.is_object() || !json.contains("entries") || !json["entries"].is_array()) {
        Engine::Log::Error(where + "expected an object with an array \"entries\"; no entry was read");
        return prefs;
    }
    std::size_t index = 0;
    for (const auto& item : json["entries"]) {
        // Counts from 0 and includes skipped items, so the logged number is the position in the
        // array.
        const std::string at = where + "entry " + std::to_string(index++);
        if (!item.is_object() || !item.contains("key") || !item["key"].is_string()) {
            Engine::Log::Error(at + " has no text \"key\" and was left out");
            continue;
        }
        // Stays empty when "value" is absent or null; the key is still stored.
        std::optional<std::string> value;
        if (item.contains("value") && !item["value"].is_null()) {
            if (!item["value"].is_string()) {
                Engine::Log::Error(at + " has a \"value\" that is not text and was left out");
                continue;
            }
            value = item["value"].get<std::string>();
        }
        const std::string key = item["key"].get<std::string>();
        // Checked first because SetEntry would overwrite: the first of two equal keys wins.
        if (prefs.FindEntry(key)) {
            Engine::Log::Warning(at + " repeats the key '" + key + "' and was left out");
            continue;
        }
        prefs.SetEntry(key, std::move(value));
    }
    return prefs;
}

// Returns the index of the key, or the complement of the place where it belongs, which is negative
// even for place 0 (~0 is -1). With keys a, c, e a search for d passes c and e, ends with lo at 2
// and returns -3; ~-3 is 2 again, the slot before e.
std::ptrdiff_t ProjectPrefs::Search(std::string_view key) const {
    std::ptrdiff_t lo = 0;
    std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(m_Entries.size()) - 1;
    while (lo <= hi) {
        const std::ptrdiff_t mid = lo + (hi - lo) / 2;
        // Compares bytes, so keys differing in letter case are different keys.
        const int order = std::string_view(m_Entries[static_cast<std::size_t>(mid)].Key).compare(key);
        if (order == 0) return mid;
        if (order < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return ~lo;
}

const ProjectPrefs::Entry* ProjectPrefs::FindEntry(std::string_view key) const {
    const std::ptrdiff_t i = Search(key);
    return i >= 0 ? &m_Entries[static_cast<std::size_t>(i)] : nullptr;
}

void ProjectPrefs::SetEntry(std::string_view key, std::optional<std::string> value) {
    const std::ptrdiff_t i = Search(key);
    if (i >= 0) {
        m_Entries[static_cast<std::size_t>(i)].Value = std::move(value);
        return;
    }
    // Inserting at the place Search ended keeps the vector sorted.
    m_Entries.insert(m_Entries.begin() + ~i, Entry{std::string(key), std::move(value)});
}

void ProjectPrefs::RemoveEntry(std::string_view key) {
    const std::ptrdiff_t i = Search(key);
    // Erasing leaves the others in order; an absent key is ignored.
    if (i >= 0) m_Entries.erase(m_Entries.begin() + i);
}

}  // namespace VL::Utils
