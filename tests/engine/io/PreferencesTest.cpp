/*
 * Drives PreferenceStore through saves, restarts and damaged files in a temporary folder. A
 * restart is played by building a second store on the same folder, so whatever it sees must have
 * come from the file. Setters change memory alone, and Save is what reaches the disk. Damage is
 * reported when the file is read, yet the file is copied aside only when a save is about to
 * replace it. The captured log shows that each of these events is reported once.
 */
#include "engine/io/Preferences.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include <sys/stat.h>

#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::PreferenceStore;

// A missing file also reads as "", so tests that care about existence ask fs::exists separately.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class PreferencesTest : public ::testing::Test {
protected:
    fs::path File() const { return dir.Path() / "prefs.json"; }
    // The name of the first kept copy; further ones get .1, .2 and so on appended.
    fs::path BadCopy() const { return dir.Path() / "prefs.json.bad"; }
    void WriteFile(const std::string& content) const { std::ofstream(File(), std::ios::binary) << content; }

    TestSupport::TempDir dir;
    // Collects what every store in the test logs, so the expected counts are running totals, not
    // figures for a single store.
    TestSupport::LogCapture capture;
};

TEST_F(PreferencesTest, SavedValuesSurviveARestartAndUnsavedOnesDoNot) {
    // Holds non-ASCII letters, quotes, a newline, a tab and a backslash, most of which need
    // escaping in JSON.
    const std::string text = "Grüße \"quoted\"\n\ttab \\ slash";
    {
        PreferenceStore store(dir.Path());
        EXPECT_FALSE(store.HasKey("LocaleSystem.Locale"));
        store.SetString("LocaleSystem.Locale", "de");
        store.SetInt("AudioManager.MusicAllowed", 1);
        store.SetInt("min", std::numeric_limits<int32_t>::min());
        store.SetInt("max", std::numeric_limits<int32_t>::max());
        store.SetFloat("volume", 0.7f);
        store.SetString("text", text);
        // The empty string is a key like any other.
        store.SetString("", "empty key");
        ASSERT_TRUE(store.Save());
        // Set after the save. The store then goes out of scope, so this also shows that its
        // destructor does not save.
        store.SetInt("unsaved", 5);
    }
    PreferenceStore restarted(dir.Path());
    EXPECT_EQ(restarted.GetString("LocaleSystem.Locale"), "de");
    EXPECT_EQ(restarted.GetInt("AudioManager.MusicAllowed", 0), 1);
    EXPECT_EQ(restarted.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(restarted.GetInt("max"), std::numeric_limits<int32_t>::max());
    // An exact comparison on purpose: a float must come back as the same value, not a near one.
    EXPECT_EQ(restarted.GetFloat("volume"), 0.7f);
    EXPECT_EQ(restarted.GetString("text"), text);
    EXPECT_EQ(restarted.GetString(""), "empty key");
    EXPECT_FALSE(restarted.HasKey("unsaved"));
    EXPECT_EQ(restarted.GetInt("unsaved", -3), -3);
    EXPECT_TRUE(capture.Entries().empty());
}

// A save that would write what the file already holds writes nothing (no new file, no sync),
// also after a restart; a changed value, a deleted file or a hand-edited one is written.
TEST_F(PreferencesTest, ASaveOfUnchangedValuesLeavesTheFileAsItIs) {
    // Comparing contents could not tell a rewrite of the same bytes from no write at all. A save
    // that replaces the file puts another inode in its place, while an untouched file keeps its
    // number. A missing file gives -1.
    const auto inode = [this] {
        struct stat info {};
        return ::stat(File().c_str(), &info) == 0 ? static_cast<long>(info.st_ino) : -1L;
    };
    {
        PreferenceStore store(dir.Path());
        store.SetInt("a", 1);
        store.SetFloat("b", 0.25f);
        ASSERT_TRUE(store.Save());
        const long written = inode();
        ASSERT_GE(written, 0);
        // Calling a setter is not a change in itself; what counts is whether the outcome differs
        // from the file.
        store.SetInt("a", 1);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(inode(), written) << "the same values";
        store.SetInt("a", 2);
        EXPECT_TRUE(store.Save());
        EXPECT_NE(inode(), written) << "a changed value";
    }
    PreferenceStore restarted(dir.Path());
    EXPECT_EQ(restarted.GetInt("a"), 2);
    const long kept = inode();
    // This store has only read the file, so its first save has nothing to write.
    EXPECT_TRUE(restarted.Save());
    EXPECT_EQ(inode(), kept) << "read and saved unchanged";
    fs::remove(File());
    // The values are unchanged, but the file is gone. A store that compared only with its memory
    // of the last save would skip this write.
    EXPECT_TRUE(restarted.Save());
    EXPECT_EQ(PreferenceStore(dir.Path()).GetInt("a"), 2) << "a deleted file is written again";
    // The same kind of entry, laid out on a single line. The save has to notice the different
    // text, although the values it read are unchanged.
    WriteFile("{\"a\": {\"type\": \"int\", \"value\": 2}}");
    PreferenceStore edited(dir.Path());
    EXPECT_TRUE(edited.Save());
    EXPECT_NE(Slurp(File()).find("\n  \"a\""), std::string::npos) << "written in the store's own form";
}

// A key holds one value of one type, and getters never convert: after SetFloat with 4.0f, GetInt
// still answers with its default.
TEST_F(PreferencesTest, SettingAnotherTypeReplacesTheValueAndOtherGettersSeeTheirDefault) {
    PreferenceStore store(dir.Path());
    store.SetInt("key", 4);
    store.SetString("key", "four");
    EXPECT_EQ(store.GetInt("key", -1), -1);
    EXPECT_EQ(store.GetFloat("key", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("key", "none"), "four");
    store.SetFloat("key", 4.0f);
    EXPECT_EQ(store.GetString("key", "none"), "none");
    EXPECT_EQ(store.GetInt("key", -1), -1);
    ASSERT_TRUE(store.Save());

    // The type survives the restart too, so 4.0 does not come back as the int 4.
    PreferenceStore restarted(dir.Path());
    EXPECT_EQ(restarted.GetFloat("key", 0.0f), 4.0f);
    EXPECT_EQ(restarted.GetInt("key", -1), -1);
    EXPECT_EQ(restarted.GetString("key", "none"), "none");
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAllReachTheFileOnlyAtSave) {
    PreferenceStore store(dir.Path());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetString("c", "3");
    ASSERT_TRUE(store.Save());
    const std::string saved = Slurp(File());

    store.DeleteKey("a");
    // Deleting an unknown key does nothing.
    store.DeleteKey("never-set");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
    // Two deletions and a DeleteAll later the file is still byte for byte the saved one, and a
    // fresh store still finds "a".
    EXPECT_EQ(Slurp(File()), saved);
    EXPECT_TRUE(PreferenceStore(dir.Path()).HasKey("a"));

    ASSERT_TRUE(store.Save());
    PreferenceStore restarted(dir.Path());
    EXPECT_FALSE(restarted.HasKey("a"));
    EXPECT_FALSE(restarted.HasKey("b"));
    EXPECT_FALSE(restarted.HasKey("c"));
}

// Unlike DeleteAll, this removes the file at once and is final for the store: it keeps working in
// memory, but Save no longer writes.
TEST_F(PreferencesTest, DeleteAllAndStopWritingLeavesNoFileAndWritesNoneAfterwards) {
    PreferenceStore store(dir.Path());
    store.SetString("LocaleSystem.Locale", "de");
    store.SetInt("AudioManager.MusicAllowed", 0);
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(fs::exists(File()));

    EXPECT_TRUE(store.DeleteAllAndStopWriting());
    EXPECT_TRUE(store.WritingStopped());
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_FALSE(store.HasKey("LocaleSystem.Locale"));
    // What the rest of the run sets (a quitting program saves its preferences) stays in memory.
    store.SetInt("AudioManager.SoundAllowed", 1);
    EXPECT_EQ(store.GetInt("AudioManager.SoundAllowed"), 1);
    // Save answers false, because the values did not reach the disk. The check on the log below
    // shows that this refusal is silent, unlike a failed save.
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_FALSE(PreferenceStore(dir.Path()).HasKey("AudioManager.SoundAllowed"));
    EXPECT_TRUE(capture.Entries().empty());

    // Without a file there is nothing to delete, and that is no failure.
    PreferenceStore fresh(dir.Path());
    EXPECT_TRUE(fresh.DeleteAllAndStopWriting());
}

TEST_F(PreferencesTest, FloatsRoundTripBitForBit) {
    // The patterns are compared as bits because == is blind here: -0.0f equals 0.0f, and a NaN
    // equals nothing, itself included. Infinities and NaNs have no JSON number form, so they need
    // another way through the file. 16777217 is 2^24 + 1, which a float rounds to 16777216.
    const std::vector<uint32_t> patterns = {
        std::bit_cast<uint32_t>(0.1f),
        std::bit_cast<uint32_t>(1.0f / 3.0f),
        std::bit_cast<uint32_t>(-0.0f),
        std::bit_cast<uint32_t>(std::numeric_limits<float>::denorm_min()),
        std::bit_cast<uint32_t>(std::numeric_limits<float>::min()),
        std::bit_cast<uint32_t>(std::numeric_limits<float>::max()),
        std::bit_cast<uint32_t>(-std::numeric_limits<float>::max()),
        std::bit_cast<uint32_t>(16777217.0f),
        std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity()),
        std::bit_cast<uint32_t>(-std::numeric_limits<float>::infinity()),
        0x7fc00000u,  // quiet NaN
        0x7fc00001u,  // NaN with a payload
        0xffa12345u,  // negative signalling NaN with a payload
    };
    {
        PreferenceStore store(dir.Path());
        for (size_t i = 0; i < patterns.size(); ++i)
            store.SetFloat("f" + std::to_string(i), std::bit_cast<float>(patterns[i]));
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore restarted(dir.Path());
    for (size_t i = 0; i < patterns.size(); ++i) {
        // The default matches none of the patterns, so a dropped entry cannot pass for a restored
        // one.
        const float back = restarted.GetFloat("f" + std::to_string(i), 12345.0f);
        EXPECT_EQ(std::bit_cast<uint32_t>(back), patterns[i]) << "entry " << i;
    }
    EXPECT_TRUE(capture.Entries().empty());
}

// The content is a std::string because one case holds a zero byte, at which a plain C string would
// end.
struct DamagedFile {
    const char* name;
    std::string content;
};

class PreferencesDamagedFileTest : public PreferencesTest, public ::testing::WithParamInterface<DamagedFile> {};

// Follows one damaged file through its stages: read and reported, left in place while only memory
// changes, copied aside at the first save, then replaced.
TEST_P(PreferencesDamagedFileTest, IsWarnedOnceTreatedAsEmptyAndKeptBeforeTheFirstOverwrite) {
    const std::string damaged = GetParam().content;
    WriteFile(damaged);
    PreferenceStore store(dir.Path());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", 9), 9);
    store.SetInt("a", 1);
    // Three calls have used the store by now, yet the damage is reported once. The warning already
    // names the copy that a save would make.
    ASSERT_EQ(capture.Warnings().size(), 1u);
    EXPECT_NE(capture.Warnings()[0].find("prefs.json.bad"), std::string::npos) << capture.Warnings()[0];
    // Setting a value neither touches the damaged file nor makes the copy.
    EXPECT_EQ(Slurp(File()), damaged);
    EXPECT_FALSE(fs::exists(BadCopy()));

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Slurp(BadCopy()), damaged);
    EXPECT_EQ(PreferenceStore(dir.Path()).GetInt("a"), 1);

    // The second warning belongs to the copy made by the save.
    ASSERT_EQ(capture.Warnings().size(), 2u);
    EXPECT_EQ(capture.Warnings()[1], "Preferences: the damaged preferences file is kept as \"" + BadCopy().string() + "\"");

    // Later saves leave the kept copy alone: the file it was taken from is already replaced.
    store.SetInt("a", 2);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Slurp(BadCopy()), damaged);
    EXPECT_EQ(capture.Warnings().size(), 2u);
    EXPECT_TRUE(capture.Errors().empty());
}

