/*
 * Tests loading of JSON and text assets from a Resources folder: which paths are followed, which
 * status each failure gives and what reaches the log. A test writes real files into a temporary
 * folder, loads them through the static loader functions, then checks both the result and the
 * captured log. The assets path is state shared by the whole process, so the base fixture sets it
 * before a test body and clears it afterwards. Two derived fixtures add their own files on top,
 * one for the path rules and one for folder listings.
 */
#include "engine/io/Resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/DataFolder.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::ResourceStatus;
using Engine::Resources;

// Points the assets folder at a fresh temporary folder for one test.
class ResourcesTest : public ::testing::Test {
protected:
    // Must run before any load in the test, because the loader takes its root from this static
    // setting and not from an argument.
    void SetUp() override { Engine::DataFolder::SetAssetsPath(dir.Path()); }
    // Cleared while the fixture still exists, so that a later test cannot go on reading from this
    // test's folder.
    void TearDown() override { Engine::DataFolder::SetAssetsPath({}); }

    // Writes a file under Resources/.
    void Asset(const std::string& relative, const std::string& content) {
        const fs::path file = dir.Path() / "Resources" / relative;
        // An output stream does not create missing folders, so without this a nested asset such as
        // Meta/Cars/Heavy/Mammoth.json would not be written.
        fs::create_directories(file.parent_path());
        // Binary mode keeps "\n" as one byte on every platform, so loaded text can be compared
        // exactly. The temporary stream closes at the end of the statement, so the content is
        // complete before the next line loads it.
        std::ofstream(file, std::ios::binary) << content;
    }

    // GoogleTest builds a new fixture object for each test, so files and captured messages are not
    // shared, and exact error counts hold in any test order.
    TestSupport::TempDir dir;
    TestSupport::LogCapture capture;
};

TEST_F(ResourcesTest, LoadJsonReadsTheAssetByPathWithoutExtension) {
    Asset("Game/RB_Game_Settings.json", R"({"lanes": 3, "name": "Arena"})");
    const std::optional<nlohmann::json> json = Resources::LoadJson("Game/RB_Game_Settings");
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)["lanes"], 3);
    EXPECT_EQ((*json)["name"], "Arena");
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(ResourcesTest, AMissingAssetIsQuietAndADamagedOneIsLogged) {
    // A recognisable starting value: finding it again after a failed load shows that the output
    // argument was not touched.
    nlohmann::json out = "untouched";
    EXPECT_EQ(Resources::TryLoadJson("Game/Absent", out), ResourceStatus::Missing);
    EXPECT_FALSE(Resources::LoadJson("Game/Absent").has_value());
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(capture.Entries().empty());

    // The text stops after a comma, so the file exists but cannot be parsed. That is what
    // separates Damaged from the quiet Missing above.
    Asset("Game/Broken.json", R"({"lanes": 3,)");
    EXPECT_EQ(Resources::TryLoadJson("Game/Broken", out), ResourceStatus::Damaged);
    EXPECT_EQ(out, "untouched");
    ASSERT_EQ(capture.Errors().size(), 1u);
    // A match at position 0 means the message starts with this text. The rest, after the colon, is
    // left open on purpose of the check and printed on failure.
    EXPECT_EQ(capture.Errors()[0].rfind("Resources: damaged JSON in \"Game/Broken.json\": ", 0), 0u)
        << capture.Errors()[0];
}

// Every reader of static data gets a value it can copy and walk safely: deeper nesting is
// damage, in a single asset and in a folder listing alike.
TEST_F(ResourcesTest, AnAssetNestedTooDeeplyIsDamaged) {
    // The brackets balance, so this is well-formed JSON whose only fault is its depth: 70000
    // nested arrays against a limit of 256.
    Asset("Meta/Deep.json", R"({"class": "MetaCar", "fields": {"rewards": )" + std::string(70000, '[') +
                                std::string(70000, ']') + "}}");
    Asset("Meta/Fine.json", R"({"class": "MetaCar"})");
    nlohmann::json out = "untouched";
    EXPECT_EQ(Resources::TryLoadJson("Meta/Deep", out), ResourceStatus::Damaged);
    EXPECT_EQ(out, "untouched");
    // The listing leaves out the deep asset and still returns its neighbour, so one damaged file
    // does not empty the result.
    const std::vector<Engine::JsonAsset> all = Resources::LoadAllJson("Meta");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "Fine");
    const std::string expected =
        "Resources: damaged JSON in \"Meta/Deep.json\": arrays and objects nest deeper than 256 levels";
    // The same message is expected twice, once from the single load and once from the listing, so
    // both go through the same depth limit.
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>{expected, expected}));
}

