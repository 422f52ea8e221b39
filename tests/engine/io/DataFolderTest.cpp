/*
 * Checks how the folder for saved data and the folder for game assets are chosen, created and
 * refused. The order of the sources is tested with a table of plain arguments. The other tests go
 * through the environment and DataFolder's setters, which are shared by the whole process, so
 * their fixture restores both after each test. Handing a setter an empty path clears the earlier
 * choice.
 */
#include "engine/io/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "support/LogCapture.h"
#include "support/SourceTree.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::DataFolder;

// For xdg and home, nullptr stands for an unset variable and "" for one set to nothing; flag uses
// "" for not given. An expected nullopt means that no source was usable.
struct PrecedenceCase {
    const char* name;
    const char* flag;
    const char* xdg;
    const char* home;
    std::optional<fs::path> expected;
};

class DataFolderPrecedenceTest : public ::testing::TestWithParam<PrecedenceCase> {};

TEST_P(DataFolderPrecedenceTest, ChoosesTheFirstUsableSource) {
    const PrecedenceCase& c = GetParam();
    EXPECT_EQ(DataFolder::ResolvePersistentDataPath(c.flag, c.xdg, c.home), c.expected);
}

// The flag wins and is taken as it is, even when relative. The other two sources get a program
// folder appended: "/xdg" becomes "/xdg/armored-lanes", and "/home/p" also gains ".local/share" in
// between. An empty or relative XDG value is passed over in favour of home.
INSTANTIATE_TEST_SUITE_P(
    Sources, DataFolderPrecedenceTest,
    ::testing::Values(
        PrecedenceCase{"FlagBeatsEverything", "/games/save", "/xdg", "/home/p", fs::path("/games/save")},
        PrecedenceCase{"RelativeFlagIsKept", "saves", "/xdg", "/home/p", fs::path("saves")},
        PrecedenceCase{"XdgBeatsHome", "", "/xdg", "/home/p", fs::path("/xdg/armored-lanes")},
        PrecedenceCase{"XdgWithoutHome", "", "/xdg", nullptr, fs::path("/xdg/armored-lanes")},
        PrecedenceCase{"EmptyXdgFallsToHome", "", "", "/home/p", fs::path("/home/p/.local/share/armored-lanes")},
        PrecedenceCase{"RelativeXdgIsIgnored", "", "data", "/home/p", fs::path("/home/p/.local/share/armored-lanes")},
        PrecedenceCase{"UnsetXdgFallsToHome", "", nullptr, "/home/p", fs::path("/home/p/.local/share/armored-lanes")},
        PrecedenceCase{"EmptyHomeIsNoSource", "", nullptr, "", std::nullopt},
        PrecedenceCase{"NothingGiven", "", nullptr, nullptr, std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

// Sets environment variables for one test and puts the old values and the folder choices back.
class DataFolderEnvironmentTest : public ::testing::Test {
protected:
    void Set(const char* name, const std::optional<std::string>& value) {
        // Only the first Set of a name records the old value. A second one, as in the assets test
        // that sets AL_ASSETS_DIR three times, would otherwise save the test's own value as the
        // original.
        if (!saved.count(name)) {
            const char* old = std::getenv(name);
            // The value is copied at once, because a later setenv may invalidate the pointer from
            // getenv. nullopt remembers that the variable was unset, which TearDown must not turn
            // into an empty value.
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // Without these two calls the next test in the process would inherit this one's folders.
        DataFolder::SetPersistentDataPath({});
        DataFolder::SetAssetsPath({});
    }

    TestSupport::TempDir dir;
    std::map<std::string, std::optional<std::string>> saved;
};

// The path is worked out anew at each call, so changes to the environment or the setter show at
// once. Asking for it also creates the folder.
TEST_F(DataFolderEnvironmentTest, PersistentDataPathFollowsTheEnvironmentAndCreatesTheFolder) {
    Set("XDG_DATA_HOME", dir.Path().string());
    Set("HOME", (dir.Path() / "home").string());
    EXPECT_EQ(DataFolder::PersistentDataPath(), dir.Path() / "armored-lanes");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "armored-lanes"));

    Set("XDG_DATA_HOME", std::nullopt);
    const fs::path underHome = dir.Path() / "home" / ".local" / "share" / "armored-lanes";
    EXPECT_EQ(DataFolder::PersistentDataPath(), underHome);
    EXPECT_TRUE(fs::is_directory(underHome));

    const fs::path flagged = dir.Path() / "flag" / "deep";
    // A set path gets no program folder appended, and both of its missing levels are created.
    DataFolder::SetPersistentDataPath(flagged);
    EXPECT_EQ(DataFolder::PersistentDataPath(), flagged);
    EXPECT_TRUE(fs::is_directory(flagged));

    DataFolder::SetPersistentDataPath({});
    EXPECT_EQ(DataFolder::PersistentDataPath(), underHome);
}

TEST_F(DataFolderEnvironmentTest, AFolderThatCannotBeCreatedIsLoggedOnce) {
    TestSupport::LogCapture capture;
    { std::ofstream blocker(dir.Path() / "file"); }
    // A regular file stands where a parent folder is needed, so creation fails whatever the
    // permissions.
    const fs::path impossible = dir.Path() / "file" / "data";
    DataFolder::SetPersistentDataPath(impossible);
    // The path is returned although it cannot be used, and the second call must not log the error
    // again.
    EXPECT_EQ(DataFolder::PersistentDataPath(), impossible);
    EXPECT_EQ(DataFolder::PersistentDataPath(), impossible);
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find(impossible.string()), std::string::npos) << capture.Errors()[0];
}

// The start-up check: the folder is made when missing, and a folder the game could keep
// nothing in is refused with a reason a player can act on. (Root ignores permissions, so the
// refusals use a file in the folder's place, or in a parent's.)
TEST_F(DataFolderEnvironmentTest, PrepareMakesTheFolderOrSaysWhyItCannotBeUsed) {
    std::ofstream(dir.Path() / "taken") << "a file";
    // The last case names the parent in its reason, since that file is what blocks the folder.
    const struct {
        fs::path folder;
        bool usable;
        std::string reason;
    } cases[] = {
        {dir.Path() / "new" / "deeper", true, ""},
        {dir.Path(), true, ""},
        {dir.Path() / "taken", false, "a file is in its place"},
        {dir.Path() / "taken" / "inside", false, "\"" + (dir.Path() / "taken").string() + "\" is a file, not a folder"},
    };
    // The capture spans all four cases, so the check at the end covers accepted and refused
    // folders alike.
    TestSupport::LogCapture capture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        DataFolder::SetPersistentDataPath(c.folder);
        fs::path chosen;
        std::string reason;
        EXPECT_EQ(DataFolder::PreparePersistentDataPath(chosen, reason), c.usable);
        // The chosen folder is filled in on refusal too, so a caller can name it next to the
        // reason.
        EXPECT_EQ(chosen, c.folder);
        EXPECT_EQ(reason, c.reason);
        if (c.usable) EXPECT_TRUE(fs::is_directory(c.folder));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "new" / "deeper"), fs::directory_iterator()), 0)
        << "the check leaves nothing behind";
    EXPECT_TRUE(capture.Entries().empty()) << "the caller reports the refusal";
}