// The binary case passes its length of 11, since the third byte is zero and would cut the text to
// two bytes. The last two cases are valid JSON, but their top level is no object.
INSTANTIATE_TEST_SUITE_P(
    Contents, PreferencesDamagedFileTest,
    ::testing::Values(DamagedFile{"Truncated", R"({"a": {"type": "int", "val)"},
                      DamagedFile{"Empty", ""},
                      DamagedFile{"Binary", std::string("\xff\xfe\x00\x01garbage", 11)},
                      DamagedFile{"NotAnObject", "[1, 2, 3]"},
                      DamagedFile{"BareNumber", "42"}),
    [](const auto& test) { return std::string(test.param.name); });

// The entry is raw JSON text, pasted in as the value of the key "bad".
struct DamagedEntry {
    const char* name;
    const char* entry;
};

class PreferencesDamagedEntryTest : public PreferencesTest, public ::testing::WithParamInterface<DamagedEntry> {};

TEST_P(PreferencesDamagedEntryTest, IsDroppedWhileTheGoodEntriesAreKept) {
    // Good entries stand on both sides of the bad one, so a reader that gave up at the first
    // damage would lose "name".
    const std::string content = std::string(R"({"good": {"type": "int", "value": 7}, "bad": )") +
                                GetParam().entry + R"(, "name": {"type": "string", "value": "Ada"}})";
    WriteFile(content);
    PreferenceStore store(dir.Path());
    EXPECT_EQ(store.GetInt("good"), 7);
    EXPECT_EQ(store.GetString("name"), "Ada");
    EXPECT_FALSE(store.HasKey("bad"));
    ASSERT_EQ(capture.Warnings().size(), 1u);
    EXPECT_NE(capture.Warnings()[0].find("1 damaged entries"), std::string::npos) << capture.Warnings()[0];

    ASSERT_TRUE(store.Save());
    // The copy holds the whole original text, because the save writes only the entries that could
    // be read.
    EXPECT_EQ(Slurp(BadCopy()), content);
    PreferenceStore restarted(dir.Path());
    EXPECT_EQ(restarted.GetInt("good"), 7);
    EXPECT_FALSE(restarted.HasKey("bad"));
}

