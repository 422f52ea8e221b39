/*
 * Checks how the language and region of the device are read from POSIX locale names and
 * environment variables, and how Platform serves them. ParseLocaleName handles a single name,
 * FromEnvironment decides which variable supplies it, and Platform keeps the codes its provider
 * returns. A name that gives no language yields nullopt, which Platform turns into its defaults.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "framework/locale_system/Platform.h"
#include "framework/locale_system/SystemLanguage.h"

using VL::Utils::Platform;
using VL::Utils::SystemLanguage;
using VL::Utils::SystemLanguageCodes;

// Whatever follows "." or "@" is dropped, the language is put in lower case and the region in
// upper case, so "EN_gb" gives en and GB. A region has two letters or three digits: "es_419"
// passes and "de_AUT" does not. The parts must be joined by an underscore, which rules out
// "de-AT".
TEST(SystemLanguageTest, LocaleNamesGiveLanguageAndRegion) {
    struct Case {
        const char* name;
        std::optional<SystemLanguageCodes> codes;
    };
    const Case cases[] = {
        {"de_AT.UTF-8", SystemLanguageCodes{"de", "AT"}},
        {"en_US", SystemLanguageCodes{"en", "US"}},
        {"fr", SystemLanguageCodes{"fr", ""}},
        {"EN_gb", SystemLanguageCodes{"en", "GB"}},
        {"sr_RS@latin", SystemLanguageCodes{"sr", "RS"}},
        {"ca@valencia", SystemLanguageCodes{"ca", ""}},
        {"es_419", SystemLanguageCodes{"es", "419"}},
        {"fil_PH.utf8", SystemLanguageCodes{"fil", "PH"}},
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
        {"english", std::nullopt},
        {"de_", std::nullopt},
        {"de-AT", std::nullopt},
        {"de_AUT", std::nullopt},
        {"d3_AT", std::nullopt},
        {"../../etc", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemLanguage::ParseLocaleName(c.name), c.codes) << c.name;
}

// LANGUAGE comes first, then LC_ALL, LC_MESSAGES and LANG. LANGUAGE is a list split at colons from
// which the first usable name is taken: ":x1:pt_BR:de" skips the empty part and "x1" and gives pt
// and BR. If the list has none, the search moves on, but among the other three the first non-empty
// value decides, so "C" in LC_ALL gives nullopt although LANG names German.
TEST(SystemLanguageTest, TheEnvironmentIsReadInTheOrderOfTheDesktop) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> variables;
        std::optional<SystemLanguageCodes> codes;
    };
    const Case cases[] = {
        {"nothing set", {}, std::nullopt},
        {"LANG", {{"LANG", "de_DE.UTF-8"}}, SystemLanguageCodes{"de", "DE"}},
        {"LANGUAGE first", {{"LANGUAGE", "fr:de"}, {"LC_ALL", "it_IT"}, {"LANG", "de_DE"}}, SystemLanguageCodes{"fr", ""}},
        {"first usable of LANGUAGE", {{"LANGUAGE", ":x1:pt_BR:de"}, {"LANG", "de_DE"}}, SystemLanguageCodes{"pt", "BR"}},
        {"LC_ALL over the rest", {{"LC_ALL", "it_IT"}, {"LC_MESSAGES", "nl_NL"}, {"LANG", "de_DE"}}, SystemLanguageCodes{"it", "IT"}},
        {"LC_MESSAGES over LANG", {{"LC_MESSAGES", "nl_NL"}, {"LANG", "de_DE"}}, SystemLanguageCodes{"nl", "NL"}},
        {"empty values are unset", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "sv_SE"}}, SystemLanguageCodes{"sv", "SE"}},
        {"the C locale names no language", {{"LC_ALL", "C"}, {"LANG", "de_DE"}}, std::nullopt},
        {"an unusable LANGUAGE falls through", {{"LANGUAGE", "C"}, {"LANG", "da_DK"}}, SystemLanguageCodes{"da", "DK"}},
    };
    for (const Case& c : cases) {
        // The variables come from the row through this function, so the test neither depends on
        // nor changes the environment of the process.
        const auto read = [&](const char* name) -> std::optional<std::string> {
            auto it = c.variables.find(name);
            if (it == c.variables.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(SystemLanguage::FromEnvironment(read), c.codes) << c.name;
    }
}

TEST(SystemLanguageTest, ThePlatformCodesComeFromTheProviderOnFirstUse) {
    int asked = 0;
    auto previous = Platform::SetLanguageProvider([&] {
        ++asked;
        return std::optional<SystemLanguageCodes>(SystemLanguageCodes{"de", "AT"});
    });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Platform::SystemLanguageCode(), "de");
    EXPECT_EQ(Platform::SystemRegionCode(), "AT");
    EXPECT_EQ(asked, 1);
    // Overrides the kept region only; the provider is not asked again.
    Platform::SetSystemRegionCode("CH");
    EXPECT_EQ(Platform::SystemRegionCode(), "CH");
    EXPECT_EQ(asked, 1);

    // A provider that names no language, and no provider: the defaults.
    Platform::SetLanguageProvider([] { return std::optional<SystemLanguageCodes>(); });
    EXPECT_EQ(Platform::SystemLanguageCode(), "en");
    EXPECT_EQ(Platform::SystemRegionCode(), "EN");
    Platform::SetLanguageProvider({});
    EXPECT_EQ(Platform::SystemLanguageCode(), "en");
    Platform::SetSystemLanguageCode("fr");
    EXPECT_EQ(Platform::SystemLanguageCode(), "fr");
    // Puts back the shared provider for the tests that run afterwards.
    Platform::SetLanguageProvider(std::move(previous));
}
