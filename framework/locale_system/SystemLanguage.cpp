/*
 * Turns POSIX locale names from environment variables into normalised language and region codes.
 * FromProcessEnvironment supplies getenv as the reader, FromEnvironment decides which variable
 * counts, and ParseLocaleName checks and splits each name. Nothing is kept between calls.
 */
#include "framework/locale_system/SystemLanguage.h"

#include <cstdlib>

namespace VL::Utils {

namespace {

// These helpers compare ASCII ranges directly, so their answers do not depend on the C locale as
// those of isalpha or tolower may.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool AllOf(std::string_view text, bool (*test)(char)) {
    for (char c : text)
        if (!test(c)) return false;
    return true;
}

}  // namespace

std::optional<SystemLanguageCodes> SystemLanguage::ParseLocaleName(std::string_view name) {
    // find() gives npos for a missing mark and substr then keeps the whole name.
    // "de_at.UTF-8@euro" becomes "de_at.UTF-8", then "de_at", and ends as "de" and "AT".
    name = name.substr(0, name.find('@'));
    name = name.substr(0, name.find('.'));
    const std::size_t separator = name.find('_');
    const std::string_view language = name.substr(0, separator);
    const std::string_view region = separator == std::string_view::npos ? std::string_view() : name.substr(separator + 1);
    // The length test is what refuses "C" (one letter) and "POSIX" (five).
    if (language.size() < 2 || language.size() > 3 || !AllOf(language, IsLetter)) return std::nullopt;
    // A bare "de" passes with an empty region, but "de_" is refused because a separator demands a
    // region; "es_419" passes by its three digits.
    if (separator != std::string_view::npos &&
        !((region.size() == 2 && AllOf(region, IsLetter)) || (region.size() == 3 && AllOf(region, IsDigit))))
        return std::nullopt;
    SystemLanguageCodes codes;
    for (char c : language) codes.language.push_back(Lower(c));
    for (char c : region) codes.region.push_back(Upper(c));
    return codes;
}

std::optional<SystemLanguageCodes> SystemLanguage::FromEnvironment(const EnvironmentReader& read) {
    if (!read) return std::nullopt;
    if (std::optional<std::string> list = read("LANGUAGE")) {
        std::string_view rest = *list;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            // An unusable entry is passed over, so "C:de_AT" still gives "de" and "AT".
            if (auto codes = ParseLocaleName(rest.substr(0, colon))) return codes;
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::optional<std::string> value = read(variable);
        // The first non-empty variable decides even when it cannot be parsed: LC_ALL=C gives none
        // although LANG may be de_DE.
        if (value && !value->empty()) return ParseLocaleName(*value);
    }
    return std::nullopt;
}

std::optional<SystemLanguageCodes> SystemLanguage::FromProcessEnvironment() {
    return FromEnvironment([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    });
}

}  // namespace VL::Utils