TEST_F(DataFolderEnvironmentTest, AssetsPathPrefersTheSetterThenTheEnvironmentThenTheBuiltInFolder) {
    // Wherever the program runs from, it finds the data it was built with.
    const fs::path builtIn = TestSupport::SourceTree() / "assets";
    EXPECT_EQ(DataFolder::BuiltInAssetsPath(), builtIn);
    // Cleared first, because the environment running the tests may have it set.
    Set("AL_ASSETS_DIR", std::nullopt);
    EXPECT_EQ(DataFolder::AssetsPath(), builtIn);
    // An empty variable counts as unset.
    Set("AL_ASSETS_DIR", "");
    EXPECT_EQ(DataFolder::AssetsPath(), builtIn);
    // The test creates no such folder: AssetsPath returns the choice unchecked, and
    // CheckAssetsPath does the judging.
    Set("AL_ASSETS_DIR", "/opt/al/assets");
    EXPECT_EQ(DataFolder::AssetsPath(), fs::path("/opt/al/assets"));
    DataFolder::SetAssetsPath(dir.Path());
    EXPECT_EQ(DataFolder::AssetsPath(), dir.Path());
    // Clearing the setter uncovers the variable again, not the built-in folder.
    DataFolder::SetAssetsPath({});
    EXPECT_EQ(DataFolder::AssetsPath(), fs::path("/opt/al/assets"));
}

// The wording is compared exactly, and it differs for a folder without Resources, a missing folder
// and a file. One reason string is reused, so each refusal must replace the text of the one
// before.
TEST_F(DataFolderEnvironmentTest, AnAssetsFolderWithoutGameDataIsNamedInTheRefusal) {
    std::string reason;
    EXPECT_TRUE(DataFolder::CheckAssetsPath(DataFolder::BuiltInAssetsPath(), reason)) << reason;
    EXPECT_FALSE(DataFolder::CheckAssetsPath(dir.Path(), reason));
    EXPECT_EQ(reason, "the folder \"" + dir.Path().string() + "\" holds no game data (no Resources folder in it)");
    EXPECT_FALSE(DataFolder::CheckAssetsPath(dir.Path() / "none", reason));
    EXPECT_EQ(reason, "the game data folder \"" + (dir.Path() / "none").string() + "\" does not exist");
    std::ofstream(dir.Path() / "assets.zip") << "not a folder";
    EXPECT_FALSE(DataFolder::CheckAssetsPath(dir.Path() / "assets.zip", reason));
    EXPECT_EQ(reason, "the game data folder \"" + (dir.Path() / "assets.zip").string() + "\" is a file, not a folder");
}

}  // namespace
