/*
 * Turns locale names into language values in two steps: ParseLocaleName splits and checks the
 * text, and LanguageOf maps the resulting codes through a fixed table, with Chinese handled apart.
 * The environment functions choose which variable to parse and then follow the same path. Nothing
 * is cached, so each call reads the environment again.
 */
#include "engine/platform/SystemLanguage.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace Engine {
namespace {

// Slots of codes that an entry leaves out are empty views, which LanguageOf has to skip.
struct LanguageEntry {
    SystemLanguage language;
    std::string_view name;
    // ISO 639 codes that name the language ("" for none).
    std::array<std::string_view, 4> codes;
};

// Both lookups search from the front, so an entry's position need not equal its enumerator's
// value. The last three entries have no codes: LanguageOf picks the Chinese variants by script or
// region, and Unknown is its fallback.
constexpr std::array<LanguageEntry, 43> kLanguages{{
    {SystemLanguage::Afrikaans, "Afrikaans", {"af"}},
    {SystemLanguage::Arabic, "Arabic", {"ar"}},
    {SystemLanguage::Basque, "Basque", {"eu"}},
    {SystemLanguage::Belarusian, "Belarusian", {"be"}},
    {SystemLanguage::Bulgarian, "Bulgarian", {"bg"}},
    {SystemLanguage::Catalan, "Catalan", {"ca"}},
    {SystemLanguage::Chinese, "Chinese", {"zh"}},
    {SystemLanguage::Czech, "Czech", {"cs"}},
    {SystemLanguage::Danish, "Danish", {"da"}},
    {SystemLanguage::Dutch, "Dutch", {"nl"}},
    {SystemLanguage::English, "English", {"en"}},
    {SystemLanguage::Estonian, "Estonian", {"et"}},
    {SystemLanguage::Faroese, "Faroese", {"fo"}},
    {SystemLanguage::Finnish, "Finnish", {"fi"}},
    {SystemLanguage::French, "French", {"fr"}},
    {SystemLanguage::German, "German", {"de"}},
    {SystemLanguage::Greek, "Greek", {"el"}},
    {SystemLanguage::Hebrew, "Hebrew", {"he", "iw"}},
    {SystemLanguage::Hungarian, "Hungarian", {"hu"}},
    {SystemLanguage::Icelandic, "Icelandic", {"is"}},
    {SystemLanguage::Indonesian, "Indonesian", {"id", "in"}},
    {SystemLanguage::Italian, "Italian", {"it"}},
    {SystemLanguage::Japanese, "Japanese", {"ja"}},
    {SystemLanguage::Korean, "Korean", {"ko"}},
    {SystemLanguage::Latvian, "Latvian", {"lv"}},
    {SystemLanguage::Lithuanian, "Lithuanian", {"lt"}},
    {SystemLanguage::Norwegian, "Norwegian", {"no", "nb", "nn"}},
    {SystemLanguage::Polish, "Polish", {"pl"}},
    {SystemLanguage::Portuguese, "Portuguese", {"pt"}},
    {SystemLanguage::Romanian, "Romanian", {"ro"}},
    {SystemLanguage::Russian, "Russian", {"ru"}},
    {SystemLanguage::SerboCroatian, "SerboCroatian", {"sh", "sr", "hr", "bs"}},
    {SystemLanguage::Slovak, "Slovak", {"sk"}},
    {SystemLanguage::Slovenian, "Slovenian", {"sl"}},
    {SystemLanguage::Spanish, "Spanish", {"es"}},
    {SystemLanguage::Swedish, "Swedish", {"sv"}},
    {SystemLanguage::Thai, "Thai", {"th"}},
    {SystemLanguage::Turkish, "Turkish", {"tr"}},
    {SystemLanguage::Ukrainian, "Ukrainian", {"uk"}},
    {SystemLanguage::Vietnamese, "Vietnamese", {"vi"}},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified", {}},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional", {}},
    {SystemLanguage::Unknown, "Unknown", {}},
}};

// These helpers handle ASCII only, unlike the C library's versions, whose answers depend on the
// process locale and which are undefined for negative char values.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// True for empty text, so callers check the length as well.
bool AllOf(std::string_view text, bool (*test)(char)) {
    for (char c : text)
        if (!test(c)) return false;
    return true;
}

std::string Cased(std::string_view text, char (*change)(char)) {
    std::string out(text);
    for (char& c : out) c = change(c);
    return out;
}

}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
    for (const LanguageEntry& e : kLanguages)
        if (e.language == language) return e.name;
    return "Unknown";
}

