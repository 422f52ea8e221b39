/*
 * Packs a document into gzip on its way to disk, and unpacks it again with a verdict on what was
 * found. Write streams the compressed bytes through the atomic file writer, while Read sorts its
 * outcome into Ok, Missing or Damaged and hands back whatever could be unpacked. KeepDamaged works
 * from the file on disk, not from a ReadResult, so it has to run before a later Write replaces
 * that file.
 */
#include "framework/meta_system/MetaSaveFile.h"

#include "engine/io/DataFolder.h"
#include "framework/meta_system/Gzip.h"

namespace VL::MetaSystem {

std::filesystem::path MetaSaveFile::Path() {
    // Joined as strings because FileName begins with a slash: the path operator "/" would take it
    // as rooted and drop the folder.
    return std::filesystem::path(Engine::DataFolder::PersistentDataPath().string() + FileName);
}

bool MetaSaveFile::Write(const std::filesystem::path& path, std::string_view document, std::string* error,
                         const SinkFilter& filter) {
    const Engine::ContentWriter writer = [document, &filter](const Engine::ByteSink& fileSink, std::string& failure) {
        // The filter wraps the sink behind the compressor, so it sees gzip bytes, not document
        // text.
        const Engine::ByteSink sink = filter ? filter(fileSink) : fileSink;
        if (Gzip::Compress(document, sink, CompressionLevel)) return true;
        failure = "the compressed data could not be written";
        return false;
    };
    return Engine::WriteFileAtomically(path, writer, error);
}

MetaSaveFile::ReadResult MetaSaveFile::Read(const std::filesystem::path& path) {
    ReadResult result;
    Engine::ReadOutcome file = Engine::ReadFileBounded(path, MaxFileBytes);
    // Only an absent file counts as Missing; one that is there but cannot be read, or is too
    // large, is Damaged with an empty document.
    if (file.status == Engine::ReadStatus::NotFound) {
        result.status = Status::Missing;
        result.error = std::move(file.error);
        return result;
    }
    if (file.status != Engine::ReadStatus::Ok) {
        result.status = Status::Damaged;
        result.error = std::move(file.error);
        return result;
    }
    Gzip::Result unpacked = Gzip::Decompress(file.bytes);
    // Taken before the status is checked, so that a truncated file still delivers its readable
    // beginning along with Damaged.
    result.document = std::move(unpacked.data);
    if (unpacked.status == Gzip::Status::Ok) {
        result.status = Status::Ok;
        return result;
    }
    result.status = Status::Damaged;
    result.error = "The save file " + path.string() + " is damaged: " + unpacked.error;
    // A file that unpacks beyond the limit was not written by the game; nothing of it is used.
    if (unpacked.status == Gzip::Status::TooLarge) result.document.clear();
    return result;
}

std::filesystem::path MetaSaveFile::KeptCopyPath(const std::filesystem::path& path, int n) {
    return std::filesystem::path(path.string() + (n == 1 ? ".bad" : ".bad-" + std::to_string(n)));
}

namespace {

// Any error counts as "different", which leads to one copy too many rather than a lost one.
// Comparing sizes first avoids loading both files when they cannot match.
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(a, ec);
    if (ec || std::filesystem::file_size(b, ec) != size || ec) return false;
    const std::optional<std::string> first = Engine::ReadFile(a, MetaSaveFile::MaxFileBytes);
    const std::optional<std::string> second = first ? Engine::ReadFile(b, MetaSaveFile::MaxFileBytes) : std::nullopt;
    return first && second && *first == *second;
}

}  // namespace

std::optional<std::filesystem::path> MetaSaveFile::KeepDamaged(const std::filesystem::path& path, std::string* error) {
    std::optional<std::filesystem::path> newest;
    for (int n = 1; n <= MaxKeptCopies; ++n) {
        const std::filesystem::path copy = KeptCopyPath(path, n);
        std::error_code ec;
        // symlink_status looks at the link itself, so a dangling link also counts as a taken name.
        if (std::filesystem::exists(std::filesystem::symlink_status(copy, ec))) {
            newest = copy;
            continue;
        }
        // With ".bad" and ".bad-2" present, the loop arrives here at n = 3 and compares with
        // ".bad-2" alone.
        if (newest && SameBytes(path, *newest)) return newest;
        // Refuses to overwrite: a copy that appeared meanwhile stays as it is.
        if (!std::filesystem::copy_file(path, copy, std::filesystem::copy_options::none, ec)) {
            if (error) *error = "it could not be copied to " + copy.string() + ": " + ec.message();
            return std::nullopt;
        }
        return copy;
    }
    // Reached only when every name is taken; no older copy is deleted to make room.
    if (newest && SameBytes(path, *newest)) return newest;
    if (error) *error = "there are already " + std::to_string(MaxKeptCopies) + " damaged copies beside it";
    return std::nullopt;
}

}  // namespace VL::MetaSystem
