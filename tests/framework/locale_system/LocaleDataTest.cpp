/*
 * Checks LocaleData, a table of keys and texts with the identity of its locale, from single fields
 * up to the shipped files. Tables are built by hand, parsed from JSON text, or loaded from a
 * folder through the assets path. Reading is lenient: a bad field or entry costs a warning and the
 * rest is kept, while a root that is not an object yields no table and sets the error. The last
 * test holds the shipped tables to the keys and texts the shell needs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/DataFolder.h"
#include "framework/locale_system/LocaleData.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using VL::LocaleSystem::LocaleData;

namespace {

// The text must be valid JSON, because parse throws on bad syntax; what FromJson is tested on is
// valid JSON of the wrong shape.
std::optional<LocaleData> Read(const std::string& text, std::string& error, std::vector<std::string>& warnings) {
    return LocaleData::FromJson(nlohmann::json::parse(text), error, warnings);
}

// emplace keeps the first value of a repeated key, so the map comes out smaller than Count() when
// a key occurs twice. The test of the shipped tables relies on this.
std::map<std::string, std::string> TableOf(const LocaleData& data) {
    std::map<std::string, std::string> table;
    for (int32_t i = 0; i < data.Count(); ++i) table.emplace(data.KeyAtIndex(i), data.ValueAtIndex(i));
    return table;
}

}  // namespace

TEST(LocaleDataTest, TheIdentityOfALocaleAndOfTheDevelopmentLocale) {
    LocaleData data;
    data.m_DisplayName = "English";
    data.m_LanguageCode = "en";
    data.m_Priority = 4;
    EXPECT_EQ(data.LocaleCode(), "en");
    data.m_RegionCode = "EN";
    EXPECT_EQ(data.LocaleCode(), "en_EN");
    EXPECT_EQ(data.DisplayName(), "English");
    EXPECT_EQ(data.Priority(), 4);

    // The fields set above stay as they are; the flag alone makes the getters answer with the
    // fixed development identity. Its priority is the largest int32_t, which puts it behind other
    // locales where the lower number wins.
    data.m_DevelopmentLocale = true;
    EXPECT_EQ(data.DisplayName(), "Development");
    EXPECT_EQ(data.LanguageCode(), "dev");
    EXPECT_EQ(data.RegionCode(), "");
    EXPECT_EQ(data.LocaleCode(), "dev");
    EXPECT_EQ(data.Priority(), 2147483647);
}

TEST(LocaleDataTest, TheAuthoringOperationsKeepTheListsParallel) {
    LocaleData data;
    data.Add("A", "a");
    data.Add("B", "b");
    // A repeated key is appended rather than overwritten: Count() becomes 3, and FindIndex still
    // gives the first place, 0.
    data.Add("A", "again");
    EXPECT_EQ(data.Count(), 3);
    EXPECT_EQ(data.FindIndex("A"), 0);
    EXPECT_EQ(data.FindIndex("C"), -1);
    EXPECT_EQ(data.FindValue("B"), "b");
    EXPECT_EQ(data.FindValue("C"), std::nullopt);
    data.Modify(1, "bee");
    // The valid indexes are 0 to 2, so 3 is one past the end. Modify ignores such an index, and
    // the getters below answer it with an empty text.
    data.Modify(3, "ignored");
    data.Modify(-1, "ignored");
    EXPECT_EQ(data.ValueAtIndex(1), "bee");
    EXPECT_EQ(data.KeyAtIndex(2), "A");
    EXPECT_EQ(data.KeyAtIndex(3), "");
    EXPECT_EQ(data.ValueAtIndex(-1), "");
    data.Clear();
    EXPECT_EQ(data.Count(), 0);
    // Looked at directly, because a count of 0 need not mean that both lists were emptied.
    EXPECT_TRUE(data.m_Values.empty());
}

TEST(LocaleDataTest, FillDictionaryCopesWithAnUnevenTable) {
    TestSupport::LogCapture log;
    LocaleData data;
    data.m_LanguageCode = "en";
    data.m_Keys = {"A", "B"};
    // One value short: "B" has no partner and must come out with an empty text, without a read
    // past the end of the values and without a warning.
    data.m_Values = {"a"};
    std::unordered_map<std::string, std::string> table;
    data.FillDictionary(table);
    EXPECT_EQ(table, (std::unordered_map<std::string, std::string>{{"A", "a"}, {"B", ""}}));
    EXPECT_TRUE(log.Warnings().empty());
}

TEST(LocaleDataTest, ATableIsReadFromItsJsonForm) {
    std::string error;
    std::vector<std::string> warnings;
    // The raw string needs its delimiter j because the display name contains a closing bracket
    // followed by a quote, which would end a plain raw string early. The empty key is a valid
    // entry and is kept.
    const auto data = Read(R"j({"displayName": "Deutsch (Österreich)", "languageCode": "de", "regionCode": "AT",
                               "priority": -3, "entries": [{"key": "K", "value": "Wert"}, {"key": "", "value": "leer"}]})j",
                           error, warnings);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->DevelopmentLocale());
    EXPECT_EQ(data->DisplayName(), "Deutsch (Österreich)");
    EXPECT_EQ(data->LocaleCode(), "de_AT");
    EXPECT_EQ(data->Priority(), -3);
    EXPECT_EQ(TableOf(*data), (std::map<std::string, std::string>{{"K", "Wert"}, {"", "leer"}}));
    EXPECT_TRUE(warnings.empty());
}

TEST(LocaleDataTest, ADamagedTableKeepsWhatCanBeRead) {
    std::string error;
    std::vector<std::string> warnings;
    // Entries are numbered from 0 in the warnings. Of the six, 0 and 5 are sound; 1 lacks its
    // value, 2 is no object, 3 has a number as its key and 4 has null as its value. The priority
    // 1.5 is not rounded but falls back to 0.
    const auto data = Read(R"j({"developmentLocale": "yes", "displayName": 7, "languageCode": "fr", "priority": 1.5,
                               "entries": [{"key": "A", "value": "a"}, {"key": "B"}, "C", {"key": 4, "value": "d"},
                                           {"key": "E", "value": null}, {"key": "F", "value": "f"}]})j",
                           error, warnings);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->LocaleCode(), "fr");
    EXPECT_EQ(data->DisplayName(), "");
    EXPECT_EQ(data->Priority(), 0);
    EXPECT_FALSE(data->DevelopmentLocale());
    EXPECT_EQ(TableOf(*data), (std::map<std::string, std::string>{{"A", "a"}, {"F", "f"}}));
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "\"developmentLocale\" is not true or false; the default is kept",
                            "\"displayName\" is not a text; the default is kept",
                            "\"priority\" is not a 32-bit whole number; the default is kept",
                            "entry 1 is not a pair of texts \"key\" and \"value\"; it is left out",
                            "entry 2 is not a pair of texts \"key\" and \"value\"; it is left out",
                            "entry 3 is not a pair of texts \"key\" and \"value\"; it is left out",
                            "entry 4 is not a pair of texts \"key\" and \"value\"; it is left out",
                        }));

    // The list still holds the seven messages from above, and the next comparison is an exact one.
    warnings.clear();
    // 2147483648 is one more than an int32_t can hold, so it is refused instead of wrapping round
    // to a negative priority.
    const auto outOfRange = Read(R"j({"priority": 2147483648, "entries": {"K": "v"}})j", error, warnings);
    ASSERT_TRUE(outOfRange);
    EXPECT_EQ(outOfRange->Count(), 0);
    EXPECT_EQ(warnings, (std::vector<std::string>{"\"priority\" is not a 32-bit whole number; the default is kept",
                                                  "\"entries\" is not a list; the table is empty"}));

    EXPECT_FALSE(Read("[1, 2]", error, warnings));
    EXPECT_EQ(error, "the table is not a JSON object");
}

TEST(LocaleDataTest, LoadFolderSkipsTablesThatCannotBeUsed) {
    TestSupport::TempDir assets;
    TestSupport::LogCapture log;
    const auto folder = assets.Path() / "Resources" / "Locales";
    std::filesystem::create_directories(folder);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before LoadFolder reads them. File b is written before a, yet a is expected first.
    // Files c and d fail in different ways: c is JSON but not an object, d breaks off in the
    // middle.
    std::ofstream(folder / "b.json") << R"({"languageCode": "b", "entries": [{"key": "K", "value": "b"}]})";
    std::ofstream(folder / "a.json") << R"({"languageCode": "a"})";
    std::ofstream(folder / "c.json") << R"("just a text")";
    std::ofstream(folder / "d.json") << R"({"languageCode": )";
    Engine::DataFolder::SetAssetsPath(assets.Path());
    const auto locales = LocaleData::LoadFolder("Locales");
    // Reset before the first ASSERT, which would leave the function on failure and let later tests
    // run with the path of a deleted folder.
    Engine::DataFolder::SetAssetsPath({});

    ASSERT_EQ(locales.size(), 2u);
    EXPECT_EQ(locales[0]->LocaleCode(), "a");
    EXPECT_EQ(locales[1]->LocaleCode(), "b");
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Locale table Locales/c cannot be used: the table is not a JSON object"));
}

// The shipped tables: English holds the shell's keys with their texts, the development locale
// the same keys, and neither repeats a key.
TEST(LocaleDataTest, TheShippedTablesHoldEveryKeyOfTheGame) {
    TestSupport::LogCapture log;
    const auto locales = LocaleData::LoadFolder(LocaleData::ResourcesFolder);
    ASSERT_EQ(locales.size(), 2u);
    const LocaleData& development = *locales[0];
    const LocaleData& english = *locales[1];
    EXPECT_TRUE(development.DevelopmentLocale());
    EXPECT_EQ(development.LocaleCode(), "dev");
    EXPECT_EQ(english.LocaleCode(), "en");
    EXPECT_EQ(english.DisplayName(), "English");
    EXPECT_EQ(english.Priority(), 0);

    const std::map<std::string, std::string> expected = {
        {"Shell.Loading", "Loading"},
        {"Start.ObbMissing", "The game data has not been downloaded yet. Download it to play."},
        {"Start.ObbNoPermission", "The game needs access to the device storage to read its data."},
        {"Start.ObbPermissionDenied",
         "Access to the device storage was refused. Allow it in the settings of the game to play."},
        {"Start.Download", "Download"},
        {"Start.AllowAccess", "Allow access"},
        {"Start.OpenSettings", "Open settings"},
        {"Start.Quit", "Quit"},
    };
    // The game data's texts are checked with the data (tests/game/data).
    const std::map<std::string, std::string> shipped = TableOf(english);
    // Checked in one direction: the English table may hold further keys, but those listed must be
    // there with exactly these texts.
    for (const auto& [key, text] : expected) {
        const auto found = shipped.find(key);
        ASSERT_NE(found, shipped.end()) << key;
        EXPECT_EQ(found->second, text) << key;
    }
    // TableOf drops repeats, so equal sizes mean that no English key occurs twice.
    EXPECT_EQ(english.Count(), static_cast<int32_t>(shipped.size()));
    // Compares the lists in order, which also carries the absence of repeats over to the
    // development locale.
    EXPECT_EQ(development.m_Keys, english.m_Keys);

    std::unordered_map<std::string, std::string> table;
    english.FillDictionary(table);
    // Both locales hold the same keys, so the second one is given an empty table to fill.
    table.clear();
    development.FillDictionary(table);
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_TRUE(log.Errors().empty());
}