// The int cases lie one step outside the 32-bit range, which runs from -2147483648 to 2147483647.
// 1e300 is a valid JSON number but far above the largest float, about 3.4e38. Of the two bits
// entries, one has a "g" that is no hex digit and the other has only three digits.
INSTANTIATE_TEST_SUITE_P(
    Entries, PreferencesDamagedEntryTest,
    ::testing::Values(DamagedEntry{"NotAnObject", "5"},
                      DamagedEntry{"NoType", R"({"value": 5})"},
                      DamagedEntry{"UnknownType", R"({"type": "bool", "value": true})"},
                      DamagedEntry{"IntWithFraction", R"({"type": "int", "value": 1.5})"},
                      DamagedEntry{"IntTooLarge", R"({"type": "int", "value": 2147483648})"},
                      DamagedEntry{"IntTooSmall", R"({"type": "int", "value": -2147483649})"},
                      DamagedEntry{"FloatAsText", R"({"type": "float", "value": "0.5"})"},
                      DamagedEntry{"FloatOutOfRange", R"({"type": "float", "value": 1e300})"},
                      DamagedEntry{"FloatBadBits", R"({"type": "float", "bits": "7fc0000g"})"},
                      DamagedEntry{"FloatShortBits", R"({"type": "float", "bits": "7fc"})"},
                      DamagedEntry{"StringAsNumber", R"({"type": "string", "value": 3})"},
                      DamagedEntry{"MissingValue", R"({"type": "string"})"}),
    [](const auto& test) { return std::string(test.param.name); });

