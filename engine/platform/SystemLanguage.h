#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace Engine {

// The languages a device may report, numbered as the engine's language enumeration numbers
// them (0 Afrikaans .. 39 Vietnamese, then the two Chinese variants and Unknown).
enum class SystemLanguage : int32_t {
    Afrikaans = 0, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
    English = 10, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
    Indonesian = 20, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian,
    Russian = 30, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
    ChineseSimplified = 40, ChineseTraditional = 41, Unknown = 42
};

// The enumerator's name ("English", "SerboCroatian", "Unknown").
std::string_view SystemLanguageName(SystemLanguage language);

// The language of a POSIX locale name such as "de_DE.UTF-8", "pt_BR", "zh_TW" or "sr@latin":
// its language part (before "_", "-", "." or "@"), case ignored. Chinese with a region or
// script says which variant ("zh_CN", "zh_SG", "zh_Hans" simplified; "zh_TW", "zh_HK", "zh_MO",
// "zh_Hant" traditional); plain "zh" is Chinese. "C", "POSIX", "" and languages outside the
// list give Unknown.
SystemLanguage LanguageFromLocaleName(std::string_view localeName);

// Reads a variable of the environment; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The user's language as the environment gives it, read with LanguageFromLocaleName: the
// first entry of LANGUAGE (a list separated by ":") that names a language of the list; else
// the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides, "C" and "POSIX"
// (with or without a codeset, "C.UTF-8") meaning no language, so Unknown; Unknown also when
// none is set. lookup defaults to the process environment. (The locale system reads the same
// variables for its language and region codes: VL::Utils::SystemLanguage.)
SystemLanguage SystemLanguageFromEnvironment(const EnvironmentLookup& lookup = {});

}  // namespace Engine