// Cuts the name into parts and consumes them in order: "zh-hant_tw.UTF-8" becomes "zh", "hant",
// "tw" and yields language "zh", script "hant" and region "TW". "C" and "POSIX" fail on the length
// of the language.
std::optional<LocaleCodes> ParseLocaleName(std::string_view localeName) {
    std::string_view rest = localeName.substr(0, localeName.find_first_of(".@"));
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t split = rest.find_first_of("_-");
        // Pushed before the exit test, so there is always a first part, even for an empty name. A
        // trailing separator leaves an empty last part, which makes "de_" fail as a region.
        parts.push_back(rest.substr(0, split));
        if (split == std::string_view::npos) break;
        rest.remove_prefix(split + 1);
    }
    const std::string_view language = parts.front();
    if (language.size() < 2 || language.size() > 3 || !AllOf(language, IsLetter)) return std::nullopt;
    LocaleCodes codes;
    codes.language = Cased(language, Lower);
    std::size_t next = 1;
    // The length of four tells a script from a region, so "sr_Latn" has a script and no region.
    if (next < parts.size() && parts[next].size() == 4 && AllOf(parts[next], IsLetter)) codes.script = parts[next++];
    if (next < parts.size()) {
        const std::string_view region = parts[next++];
        // The three digits allow area codes such as "es_419"; Upper leaves them unchanged.
        if (!((region.size() == 2 && AllOf(region, IsLetter)) || (region.size() == 3 && AllOf(region, IsDigit))))
            return std::nullopt;
        codes.region = Cased(region, Upper);
    }
    // A part left over rejects the whole name, as in "ca_ES_valencia".
    if (next != parts.size()) return std::nullopt;
    return codes;
}

// Compares exactly, so language and region must be cased as ParseLocaleName cases them.
SystemLanguage LanguageOf(const LocaleCodes& codes) {
    if (codes.language == "zh") {
        // Lowered only for the comparison, since the parser keeps the script as written. "Hans" is
        // tested before the traditional regions, so "zh_Hans_HK" is simplified.
        const std::string script = Cased(codes.script, Lower);
        if (script == "hans" || codes.region == "CN" || codes.region == "SG") return SystemLanguage::ChineseSimplified;
        if (script == "hant" || codes.region == "TW" || codes.region == "HK" || codes.region == "MO")
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::Chinese;
    }
    // Without the test for empty slots, codes with an empty language would match Afrikaans through
    // its unused slots.
    for (const LanguageEntry& e : kLanguages)
        for (std::string_view c : e.codes)
            if (!c.empty() && c == codes.language) return e.language;
    return SystemLanguage::Unknown;
}

SystemLanguage LanguageFromLocaleName(std::string_view localeName) {
    const std::optional<LocaleCodes> codes = ParseLocaleName(localeName);
    return codes ? LanguageOf(*codes) : SystemLanguage::Unknown;
}

// With LANGUAGE "xx:pt_BR:en" the first entry parses but is not in the table, so the result is
// "pt" with region "BR" and the later variables are not read.
std::optional<LocaleCodes> SystemLocaleFromEnvironment(const EnvironmentLookup& lookup) {
    // Makes an unset variable and an empty one look the same to the code below.
    const auto get = [&](const char* name) -> std::string_view {
        const char* value = lookup ? lookup(name) : std::getenv(name);
        return value ? std::string_view(value) : std::string_view();
    };
    std::string_view list = get("LANGUAGE");
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::optional<LocaleCodes> codes = ParseLocaleName(list.substr(0, colon));
        if (codes && LanguageOf(*codes) != SystemLanguage::Unknown) return codes;
        // The last entry has no colon after it; npos + 1 wraps to 0, so without this exit the same
        // entry would be tried forever.
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string_view value = get(name);
        // The first variable with a value ends the search even if it does not parse: LC_ALL "C"
        // gives none although LANG may say "de_DE".
        if (!value.empty()) return ParseLocaleName(value);
    }
    return std::nullopt;
}

SystemLanguage SystemLanguageFromEnvironment(const EnvironmentLookup& lookup) {
    const std::optional<LocaleCodes> codes = SystemLocaleFromEnvironment(lookup);
    // Codes may be present and still give Unknown, as for LANG "eo", which parses but is not in
    // the table.
    return codes ? LanguageOf(*codes) : SystemLanguage::Unknown;
}

}  // namespace Engine
