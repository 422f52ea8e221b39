/*
 * Pins down how the system language is worked out from locale names and from the environment
 * variables that carry them. A name is parsed into language, region and script codes, and codes
 * are mapped to a SystemLanguage value. The environment tests hand the engine a lookup callback
 * over a map, so their rows do not depend on the variables of the running process. One test ties
 * the two layers together by requiring the language found from an environment to equal the one its
 * codes give.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/SystemLanguage.h"

using namespace Engine;

namespace {

// Case does not matter, both _ and - separate the parts, and a charset after a dot or a modifier
// after @ leaves the language alone. For Chinese the region or script picks the variant: zh_TW and
// zh-Hant-HK are traditional, while zh alone or with the region XX stays plain Chinese.
TEST(SystemLanguageTest, LocaleNamesGiveTheirLanguage) {
    const std::vector<std::pair<std::string, SystemLanguage>> cases = {
        {"en_US.UTF-8", SystemLanguage::English},
        {"de_DE@euro", SystemLanguage::German},
        {"fr", SystemLanguage::French},
        {"pt-BR", SystemLanguage::Portuguese},
        {"EN_gb", SystemLanguage::English},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"he_IL", SystemLanguage::Hebrew},
        {"iw", SystemLanguage::Hebrew},
        {"id_ID", SystemLanguage::Indonesian},
        {"be_BY", SystemLanguage::Belarusian},
        {"sr@latin", SystemLanguage::SerboCroatian},
        {"zh", SystemLanguage::Chinese},
        {"zh_CN.GB2312", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh-Hant-HK", SystemLanguage::ChineseTraditional},
        {"zh_XX", SystemLanguage::Chinese},
        {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"eo", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
    };
    for (const auto& [name, language] : cases) EXPECT_EQ(LanguageFromLocaleName(name), language) << name;
}

// LANGUAGE is asked first, then LC_ALL, LC_MESSAGES and LANG. LANGUAGE holds a colon-separated
// list tried in turn, so C:eo:de_AT passes over two entries and lands on German. The others hold a
// single name, and LC_ALL=C ends the search with Unknown even though LANG names German.
TEST(SystemLanguageTest, EnvironmentVariablesCountInTheirOrderOfPrecedence) {
    using Env = std::map<std::string, std::string>;
    const std::vector<std::pair<Env, SystemLanguage>> cases = {
        {{}, SystemLanguage::Unknown},
        {{{"LANG", "de_DE.UTF-8"}}, SystemLanguage::German},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, SystemLanguage::French},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "it_IT"}}, SystemLanguage::Italian},
        {{{"LANG", "de_DE"}, {"LC_ALL", "it_IT"}, {"LANGUAGE", "es:en"}}, SystemLanguage::Spanish},
        {{{"LANGUAGE", ":pl:en"}}, SystemLanguage::Polish},
        {{{"LANGUAGE", "C:eo:de_AT"}, {"LANG", "fr_FR"}}, SystemLanguage::German},
        {{{"LANGUAGE", "eo"}, {"LANG", "fr_FR"}}, SystemLanguage::French},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "ru_RU"}}, SystemLanguage::Russian},
        {{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, SystemLanguage::Unknown},
        {{{"LANG", "POSIX"}}, SystemLanguage::Unknown},
        {{{"LANG", "C.UTF-8"}}, SystemLanguage::Unknown},
    };
    for (const auto& [env, language] : cases) {
        // Answers as getenv does: a missing variable gives null and a set but empty one a pointer
        // to an empty string, and both must count as unset. The pointer refers into the map's own
        // string, so it stays valid while env is unchanged.
        const auto lookup = [&env](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        std::string described;
        for (const auto& [k, v] : env) described += k + "=" + v + " ";
        EXPECT_EQ(SystemLanguageFromEnvironment(lookup), language) << described;
    }
}

TEST(SystemLanguageTest, LocaleNamesGiveLanguageScriptAndRegion) {
    struct Case {
        const char* name;
        std::optional<LocaleCodes> codes;
    };
    // The codes are listed as language, region, script, though a name puts the script before the
    // region. A modifier after @ is dropped and not read as a script: sr_RS@latin has none,
    // sr_Latn_RS has Latn. The refused names mark the limits: a separator needs something after
    // it, AUT is no region though the digits 419 are, and nothing may trail the region.
    const Case cases[] = {
        {"de_AT.UTF-8", LocaleCodes{"de", "AT", ""}},
        {"en_US", LocaleCodes{"en", "US", ""}},
        {"fr", LocaleCodes{"fr", "", ""}},
        {"EN_gb", LocaleCodes{"en", "GB", ""}},
        {"pt-BR", LocaleCodes{"pt", "BR", ""}},
        {"sr_RS@latin", LocaleCodes{"sr", "RS", ""}},
        {"sr_Latn_RS", LocaleCodes{"sr", "RS", "Latn"}},
        {"zh-Hant-HK", LocaleCodes{"zh", "HK", "Hant"}},
        {"zh_Hans", LocaleCodes{"zh", "", "Hans"}},
        {"ca@valencia", LocaleCodes{"ca", "", ""}},
        {"es_419", LocaleCodes{"es", "419", ""}},
        {"fil_PH.utf8", LocaleCodes{"fil", "PH", ""}},
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
        {"english", std::nullopt},
        {"de_", std::nullopt},
        {"de_AUT", std::nullopt},
        {"de_AT_x", std::nullopt},
        {"d3_AT", std::nullopt},
        {"../../etc", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLocaleName(c.name), c.codes) << c.name;
}

TEST(SystemLanguageTest, TheEnvironmentGivesTheLocaleCodesOfTheLanguageItNames) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> variables;
        std::optional<LocaleCodes> codes;
    };
    // The search through a LANGUAGE list insists on a known language, so x1 and eo are passed over
    // for pt_BR. LANG does not: fil_PH keeps its codes although the enumeration has no entry for
    // it.
    const Case cases[] = {
        {"nothing set", {}, std::nullopt},
        {"LANG", {{"LANG", "de_DE.UTF-8"}}, LocaleCodes{"de", "DE", ""}},
        {"LANGUAGE first", {{"LANGUAGE", "fr:de"}, {"LC_ALL", "it_IT"}, {"LANG", "de_DE"}}, LocaleCodes{"fr", "", ""}},
        {"first known language of LANGUAGE", {{"LANGUAGE", ":x1:eo:pt_BR:de"}, {"LANG", "de_DE"}},
         LocaleCodes{"pt", "BR", ""}},
        {"LC_ALL over the rest", {{"LC_ALL", "it_IT"}, {"LC_MESSAGES", "nl_NL"}, {"LANG", "de_DE"}},
         LocaleCodes{"it", "IT", ""}},
        {"LC_MESSAGES over LANG", {{"LC_MESSAGES", "nl_NL"}, {"LANG", "de_DE"}}, LocaleCodes{"nl", "NL", ""}},
        {"empty values are unset", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "sv_SE"}}, LocaleCodes{"sv", "SE", ""}},
        {"the C locale names no language", {{"LC_ALL", "C"}, {"LANG", "de_DE"}}, std::nullopt},
        {"an unusable LANGUAGE falls through", {{"LANGUAGE", "C"}, {"LANG", "da_DK"}}, LocaleCodes{"da", "DK", ""}},
        {"a language outside the list still gives its codes", {{"LANG", "fil_PH"}}, LocaleCodes{"fil", "PH", ""}},
    };
    for (const Case& c : cases) {
        const auto lookup = [&](const char* name) -> const char* {
            auto it = c.variables.find(name);
            return it == c.variables.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(SystemLocaleFromEnvironment(lookup), c.codes) << c.name;
        // No codes means Unknown; otherwise LanguageOf maps them, so both environment functions
        // have to settle on the same variable and entry in each row.
        const SystemLanguage language = c.codes ? LanguageOf(*c.codes) : SystemLanguage::Unknown;
        EXPECT_EQ(SystemLanguageFromEnvironment(lookup), language) << c.name << ": the language follows the codes";
    }
}

TEST(SystemLanguageTest, NamesAndNumbersFollowTheEnumeration) {
    EXPECT_EQ(SystemLanguageName(SystemLanguage::English), "English");
    EXPECT_EQ(SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
    EXPECT_EQ(SystemLanguageName(SystemLanguage::ChineseTraditional), "ChineseTraditional");
    EXPECT_EQ(SystemLanguageName(SystemLanguage::Unknown), "Unknown");
    // Pins the numeric values themselves: an entry inserted before Hungarian, for instance, would
    // move it off 18 and fail here.
    EXPECT_EQ(static_cast<int>(SystemLanguage::Afrikaans), 0);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Hungarian), 18);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Vietnamese), 39);
    EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseSimplified), 40);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
}

}  // namespace
