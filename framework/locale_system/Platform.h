#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/SystemLanguage.h"

namespace VL::Utils {

// The device's language and region codes as the game sees them. They are taken once, on first
// use, from the language provider (by default the desktop environment, read by
// Engine::SystemLocaleFromEnvironment), and are "en" and "EN" when the provider names no
// language; they then stay fixed unless set. Main thread only.
class Platform {
public:
    static constexpr const char* DefaultLanguageCode = "en";
    static constexpr const char* DefaultRegionCode = "EN";

    using LanguageProvider = std::function<std::optional<Engine::LocaleCodes>()>;

    static const std::string& SystemLanguageCode();
    static void SetSystemLanguageCode(std::string code);
    static const std::string& SystemRegionCode();
    static void SetSystemRegionCode(std::string code);

    // Replaces the source of the codes and forgets the codes taken so far, so that the next use
    // asks the new provider; an empty provider gives the defaults. Returns the previous one.
    static LanguageProvider SetLanguageProvider(LanguageProvider provider);
};

}  // namespace VL::Utils