TEST_F(ResourcesTest, AnAssetOverTheSizeCapIsRefused) {
    Asset("Tables/Huge.csv", "");
    // Growing the empty file reaches the size without building 64 MiB of content in memory. The
    // file has to exist first, hence the empty asset above. One byte over the cap is the smallest
    // size that must be refused.
    fs::resize_file(dir.Path() / "Resources/Tables/Huge.csv", Resources::MaxAssetBytes + 1);
    std::string text;
    EXPECT_EQ(Resources::TryLoadText("Tables/Huge", ".csv", text), ResourceStatus::Damaged);
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("larger than the limit of 67108864 bytes"), std::string::npos)
        << capture.Errors()[0];
}

// One row of the path table. The path is a std::string because one case holds a NUL character,
// which a C string would cut off.
struct PathCase {
    const char* name;
    std::string path;
    ResourceStatus expected;
    const char* reason;  // expected in the logged error when refused
};

// The base fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ResourcesPathTest : public ResourcesTest, public ::testing::WithParamInterface<PathCase> {
protected:
    void SetUp() override {
        // This override replaces the base version, so without the explicit call the assets path
        // would not point at the temporary folder.
        ResourcesTest::SetUp();
        // Files that a refused path would reach if it were followed.
        std::ofstream(dir.Path() / "Outside.json") << R"({"leaked": true})";
        // Targets for the accepted rows. Two of them have ".." inside a file name, which must not
        // be mistaken for a parent folder component.
        Asset("Game/Inside.json", R"({"inside": true})");
        Asset("Game/a..b.json", R"({"dots": true})");
        Asset("..hidden.json", R"({"dots": true})");
    }
};

TEST_P(ResourcesPathTest, OnlyRelativePathsInsideResourcesAreFollowed) {
    const PathCase& c = GetParam();
    std::string path = c.path;
    // The temporary folder is known only at run time, so the table holds a marker instead.
    // Outside.json does exist there, so a refusal cannot be confused with a missing file.
    if (path == "<absolute>") path = (dir.Path() / "Outside").string();
    nlohmann::json out;
    EXPECT_EQ(Resources::TryLoadJson(path, out), c.expected);
    if (c.expected == ResourceStatus::Refused) {
        // Counted before the text load below, so the single error belongs to the JSON load alone.
        ASSERT_EQ(capture.Errors().size(), 1u);
        EXPECT_EQ(capture.Errors()[0], "Resources: refused asset path \"" + path + "\": " + c.reason);
        std::string text;
        // The text loader must apply the same path rules as the JSON loader and leave its output
        // empty.
        EXPECT_EQ(Resources::TryLoadText(path, ".json", text), ResourceStatus::Refused);
        EXPECT_TRUE(text.empty());
    } else {
        EXPECT_TRUE(capture.Errors().empty());
    }
}

// A ".." component is refused even where the path would end up inside, as in Game/../Game/Inside.
// The NUL case passes its length, 13: eleven characters, the NUL and an x. Without the length the
// string would end at Game/Inside, which exists and loads. The name field becomes part of the test
// name, so it must be unique and hold only characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Paths, ResourcesPathTest,
    ::testing::Values(
        PathCase{"Empty", "", ResourceStatus::Refused, "an empty asset path is not allowed"},
        PathCase{"Absolute", "<absolute>", ResourceStatus::Refused, "an absolute asset path is not allowed"},
        PathCase{"ParentAtStart", "../Outside", ResourceStatus::Refused,
                 "a \"..\" component is not allowed in an asset path"},
        PathCase{"ParentInMiddle", "Game/../../Outside", ResourceStatus::Refused,
                 "a \"..\" component is not allowed in an asset path"},
        PathCase{"ParentThatStaysInside", "Game/../Game/Inside", ResourceStatus::Refused,
                 "a \"..\" component is not allowed in an asset path"},
        PathCase{"ParentAtEnd", "Game/..", ResourceStatus::Refused,
                 "a \"..\" component is not allowed in an asset path"},
        PathCase{"NulCharacter", std::string("Game/Inside\0x", 13), ResourceStatus::Refused,
                 "an asset path may not contain a NUL character"},
        PathCase{"Plain", "Game/Inside", ResourceStatus::Loaded, ""},
        PathCase{"DotsInsideAName", "Game/a..b", ResourceStatus::Loaded, ""},
        PathCase{"DotsStartingAName", "..hidden", ResourceStatus::Loaded, ""},
        PathCase{"CurrentFolderComponent", "./Game/Inside", ResourceStatus::Loaded, ""}),
    [](const auto& test) { return std::string(test.param.name); });

