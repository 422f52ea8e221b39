/*
 * Exercises the save file as bytes on disk: a document is compressed with gzip, written so that
 * the old file survives a failed write, and read back with a status and whatever text could be
 * recovered. The file tests share a path inside a temporary folder and put damaged bytes there
 * directly, bypassing the normal writer. The last two tests call the compression layer alone, for
 * its size limit and for bytes that follow the compressed data.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/AtomicFile.h"
#include "framework/meta_system/Gzip.h"
#include "framework/meta_system/MetaSaveFile.h"
#include "support/TempDir.h"
#include "SaveTestClasses.h"

namespace SaveTests {
namespace {

using VL::MetaSystem::Gzip;
using VL::MetaSystem::MetaSaveFile;

// Elements are added until the text reaches `size`, and then the closing tag follows, so the
// result is always somewhat longer. For a size of 20, the opening tag gives 6 characters, one
// element of 19 makes 25, and the closing tag brings it to 32. `fill` ends up in every id, so
// documents with different fills cannot be mistaken for each other.
std::string Document(char fill, std::size_t size) {
    std::string text = "<meta>";
    for (std::size_t i = 0; text.size() < size; ++i) text += "<object id=\"O" + std::to_string(i) + fill + "\" />";
    return text + "</meta>";
}

class MetaSaveFileTest : public ::testing::Test {
protected:
    std::filesystem::path Path() const { return dir.Path() / "meta.save"; }
    std::size_t FilesInFolder() const {
        // The empty braces become a default directory_iterator, which is the end marker. Entries
        // of the folder itself are counted, not those of subfolders.
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.Path()), {}));
    }

    TestSupport::TempDir dir;
};

TEST_F(MetaSaveFileTest, WritesOneGzipMemberAndReadsItBack) {
    const std::string document = Document('a', 10'000);
    std::string error;
    ASSERT_TRUE(MetaSaveFile::Write(Path(), document, &error)) << error;
    const std::optional<std::string> bytes = Engine::ReadFile(Path(), 1 << 20);
    ASSERT_TRUE(bytes);
    // 1F 8B is the signature every gzip member starts with.
    EXPECT_EQ(bytes->substr(0, 2), "\x1f\x8b");
    EXPECT_LT(bytes->size(), document.size() / 4);

    const MetaSaveFile::ReadResult read = MetaSaveFile::Read(Path());
    EXPECT_EQ(read.status, MetaSaveFile::Status::Ok);
    EXPECT_EQ(read.document, document);
}

TEST_F(MetaSaveFileTest, AWriteCutShortLeavesTheOldFileWhole) {
    const std::string old = Document('a', 50'000);
    ASSERT_TRUE(MetaSaveFile::Write(Path(), old));
    const std::string replacement = Document('b', 400'000);
    // Compressed here the same way only to learn the size, so that the failure below falls in the
    // middle of the data.
    const std::size_t compressed = Gzip::Compress(replacement, MetaSaveFile::CompressionLevel).size();

    std::string error;
    EXPECT_FALSE(MetaSaveFile::Write(Path(), replacement, &error, FailAfter(compressed / 2)));
    EXPECT_FALSE(error.empty());
    const MetaSaveFile::ReadResult read = MetaSaveFile::Read(Path());
    EXPECT_EQ(read.status, MetaSaveFile::Status::Ok);
    EXPECT_EQ(read.document, old);
    // The one entry left is the save file itself.
    EXPECT_EQ(FilesInFolder(), 1u);  // no temporary file left behind
}

TEST_F(MetaSaveFileTest, MissingFileIsToldApart) {
    // A caller can thus tell a first start, with no save yet, from a save that is damaged.
    EXPECT_EQ(MetaSaveFile::Read(Path()).status, MetaSaveFile::Status::Missing);
}

TEST_F(MetaSaveFileTest, TruncatedFileGivesWhatPrecedesTheCut) {
    const std::string document = Document('a', 200'000);
    const std::string packed = Gzip::Compress(document, 1);
    // Lengths 0 and 5 end before the 10-byte gzip header is complete. The trailer takes 8 bytes,
    // so size - 9 loses the last byte of compressed data as well, while size - 1 loses only the
    // last byte of the trailer. All count as damaged, even where the whole text could be
    // recovered.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{5}, packed.size() / 3, packed.size() - 9, packed.size() - 1}) {
        ASSERT_TRUE(Engine::WriteFileAtomically(Path(), std::string_view(packed).substr(0, cut)));
        const MetaSaveFile::ReadResult read = MetaSaveFile::Read(Path());
        EXPECT_EQ(read.status, MetaSaveFile::Status::Damaged) << cut;
        EXPECT_FALSE(read.error.empty());
        // Whatever is recovered must be an exact beginning of the document; an empty text meets
        // this too.
        EXPECT_EQ(document.substr(0, read.document.size()), read.document) << cut;
        if (cut == packed.size() / 3) {
            EXPECT_GT(read.document.size(), document.size() / 4);
        }
    }
}

TEST_F(MetaSaveFileTest, DamagedOrHostileFilesAreRefused) {
    std::string packed = Gzip::Compress(Document('a', 5'000));
    std::string badCheck = packed;
    // A gzip trailer holds 4 bytes of CRC and then 4 of size, so size - 6 is the third CRC byte.
    // The XOR with a nonzero value guarantees that it changes.
    badCheck[badCheck.size() - 6] = static_cast<char>(badCheck[badCheck.size() - 6] ^ 0x55);  // the CRC
    std::string badData = packed;
    for (std::size_t i = 20; i < 40; ++i) badData[i] = '\xff';
    // One byte more than the limit, yet small on disk, because a run of one character compresses
    // very well.
    const std::string bomb = Gzip::Compress(std::string(Gzip::MaxDecompressedBytes + 1, '<'), 1);
    // The oversized entry has to stay last, since the check after the loop reads the file that the
    // final round left behind.
    for (const std::string& bytes : {badCheck, badData, std::string("plain text, not gzip"), bomb}) {
        ASSERT_TRUE(Engine::WriteFileAtomically(Path(), bytes));
        const MetaSaveFile::ReadResult read = MetaSaveFile::Read(Path());
        EXPECT_EQ(read.status, MetaSaveFile::Status::Damaged);
        EXPECT_FALSE(read.error.empty());
    }
    EXPECT_TRUE(MetaSaveFile::Read(Path()).document.empty());  // nothing of the bomb is kept
}

TEST(GzipTest, DecompressionStopsAtItsLimitAndIgnoresTrailingBytes) {
    const std::string data(100'000, 'x');
    const std::string packed = Gzip::Compress(data);
    const Gzip::Result limited = Gzip::Decompress(packed, 1000);
    // Unlike reading a save file, which keeps nothing in this case, the layer below returns the
    // data up to the limit.
    EXPECT_EQ(limited.status, Gzip::Status::TooLarge);
    EXPECT_EQ(limited.data.size(), 1000u);

    const Gzip::Result trailing = Gzip::Decompress(packed + "garbage");
    EXPECT_EQ(trailing.status, Gzip::Status::Ok);
    EXPECT_EQ(trailing.data, data);

    EXPECT_EQ(Gzip::Decompress(Gzip::Compress("")).data, "");
    EXPECT_EQ(Gzip::Decompress(Gzip::Compress("")).status, Gzip::Status::Ok);
}

// The last four bytes normally state the unpacked size; after trailing bytes they state
// anything, and must neither cut the data nor make room for a huge claim.
TEST(GzipTest, TheSizeTheLastBytesStateIsOnlyAHint) {
    const std::string data(100'000, 'x');
    const std::string packed = Gzip::Compress(data);
    // The bytes are little-endian and claim sizes of 1, 0, 2,147,483,647 and 700,000. Explicit
    // lengths are needed where a claim contains NUL bytes, which would otherwise end the string
    // early.
    const std::string claims[] = {std::string("\x01\0\0\0", 4), std::string("\0\0\0\0", 4), "\xFF\xFF\xFF\x7F",
                                  std::string("\x60\xAE\x0A\0", 4) /* 700,000 */};
    for (const std::string& claim : claims) {
        const Gzip::Result unpacked = Gzip::Decompress(packed + claim);
        EXPECT_EQ(unpacked.status, Gzip::Status::Ok);
        EXPECT_EQ(unpacked.data, data);
        // Allows for room reserved on the claim of 700,000, but not on the one of about two
        // billion.
        EXPECT_LT(unpacked.data.capacity(), 1'000'000u);
    }
}

}  // namespace
}  // namespace SaveTests
