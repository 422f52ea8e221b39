#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace VL::Utils {

// The editor's own preference store, as the game sees it: there is none, so reads give the
// default passed in, HasKey is false, and writes do nothing.
class EditorSettingsHelper {
public:
    static bool GetBool(std::string_view, bool defaultValue = false) { return defaultValue; }
    static int32_t GetInt(std::string_view, int32_t defaultValue = 0) { return defaultValue; }
    static float GetFloat(std::string_view, float defaultValue = 0.0f) { return defaultValue; }
    static std::string GetString(std::string_view, std::string defaultValue = {}) { return defaultValue; }
    static bool HasKey(std::string_view) { return false; }
    static void SetBool(std::string_view, bool) {}
    static void SetInt(std::string_view, int32_t) {}
    static void SetFloat(std::string_view, float) {}
    static void SetString(std::string_view, std::string_view) {}
    static void DeleteKey(std::string_view) {}
    static void DeleteAll() {}
};

}  // namespace VL::Utils
