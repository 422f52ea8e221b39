#include "engine/platform/SystemLanguage.h"

#include <array>
#include <cstdlib>
#include <string>

namespace Engine {
namespace {

struct LanguageEntry {
    SystemLanguage language;
    std::string_view name;
    // ISO 639 codes that name the language ("" for none).
    std::array<std::string_view, 4> codes;
};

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

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

SystemLanguage ChineseVariant(std::string_view rest) {
    // rest is what follows "zh_" or "zh-", before any "." or "@".
    const std::string region = Lower(rest.substr(0, rest.find_first_of("_-")));
    if (region == "cn" || region == "sg" || region == "hans") return SystemLanguage::ChineseSimplified;
    if (region == "tw" || region == "hk" || region == "mo" || region == "hant") return SystemLanguage::ChineseTraditional;
    return SystemLanguage::Chinese;
}

bool MeansNoLanguage(std::string_view value) { return value.empty() || value == "C" || value == "POSIX"; }

}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
    for (const LanguageEntry& e : kLanguages)
        if (e.language == language) return e.name;
    return "Unknown";
}

SystemLanguage LanguageFromLocaleName(std::string_view localeName) {
    const std::string_view base = localeName.substr(0, localeName.find_first_of(".@"));
    if (MeansNoLanguage(base)) return SystemLanguage::Unknown;
    const std::size_t split = base.find_first_of("_-");
    const std::string code = Lower(base.substr(0, split));
    if (code == "zh") return split == std::string_view::npos ? SystemLanguage::Chinese : ChineseVariant(base.substr(split + 1));
    for (const LanguageEntry& e : kLanguages)
        for (std::string_view c : e.codes)
            if (!c.empty() && c == code) return e.language;
    return SystemLanguage::Unknown;
}

SystemLanguage SystemLanguageFromEnvironment(const EnvironmentLookup& lookup) {
    const auto get = [&](const char* name) -> std::string_view {
        const char* value = lookup ? lookup(name) : std::getenv(name);
        return value ? std::string_view(value) : std::string_view();
    };
    std::string_view list = get("LANGUAGE");
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (const SystemLanguage language = LanguageFromLocaleName(entry); language != SystemLanguage::Unknown)
            return language;
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string_view value = get(name);
        if (!value.empty()) return LanguageFromLocaleName(value);
    }
    return SystemLanguage::Unknown;
}

}  // namespace Engine
