#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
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

// The codes of a locale name: the language in lower case ("de"), the script as written
// ("Hant", may be empty) and the region in upper case ("AT", may be empty).
struct LocaleCodes {
    std::string language;
    std::string region;
    std::string script;

    friend bool operator==(const LocaleCodes&, const LocaleCodes&) = default;
};

// The codes of a POSIX locale name "ll[_Ssss][_RR][.codeset][@modifier]" ("-" may stand for
// "_"): a language of two or three ASCII letters, an optional script of four letters and an
// optional region of two letters or three digits. None for "C", "POSIX" and any other name
// that does not have this form.
std::optional<LocaleCodes> ParseLocaleName(std::string_view localeName);

// The language the codes name. Chinese with a region or script says which variant ("CN", "SG",
// "Hans" simplified; "TW", "HK", "MO", "Hant" traditional); plain "zh" is Chinese. Languages
// outside the list give Unknown.
SystemLanguage LanguageOf(const LocaleCodes& codes);
// LanguageOf the parsed name; Unknown when it does not parse.
SystemLanguage LanguageFromLocaleName(std::string_view localeName);

// Reads a variable of the environment; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The user's locale as a desktop environment states it: the first entry of LANGUAGE (a list
// separated by ":") that names a language of the list; else the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty decides ("C" and "POSIX", with or without a codeset,
// name none); none also when nothing is set. lookup defaults to the process environment.
std::optional<LocaleCodes> SystemLocaleFromEnvironment(const EnvironmentLookup& lookup = {});
// The language of SystemLocaleFromEnvironment; Unknown when it names none.
SystemLanguage SystemLanguageFromEnvironment(const EnvironmentLookup& lookup = {});

}  // namespace Engine
