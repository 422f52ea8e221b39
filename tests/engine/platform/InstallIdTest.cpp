/*
 * Checks how an install id is made, stored, read back and replaced when its file is damaged. The
 * id lives in two places, a value cached in the process and a small file in the data folder. The
 * fixture points that folder at a temporary directory and clears the cache. Tests clear the cache
 * again to act out a later run, since otherwise the file would not be read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"
#include "engine/platform/InstallId.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace Engine;

namespace {

// A fresh data folder and no cached id, both put back afterwards.
class InstallIdTest : public ::testing::Test {
protected:
    InstallIdTest() {
        DataFolder::SetPersistentDataPath(folder.Path());
        SetInstallIdForTesting("");
    }
    // The body runs before the members are destroyed, so the data path is reset while the
    // temporary folder still exists.
    ~InstallIdTest() override {
        SetInstallIdForTesting("");
        DataFolder::SetPersistentDataPath({});
    }
    std::filesystem::path IdFile() const { return folder.Path() / kInstallIdFileName; }
    // The marker stands for a file that could not be read and can never equal an id with its line
    // end.
    std::string Stored() const { return ReadFile(IdFile(), 1024).value_or("<none>"); }

    TestSupport::LogCapture log;
    TestSupport::TempDir folder;
};

TEST_F(InstallIdTest, FirstUseMakesARandomIdAndKeepsItForLaterRuns) {
    const std::string id = GetInstallId();
    EXPECT_TRUE(IsValidInstallId(id)) << id;
    EXPECT_EQ(Stored(), id + "\n");
    // Equal addresses show that both calls return a reference to one cached string, not a copy.
    EXPECT_EQ(&GetInstallId(), &GetInstallId());
    EXPECT_EQ(GetInstallId(), id);

    SetInstallIdForTesting("");  // a later run reads the file
    EXPECT_EQ(GetInstallId(), id);
    EXPECT_TRUE(log.Entries().empty());

    TestSupport::TempDir other;
    DataFolder::SetPersistentDataPath(other.Path());
    // Changing the folder is not enough; the cached id would still be returned without this.
    SetInstallIdForTesting("");
    EXPECT_NE(GetInstallId(), id) << "another installation gets another id";
}

TEST_F(InstallIdTest, DamagedFileIsReplacedWithAWarning) {
    // A valid id is exactly 32 lower-case hex digits. The last entry uses only valid digits and
    // fails by length alone, while the one before it has the right length but ends in g.
    const std::vector<std::string> damaged = {
        "",
        "not an id",
        "0123456789abcdef0123456789abcde",    // 31 digits
        "0123456789abcdef0123456789abcdef0",  // 33 digits
        "0123456789ABCDEF0123456789ABCDEF",   // upper case
        "0123456789abcdef0123456789abcdeg",
        std::string(4096, 'a'),
    };
    for (const std::string& content : damaged) {
        ASSERT_TRUE(WriteFileAtomically(IdFile(), content));
        SetInstallIdForTesting("");
        // Drops the warnings of the case before, so the check below sees exactly one.
        log.Clear();
        const std::string id = GetInstallId();
        EXPECT_TRUE(IsValidInstallId(id)) << content;
        EXPECT_EQ(Stored(), id + "\n") << content;
        EXPECT_EQ(log.Warnings(), std::vector<std::string>{"The install id file '" + IdFile().string() +
                                                           "' is damaged; a new install id replaces it"})
            << content;
    }
}

TEST_F(InstallIdTest, StoredIdIsReadWithOrWithoutItsLineEnd) {
    // A bare id and one ending in \r\n are both accepted, though the code itself writes \n. The
    // line end is not part of the returned id.
    for (const std::string& content : {std::string("00112233445566778899aabbccddeeff"),
                                       std::string("00112233445566778899aabbccddeeff\r\n")}) {
        ASSERT_TRUE(WriteFileAtomically(IdFile(), content));
        SetInstallIdForTesting("");
        EXPECT_EQ(GetInstallId(), "00112233445566778899aabbccddeeff");
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(InstallIdTest, UnwritableFolderStillGivesAnIdForThisRun) {
    // A directory of that name can be neither read as a file nor replaced by one, so loading and
    // storing both fail.
    std::filesystem::create_directory(IdFile());  // a folder where the file should be
    const std::string id = GetInstallId();
    EXPECT_TRUE(IsValidInstallId(id));
    const auto warnings = log.Warnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(warnings[1].starts_with("Could not keep the install id: ")) << warnings[1];
    EXPECT_TRUE(warnings[1].ends_with("; this run uses a new id that is not stored")) << warnings[1];
    // Nothing was stored, so only the cache can keep the id the same within the run.
    EXPECT_EQ(GetInstallId(), id);
}

TEST_F(InstallIdTest, TestsCanFixTheId) {
    // The value is taken as it is, although it is not 32 hex digits, and no file is written for
    // it.
    SetInstallIdForTesting("fixed-id-for-tests");
    EXPECT_EQ(GetInstallId(), "fixed-id-for-tests");
    EXPECT_FALSE(std::filesystem::exists(IdFile()));
}

}  // namespace
