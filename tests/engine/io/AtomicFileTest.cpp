/*
 * Exercises the atomic write, the bounded read and the small file helpers against real files in a
 * temporary folder. A test plants or writes a target, makes the call, then compares the result,
 * the error text and often the sorted folder listing, where a leftover temporary shows up as an
 * extra name. Files are planted and read back with plain streams, so the engine's own reader never
 * vouches for its writer. Failures half-way come from writers that return false, throw or end the
 * process.
 */
#include "engine/io/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::ReadStatus;

// A file that cannot be opened reads as an empty string, the same as an empty file. An expected ""
// therefore proves nothing about existence without a listing beside it.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The unnamed stream is destroyed at the end of the statement, so the bytes are written out before
// the next call looks at the file. A failure to open is not reported.
void Spit(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Directory iteration has no defined order, so the names are sorted to make the comparison stable.
// Folders are listed like files, and nothing below them is visited.
std::vector<std::string> FolderListing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicFileTest : public ::testing::Test {
protected:
    // Must stay declared before target: members are initialised in declaration order, and target
    // is built from this folder's path.
    TestSupport::TempDir dir;
    fs::path target = dir.Path() / "data.json";
    const std::string oldContent = "{\"old\": true, \"padding\": \"" + std::string(1000, 'o') + "\"}";
    // Half of this is 100000 bytes, far more than the 1028 bytes of oldContent, so a writer
    // working directly in the target would visibly damage it.
    const std::string newContent = std::string(200000, 'n');
};

// Writes the same target three times: new, then longer, then empty. The last step would expose a
// replacement that leaves a tail of the longer content.
TEST_F(AtomicFileTest, CreatesAndReplacesTheTargetLeavingNoTemporaryBehind) {
    std::string error;
    ASSERT_TRUE(Engine::WriteFileAtomically(target, oldContent, &error)) << error;
    EXPECT_EQ(Slurp(target), oldContent);
    ASSERT_TRUE(Engine::WriteFileAtomically(target, newContent, &error)) << error;
    EXPECT_EQ(Slurp(target), newContent);
    ASSERT_TRUE(Engine::WriteFileAtomically(target, "", &error)) << error;
    EXPECT_EQ(Slurp(target), "");
    // One listing covers all three writes. It also proves that the empty target exists, which
    // Slurp alone cannot tell from a missing file.
    EXPECT_EQ(FolderListing(dir.Path()), std::vector<std::string>{"data.json"});
}

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct HalfWayFailure {
    const char* name;
    bool throws;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the one from AtomicFileTest.
class AtomicFileHalfWayTest : public AtomicFileTest, public ::testing::WithParamInterface<HalfWayFailure> {};

TEST_P(AtomicFileHalfWayTest, AWriterFailingHalfWayLeavesTheOldFileWhole) {
    Spit(target, oldContent);
    const bool throws = GetParam().throws;
    const Engine::ContentWriter writer = [&](const Engine::ByteSink& sink, std::string& error) {
        // If the sink refused the first 100000 bytes, the writer would leave without its message,
        // and the check for that text below would fail.
        if (!sink(std::string_view(newContent).substr(0, newContent.size() / 2))) return false;
        // The exception must not escape WriteFileAtomically: its text has to arrive in error just
        // as the returning writer's text does.
        if (throws) throw std::runtime_error("encoder gave up");
        error = "encoder gave up";
        return false;
    };
    std::string error;
    EXPECT_FALSE(Engine::WriteFileAtomically(target, writer, &error));
    EXPECT_NE(error.find("encoder gave up"), std::string::npos) << error;
    // The writer knows nothing of the path, so WriteFileAtomically has to add it to the message.
    EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    EXPECT_EQ(Slurp(target), oldContent);
    EXPECT_EQ(FolderListing(dir.Path()), std::vector<std::string>{"data.json"});
}

INSTANTIATE_TEST_SUITE_P(Failures, AtomicFileHalfWayTest,
                         ::testing::Values(HalfWayFailure{"ReturnsFalse", false}, HalfWayFailure{"Throws", true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(AtomicFileTest, AProcessKilledHalfWayThroughAWriteLeavesTheOldFileWhole) {
    Spit(target, oldContent);
    const Engine::ContentWriter dies = [&](const Engine::ByteSink& sink, std::string&) {
        // The half is handed over before the process ends. _exit runs no destructors and flushes
        // no streams, so no cleanup code gets a turn, much as with a kill.
        sink(std::string_view(newContent).substr(0, newContent.size() / 2));
        ::_exit(7);
        // Never reached; it gives the lambda its bool result.
        return true;
    };
    // EXPECT_EXIT runs the statement in a child process, so this one lives on to inspect the
    // target. Exit code 7 shows that the child ended inside the writer. Only the target is
    // compared afterwards, because such a death leaves no chance to remove a temporary.
    EXPECT_EXIT(Engine::WriteFileAtomically(target, dies), ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(Slurp(target), oldContent);
}

TEST_F(AtomicFileTest, WritingWhereTheTargetCannotBePlacedFailsAndChangesNothing) {
    std::string error;
    // The parent folder is not created on the caller's behalf: the listing at the end shows no
    // "missing" entry.
    EXPECT_FALSE(Engine::WriteFileAtomically(dir.Path() / "missing" / "data.json", newContent, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    // A folder in the way of the target: the rename must fail, the folder and its content stay.
    fs::create_directory(target);
    Spit(target / "inside.txt", "kept");
    EXPECT_FALSE(Engine::WriteFileAtomically(target, newContent, &error));
    EXPECT_EQ(Slurp(target / "inside.txt"), "kept");
    EXPECT_EQ(FolderListing(dir.Path()), std::vector<std::string>{"data.json"});
}

// The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9.
TEST_F(AtomicFileTest, ReadIsBoundedAndSaysWhyItRefuses) {
    Spit(target, "0123456789");
    std::string error;
    EXPECT_EQ(Engine::ReadFile(target, 10, &error), std::optional<std::string>("0123456789"));

    const Engine::ReadOutcome tooLarge = Engine::ReadFileBounded(target, 9);
    EXPECT_EQ(tooLarge.status, ReadStatus::TooLarge);
    // A refused read hands out no partial content.
    EXPECT_TRUE(tooLarge.bytes.empty());
    EXPECT_NE(tooLarge.error.find("larger than the limit of 9 bytes"), std::string::npos) << tooLarge.error;
    EXPECT_NE(tooLarge.error.find(target.string()), std::string::npos) << tooLarge.error;

    EXPECT_FALSE(Engine::ReadFile(target, 9, &error).has_value());
    EXPECT_EQ(error, tooLarge.error);
}

TEST_F(AtomicFileTest, AHugeFileIsRefusedWithoutBeingRead) {
    // A sparse file: claims 8 GiB without taking the space.
    { std::ofstream create(target); }
    // The suffix matters: 8 << 30 would overflow an int. The limit below is 1 MiB, so the refusal
    // can come from the size alone.
    fs::resize_file(target, 8ull << 30);
    EXPECT_EQ(Engine::ReadFileBounded(target, 1 << 20).status, ReadStatus::TooLarge);
}

TEST_F(AtomicFileTest, ReadTellsMissingFromUnreadable) {
    EXPECT_EQ(Engine::ReadFileBounded(dir.Path() / "absent", 100).status, ReadStatus::NotFound);
    // A missing parent folder counts as NotFound too, not as a failure.
    EXPECT_EQ(Engine::ReadFileBounded(dir.Path() / "absent" / "deeper", 100).status, ReadStatus::NotFound);
    const Engine::ReadOutcome folder = Engine::ReadFileBounded(dir.Path(), 100);
    EXPECT_EQ(folder.status, ReadStatus::Failed);
    EXPECT_NE(folder.error.find("Not a regular file"), std::string::npos) << folder.error;
    // Opening a pipe for reading normally blocks until a writer appears, so a reader that did not
    // refuse it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(Engine::ReadFileBounded(dir.Path() / "pipe", 100).status, ReadStatus::Failed);
}

// The helpers answer whether the wanted state holds afterwards, not whether they changed
// something: ensuring an existing folder and removing an absent file both succeed.
TEST_F(AtomicFileTest, FileHelpersReportTheStateLeftBehind) {
    std::string error;
    const fs::path nested = dir.Path() / "a" / "b" / "c";
    EXPECT_TRUE(Engine::EnsureDirectory(nested, &error)) << error;
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(Engine::EnsureDirectory(nested, &error)) << error;

    Spit(target, "x");
    EXPECT_TRUE(Engine::FileExists(target));
    EXPECT_FALSE(Engine::FileExists(nested));
    EXPECT_FALSE(Engine::EnsureDirectory(target / "sub", &error));
    EXPECT_FALSE(Engine::EnsureDirectory(target, &error));

    // The folder is empty, so a plain fs::remove would delete it; RemoveFile has to tell files
    // from folders.
    EXPECT_FALSE(Engine::RemoveFile(nested, &error));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(Engine::RemoveFile(target, &error)) << error;
    EXPECT_FALSE(Engine::FileExists(target));
    EXPECT_TRUE(Engine::RemoveFile(target, &error)) << error;
}

// Kept copies of damaged files: each under a name of its own, none ever replaced.
TEST_F(AtomicFileTest, FreshFilesNeverReplaceAnEarlierOne) {
    const fs::path base = dir.Path() / "prefs.json.bad";
    const std::vector<std::string> contents = {"first", "second", ""};
    std::vector<fs::path> written;
    for (const std::string& bytes : contents) {
        const auto kept = Engine::WriteFreshFile(base, bytes);
        ASSERT_TRUE(kept);
        written.push_back(*kept);
    }
    Spit(dir.Path() / "source", "as it lies");
    const auto copied = Engine::CopyToFreshFile(dir.Path() / "source", base);
    ASSERT_TRUE(copied);
    // The first copy takes the plain name and later ones count up from .1. The empty third content
    // still occupies .2, so the copied file gets .3.
    EXPECT_EQ(written, (std::vector<fs::path>{base, dir.Path() / "prefs.json.bad.1", dir.Path() / "prefs.json.bad.2"}));
    EXPECT_EQ(*copied, dir.Path() / "prefs.json.bad.3");
    for (std::size_t i = 0; i < contents.size(); ++i) EXPECT_EQ(Slurp(written[i]), contents[i]);
    EXPECT_EQ(Slurp(*copied), "as it lies");

    std::string error;
    EXPECT_FALSE(Engine::CopyToFreshFile(dir.Path() / "absent", base, &error));
    // rfind with position 0 matches only at the start, so this tests the prefix.
    EXPECT_EQ(error.rfind("Cannot open ", 0), 0u) << error;
    EXPECT_FALSE(Engine::WriteFreshFile(dir.Path() / "no-folder" / "x", "bytes", &error));
    EXPECT_EQ(error.rfind("Cannot create a new file next to ", 0), 0u) << error;
    // Four kept files and the source make five; the two failed calls added nothing.
    EXPECT_EQ(FolderListing(dir.Path()).size(), 5u);
}

// What a killed writer leaves behind is removed; a live writer's temporary and every other
// name are left alone.
TEST_F(AtomicFileTest, StaleTemporariesOfDeadProcessesAreRemoved) {
    // A child that has exited supplies a process id that was real and is now dead. It must be
    // waited for, since an unreaped child still holds its id.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string dead = std::to_string(child);
    // The parent process serves as the live writer.
    const std::string live = std::to_string(::getppid());
    const std::vector<std::string> stale = {"meta.save.tmp-" + dead + "-0", "meta.save.tmp-" + dead + "-17"};
    // Apart from the live writer's file, each name misses the pattern in one place: no suffix, an
    // empty counter, a process id or counter that is no number, no counter at all, or another base
    // name.
    const std::vector<std::string> kept = {
        "meta.save",           "meta.save.tmp-" + live + "-3", "meta.save.tmp-" + dead + "-",
        "meta.save.tmp-x-0",   "meta.save.tmp-" + dead + "-1a", "other.tmp-" + dead + "-0",
        "meta.save.tmp-" + dead, "meta.savex.tmp-" + dead + "-0"};
    for (const auto& name : stale) Spit(dir.Path() / name, "half");
    for (const auto& name : kept) Spit(dir.Path() / name, "keep");
    // Its name fits the pattern, but it is a folder, so it stays and the count is 2 rather than 3.
    fs::create_directory(dir.Path() / ("meta.save.tmp-" + dead + "-9"));

    EXPECT_EQ(Engine::RemoveStaleTemporaries(dir.Path() / "meta.save"), 2);
    std::vector<std::string> expected = kept;
    expected.push_back("meta.save.tmp-" + dead + "-9");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderListing(dir.Path()), expected);
    EXPECT_EQ(Engine::RemoveStaleTemporaries(dir.Path() / "absent" / "meta.save"), 0);
}

}  // namespace