// Each damage keeps its own copy: a later damaged file never replaces the copy of an earlier one.
TEST_F(PreferencesTest, EveryDamagedFileIsKeptUnderAFreshName) {
    const std::vector<std::string> damaged = {"{ first", "[2]", "{ third"};
    for (const std::string& content : damaged) {
        WriteFile(content);
        // A new store for each round: the damage has to be discovered by reading the file, as
        // after a restart.
        PreferenceStore store(dir.Path());
        store.SetInt("a", 1);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(Slurp(BadCopy()), damaged[0]);
    EXPECT_EQ(Slurp(dir.Path() / "prefs.json.bad.1"), damaged[1]);
    EXPECT_EQ(Slurp(dir.Path() / "prefs.json.bad.2"), damaged[2]);
    const std::vector<std::string> warnings = capture.Warnings();
    // Each of the three files brings two warnings, one when read and one when kept. Index 3 is
    // therefore the second file's notice about its copy.
    ASSERT_EQ(warnings.size(), 6u);
    EXPECT_EQ(warnings[3], "Preferences: the damaged preferences file is kept as \"" +
                               (dir.Path() / "prefs.json.bad.1").string() + "\"");
    EXPECT_EQ(PreferenceStore(dir.Path()).GetInt("a"), 1);
}

// Nesting beyond the JSON depth limit is damage like any other, and nothing overflows.
TEST_F(PreferencesTest, AFileNestedTooDeeplyIsDamaged) {
    // The brackets balance, so the text is well-formed and the depth alone makes it damaged.
    const std::string deep = R"({"a": )" + std::string(70000, '[') + std::string(70000, ']') + "}";
    WriteFile(deep);
    PreferenceStore store(dir.Path());
    EXPECT_FALSE(store.HasKey("a"));
    ASSERT_EQ(capture.Warnings().size(), 1u);
    EXPECT_NE(capture.Warnings()[0].find("nest deeper than 256 levels"), std::string::npos) << capture.Warnings()[0];
    store.SetInt("b", 2);
    ASSERT_TRUE(store.Save());
    // The copy is complete, even though the content was refused.
    EXPECT_EQ(Slurp(BadCopy()), deep);
}

TEST_F(PreferencesTest, AnOversizedFileIsTreatedAsDamagedAndCopiedAsItLies) {
    WriteFile("{}");
    // Growing the file pads it with zero bytes to one byte past the limit, so the size is what
    // gets it refused.
    fs::resize_file(File(), PreferenceStore::MaxFileBytes + 1);
    PreferenceStore store(dir.Path());
    store.SetString("k", "v");
    EXPECT_EQ(capture.Warnings().size(), 1u);
    ASSERT_TRUE(store.Save());
    // The copy has the full size, so it cannot come from the bounded read, which refuses a file
    // this large.
    EXPECT_EQ(fs::file_size(BadCopy()), PreferenceStore::MaxFileBytes + 1);
    EXPECT_EQ(PreferenceStore(dir.Path()).GetString("k"), "v");
}

TEST_F(PreferencesTest, AFailedSaveIsLoggedAndKeepsTheValuesForALaterAttempt) {
    const fs::path folder = dir.Path() / "data";
    // The folder does not exist yet. The next line puts a file in its place, so the save cannot
    // create it.
    PreferenceStore store(folder);
    std::ofstream(folder) << "a file where the folder should be";
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Save());
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(capture.Errors()[0].rfind("Preferences: not saved: ", 0), 0u) << capture.Errors()[0];

    // With the obstacle gone, the same store saves again without the value being set a second
    // time, and it creates the folder itself.
    fs::remove(folder);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(folder).GetInt("a"), 1);
}

// ResetForTests points the shared store at a folder and drops what it held in memory: after the
// second call the key is gone, although it was saved in the first folder.
TEST_F(PreferencesTest, TheProcessWideStoreCanBePointedAtATestFolder) {
    Engine::Preferences::ResetForTests(dir.Path());
    Engine::Preferences::SetInt("AudioManager.SoundAllowed", 0);
    EXPECT_TRUE(Engine::Preferences::HasKey("AudioManager.SoundAllowed"));
    ASSERT_TRUE(Engine::Preferences::Save());
    EXPECT_EQ(PreferenceStore(dir.Path()).GetInt("AudioManager.SoundAllowed", 1), 0);
    Engine::Preferences::ResetForTests(dir.Path() / "other");
    EXPECT_FALSE(Engine::Preferences::HasKey("AudioManager.SoundAllowed"));
}

}  // namespace