// Lays out seven JSON files and one text file at several depths. MetaExtra shares its first
// letters with Meta, so a listing that compared only string prefixes would wrongly include it.
class ResourcesLoadAllTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        // Written out of order so that a listing in creation order would differ.
        Asset("Meta/Zeta.json", R"({"id": "zeta"})");
        Asset("Meta/Cars/Tank.json", R"({"id": "tank"})");
        Asset("Meta/Alpha.json", R"({"id": "alpha"})");
        Asset("Meta/Cars/Heavy/Mammoth.json", R"({"id": "mammoth"})");
        Asset("Meta/Cars/Buggy.json", R"({"id": "buggy"})");
        Asset("Meta/notes.txt", "not an asset");
        Asset("MetaExtra/Other.json", R"({"id": "other"})");
        Asset("Root.json", R"({"id": "root"})");
    }

    // Reduces a listing to its paths, so that content and order are checked in a single
    // comparison.
    static std::vector<std::string> Paths(const std::vector<Engine::JsonAsset>& assets) {
        std::vector<std::string> paths;
        for (const auto& a : assets) paths.push_back(a.path);
        return paths;
    }
};

TEST_F(ResourcesLoadAllTest, ReturnsEveryAssetUnderTheFolderRecursivelyInPathOrder) {
    const std::vector<Engine::JsonAsset> assets = Resources::LoadAllJson("Meta");
    // Files and subfolders are ordered together by path: Heavy/Mammoth falls between Buggy and
    // Tank instead of after the files of Cars.
    EXPECT_EQ(Paths(assets), (std::vector<std::string>{"Meta/Alpha", "Meta/Cars/Buggy", "Meta/Cars/Heavy/Mammoth",
                                                       "Meta/Cars/Tank", "Meta/Zeta"}));
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(assets.size(), 5u);
    EXPECT_EQ(assets[2].name, "Mammoth");
    EXPECT_EQ(assets[2].json["id"], "mammoth");
    EXPECT_EQ(assets[4].name, "Zeta");
    // A listed path can be passed straight back to LoadJson and gives the same content.
    EXPECT_EQ(Resources::LoadJson(assets[2].path), assets[2].json);
    // A trailing slash must not change the listing or leave a double slash in the paths.
    EXPECT_EQ(Paths(Resources::LoadAllJson("Meta/")), Paths(assets));
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(ResourcesLoadAllTest, SkipsADamagedAssetWithAnErrorAndKeepsTheRest) {
    Asset("Meta/Cars/Broken.json", "[1, 2");
    EXPECT_EQ(Paths(Resources::LoadAllJson("Meta/Cars")),
              (std::vector<std::string>{"Meta/Cars/Buggy", "Meta/Cars/Heavy/Mammoth", "Meta/Cars/Tank"}));
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("\"Meta/Cars/Broken.json\""), std::string::npos) << capture.Errors()[0];
}

TEST_F(ResourcesLoadAllTest, EmptyFolderMeansEverythingAndMissingOrRefusedFoldersGiveNothing) {
    // Seven is five under Meta plus MetaExtra/Other and Root; notes.txt does not count.
    EXPECT_EQ(Resources::LoadAllJson("").size(), 7u);
    EXPECT_TRUE(Resources::LoadAllJson("Nowhere").empty());
    // Root exists only as the file Root.json, so as a folder it is simply missing, which is quiet.
    EXPECT_TRUE(Resources::LoadAllJson("Root").empty());
    EXPECT_TRUE(capture.Entries().empty());

    EXPECT_TRUE(Resources::LoadAllJson("Meta/../..").empty());
    EXPECT_TRUE(Resources::LoadAllJson(dir.Path().string()).empty());
    // One error for each of the two refused folders; the missing ones above added none.
    EXPECT_EQ(capture.Errors().size(), 2u);
}

TEST_F(ResourcesTest, LoadTextReadsTheFileWithTheGivenExtension) {
    Asset("Locale/Table.csv", "key,en\nhello,Hello\n");
    Asset("Locale/Table.txt", "other");
    EXPECT_EQ(Resources::LoadText("Locale/Table", ".csv"), std::optional<std::string>("key,en\nhello,Hello\n"));
    // The extension may be given without its leading dot.
    EXPECT_EQ(Resources::LoadText("Locale/Table", "txt"), std::optional<std::string>("other"));
    EXPECT_FALSE(Resources::LoadText("Locale/Table", ".json").has_value());
    EXPECT_TRUE(capture.Entries().empty());
    // An extension that carries path components is refused with an error, so it cannot be used to
    // step around the path rules.
    EXPECT_FALSE(Resources::LoadText("Locale/Table", "/../../x").has_value());
    EXPECT_EQ(capture.Errors().size(), 1u);
}

}  // namespace
