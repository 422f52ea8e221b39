#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/AtomicFile.h"

namespace VL::MetaSystem {

// The save file on disk: one gzip member holding the document in UTF-8 without a byte-order
// mark, at the persistent data folder followed by "/meta.save".
//
// A write replaces the file atomically: the compressed bytes go to a temporary file in the
// same folder, which is flushed, synced and renamed over the old file, so that a write cut
// short (a full disk, a crash, a power loss) leaves the old file whole. A read never holds
// more than the gzip limit of unpacked data, whatever the file holds.
class MetaSaveFile {
public:
    static constexpr const char* FileName = "/meta.save";
    // The file's compression: zlib's fastest level. The document is written on the main
    // thread in every frame that changed the model, and its repetitive markup packs almost
    // as well at this level as at the default one, in a fraction of the time.
    static constexpr int CompressionLevel = 1;
    // No save file may be larger than this on disk.
    static constexpr std::uintmax_t MaxFileBytes = 64ull * 1024 * 1024;

    // The persistent data folder followed by "/meta.save".
    static std::filesystem::path Path();

    // Wraps the sink that receives the compressed bytes; lets a test fail a write half way.
    using SinkFilter = std::function<Engine::ByteSink(const Engine::ByteSink& sink)>;

    // Compresses `document` and replaces the file at `path` with it. False, with `error` set
    // and the old file untouched, on any failure.
    static bool Write(const std::filesystem::path& path, std::string_view document, std::string* error = nullptr,
                      const SinkFilter& filter = {});

    enum class Status {
        Ok,       // the whole document
        Missing,  // no file
        Damaged,  // unreadable, too large, bad compression or cut short: `document` holds what
                  // could be unpacked before the damage
    };
    struct ReadResult {
        Status status = Status::Missing;
        std::string document;
        std::string error;
    };
    static ReadResult Read(const std::filesystem::path& path);

    // How many damaged copies are kept beside a save file at most.
    static constexpr int MaxKeptCopies = 100;
    // Keeps a copy of the damaged file at `path` beside it, so that the next save does not
    // take what is left of it: "<file>.bad", or "<file>.bad-2", "-3" and on, the first name not
    // taken; an earlier copy is never overwritten. When the newest copy already holds the same
    // bytes, it is not copied again. The path of the copy, or nullopt with `error` set.
    static std::optional<std::filesystem::path> KeepDamaged(const std::filesystem::path& path,
                                                            std::string* error = nullptr);
    // The name of the n-th kept copy (n from 1).
    static std::filesystem::path KeptCopyPath(const std::filesystem::path& path, int n);
};

}  // namespace VL::MetaSystem
