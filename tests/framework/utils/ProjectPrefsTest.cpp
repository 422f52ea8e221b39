/*
 * Tests the key-value store that ProjectPrefs keeps as text and loads from a JSON asset. The store
 * is a single instance read on first use, so a test that needs an asset writes it before touching
 * a key. Typed setters turn values into text and typed getters parse it, which lets GetString
 * reveal the stored form. Further cases cover defaults, sorting, locale independence and damaged
 * input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/DataFolder.h"
#include "framework/utils/ProjectPrefs.h"
#include "support/LogCapture.h"
#include "support/SourceTree.h"
#include "support/TempDir.h"

using VL::Utils::ProjectPrefs;

namespace {

// Each test reads its own assets folder; the loaded store is forgotten around every test.
class ProjectPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::DataFolder::SetAssetsPath(assets.Path());
        // Drops a store loaded from another folder; the next access loads from the path just set.
        ProjectPrefs::ResetInstance();
    }
    void TearDown() override {
        ProjectPrefs::ResetInstance();
        Engine::DataFolder::SetAssetsPath({});
    }
    // Has to run before the first access of the test, or after a ResetInstance, because a loaded
    // store does not look at the file again. The stream is a temporary, so the file is closed when
    // the statement ends.
    void WriteAsset(const std::string& text) {
        auto folder = assets.Path() / "Resources" / "VL";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "ProjectPrefs.json") << text;
    }
    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        for (const auto& e : ProjectPrefs::Instance().Entries()) keys.push_back(e.Key);
        return keys;
    }

    TestSupport::TempDir assets;
    TestSupport::LogCapture log;
};

TEST_F(ProjectPrefsTest, ShippedAssetHoldsTheCanvasReferenceSize) {
    auto repository = TestSupport::SourceTree();
    Engine::DataFolder::SetAssetsPath(repository / "assets");
    // The default of 1 differs from both sizes, so a key missing in the asset cannot pass
    // unnoticed.
    EXPECT_EQ(ProjectPrefs::GetInt("CanvasWorldOverlay/DevelopmentWidth", 1), 1024);
    EXPECT_EQ(ProjectPrefs::GetInt("CanvasWorldOverlay/DevelopmentHeight", 1), 768);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ProjectPrefsTest, MissingAssetGivesAnEmptyStoreQuietly) {
    EXPECT_FALSE(ProjectPrefs::HasKey("A"));
    EXPECT_EQ(ProjectPrefs::GetInt("A", 7), 7);
    EXPECT_EQ(ProjectPrefs::GetString("A", "d"), "d");
    EXPECT_FALSE(ProjectPrefs::GetBool("A"));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ProjectPrefsTest, EmptyOrAbsentValueReadsAsDefaultExceptAsString) {
    WriteAsset(R"({"entries": [{"key": "Empty", "value": ""}, {"key": "Absent", "value": null}, {"key": "None"}]})");
    for (const char* key : {"Empty", "Absent", "None"}) {
        SCOPED_TRACE(key);
        // The key counts as present while typed reads still give their default; only GetString
        // shows the stored nothing as an empty text.
        EXPECT_TRUE(ProjectPrefs::HasKey(key));
        EXPECT_EQ(ProjectPrefs::GetInt(key, 3), 3);
        EXPECT_EQ(ProjectPrefs::GetFloat(key, 2.5f), 2.5f);
        EXPECT_TRUE(ProjectPrefs::GetBool(key, true));
        EXPECT_EQ(ProjectPrefs::GetString(key, "default"), "");
    }
}

TEST_F(ProjectPrefsTest, StoredIntegerIsReadUntilDeleted) {
    ProjectPrefs::SetInt("Count", 5);
    EXPECT_EQ(ProjectPrefs::GetInt("Count", 1), 5);
    EXPECT_EQ(ProjectPrefs::GetString("Count"), "5");
    ProjectPrefs::DeleteKey("Count");
    EXPECT_EQ(ProjectPrefs::GetInt("Count", 1), 1);
    // Deleting a key that is already gone must not fail.
    ProjectPrefs::DeleteKey("Count");
}

TEST_F(ProjectPrefsTest, EntriesStaySortedAndUniqueByKey) {
    ProjectPrefs::SetString("b", "1");
    ProjectPrefs::SetString("a", "2");
    ProjectPrefs::SetString("c", "3");
    ProjectPrefs::SetString("a", "4");
    EXPECT_EQ(Keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ProjectPrefs::GetString("a"), "4");
    ProjectPrefs::DeleteAll();
    EXPECT_TRUE(Keys().empty());
}

TEST_F(ProjectPrefsTest, AssetEntriesAreSortedWhenLoaded) {
    WriteAsset(R"({"entries": [{"key": "b", "value": "x"}, {"key": "B", "value": "y"}, {"key": "a", "value": "z"}]})");
    // Order goes by character code, so the capital B comes before a, whatever the order in the
    // asset.
    EXPECT_EQ(Keys(), (std::vector<std::string>{"B", "a", "b"}));
    EXPECT_EQ(ProjectPrefs::GetString("b"), "x");
}

TEST_F(ProjectPrefsTest, ValuesAreWrittenInOneFixedFormat) {
    struct Case {
        std::function<void()> write;
        std::string text;
    };
    // The lowest int is written as a subtraction because 2147483648 itself is beyond the range of
    // int.
    const std::vector<Case> cases = {
        {[] { ProjectPrefs::SetBool("k", true); }, "True"},
        {[] { ProjectPrefs::SetBool("k", false); }, "False"},
        {[] { ProjectPrefs::SetInt("k", -2147483647 - 1); }, "-2147483648"},
        {[] { ProjectPrefs::SetFloat("k", 1.5f); }, "1.5"},
        {[] { ProjectPrefs::SetFloat("k", 0.1f); }, "0.1"},
        {[] { ProjectPrefs::SetFloat("k", -1234567.0f); }, "-1234567"},
    };
    for (const auto& c : cases) {
        c.write();
        EXPECT_EQ(ProjectPrefs::GetString("k"), c.text);
    }
    for (float value : {0.1f, 1.0f / 3.0f, -2.5e-7f, 3.4028235e38f}) {
        ProjectPrefs::SetFloat("f", value);
        // Compared exactly, not with a tolerance: the stored text must hold enough digits to
        // restore the same float, from a repeating fraction to the largest finite value.
        EXPECT_EQ(ProjectPrefs::GetFloat("f"), value) << ProjectPrefs::GetString("f");
    }
}

// A culture that writes decimals with a comma and groups thousands with a point.
class CommaDecimals : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(ProjectPrefsTest, NumbersDoNotFollowTheMachineLocale) {
    // The locale takes ownership of the new facet. Under it a standard stream would write 1234.5
    // as 1.234,5.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    ProjectPrefs::SetFloat("f", 1234.5f);
    ProjectPrefs::SetInt("i", 1234567);
    const std::string floatText = ProjectPrefs::GetString("f");
    const std::string intText = ProjectPrefs::GetString("i");
    const float readBack = ProjectPrefs::GetFloat("f");
    // The global locale is put back before the checks, so neither they nor later tests run under
    // the changed one.
    std::locale::global(previous);
    EXPECT_EQ(floatText, "1234.5");
    EXPECT_EQ(intText, "1234567");
    EXPECT_EQ(readBack, 1234.5f);
}

TEST_F(ProjectPrefsTest, TypedReadsParseTheFixedFormat) {
    WriteAsset(R"({"entries": [
        {"key": "t", "value": " TRUE "}, {"key": "f", "value": "false"},
        {"key": "i", "value": " +42 "}, {"key": "n", "value": "-7"},
        {"key": "x", "value": "2.5"}, {"key": "e", "value": "1e3"}]})");
    EXPECT_TRUE(ProjectPrefs::GetBool("t"));
    EXPECT_FALSE(ProjectPrefs::GetBool("f", true));
    EXPECT_EQ(ProjectPrefs::GetInt("i"), 42);
    EXPECT_EQ(ProjectPrefs::GetInt("n"), -7);
    EXPECT_EQ(ProjectPrefs::GetFloat("x"), 2.5f);
    EXPECT_EQ(ProjectPrefs::GetFloat("e"), 1000.0f);
}

TEST_F(ProjectPrefsTest, ValueOfAnotherTypeIsAFormatError) {
    // 2147483648 is one above the largest int, so being out of range counts as a format error as
    // much as stray letters do.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"abc", [] { ProjectPrefs::GetInt("k"); }},
        {"1.5", [] { ProjectPrefs::GetInt("k"); }},
        {"2147483648", [] { ProjectPrefs::GetInt("k"); }},
        {"1,5", [] { ProjectPrefs::GetFloat("k"); }},
        {"++1", [] { ProjectPrefs::GetFloat("k"); }},
        {"yes", [] { ProjectPrefs::GetBool("k"); }},
    };
    for (const auto& [text, read] : cases) {
        SCOPED_TRACE(text);
        ProjectPrefs::SetString("k", text);
        EXPECT_THROW(read(), ProjectPrefs::FormatError);
        // A failed read throws instead of giving the default and leaves the stored text as it was.
        EXPECT_EQ(ProjectPrefs::GetString("k"), text);
    }
}

TEST_F(ProjectPrefsTest, DamagedAssetKeepsWhatCanBeRead) {
    WriteAsset(R"({"entries": [{"key": "a", "value": "1"}, {"value": "2"}, 7, {"key": "b", "value": 3},
                               {"key": "a", "value": "9"}, {"key": "c", "value": "4"}]})");
    // Of six entries a and c survive. The first a wins, so 9 is dropped, and the four rejected
    // entries make three errors and one warning in the log.
    EXPECT_EQ(Keys(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(ProjectPrefs::GetInt("a"), 1);
    EXPECT_EQ(log.Errors().size(), 3u);
    EXPECT_EQ(log.Warnings().size(), 1u);
}

TEST_F(ProjectPrefsTest, AssetThatIsNoStoreGivesAnEmptyOneWithAnError) {
    for (const char* text : {"{not json", "[1, 2]", R"({"entries": {}})"}) {
        SCOPED_TRACE(text);
        // Resetting makes each text load afresh, and clearing the log keeps the count to one error
        // per text.
        ProjectPrefs::ResetInstance();
        log.Clear();
        WriteAsset(text);
        // This first access triggers the load, so it must come before the error count.
        EXPECT_FALSE(ProjectPrefs::HasKey("a"));
        EXPECT_EQ(log.Errors().size(), 1u);
    }
}

}  // namespace
