#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Appends bytes to the file being written; returns false when the disk refuses them.
using ByteSink = std::function<bool(std::string_view bytes)>;

// Produces a file's content through `sink`. Returning false (with `error` filled) abandons the
// write; so does throwing. Either way the target file is left exactly as it was.
using ContentWriter = std::function<bool(const ByteSink& sink, std::string& error)>;

// Replaces `path` with `bytes` so that a reader sees either the whole old file or the whole new
// one, never a mix: the bytes go to a temporary file in the same folder, which is flushed,
// synced to disk and renamed over the target. On any failure the temporary file is removed,
// the old file (if any) is untouched, `error` (when given) says what went wrong and the result
// is false. The folder must exist.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

// As above, with the content produced piecewise by `writer`; lets a test fail a write half way.
bool WriteFileAtomically(const std::filesystem::path& path, const ContentWriter& writer,
                         std::string* error = nullptr);

// Writes `bytes` to a new file named `base` or, when that name is taken, the first free one of
// `base`.1, `base`.2, ...: never replaces an existing file, so that every copy kept this way
// survives. Returns the name used, or nullopt with `error` (when given) saying why; a half
// written copy is removed. The folder must exist.
std::optional<std::filesystem::path> WriteFreshFile(const std::filesystem::path& base, std::string_view bytes,
                                                    std::string* error = nullptr);
// As WriteFreshFile, with the bytes of the file `source` as they lie on disk.
std::optional<std::filesystem::path> CopyToFreshFile(const std::filesystem::path& source,
                                                     const std::filesystem::path& base, std::string* error = nullptr);

// Removes what a kill during WriteFileAtomically left beside `path`: its temporary files
// "<name>.tmp-<pid>-<n>" whose process no longer runs, and this process's own as long as it has
// not begun an atomic write (a previous run may have had the same process id). Other names, and
// the temporaries of a process writing now, are left alone. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& path);

enum class ReadStatus { Ok, NotFound, TooLarge, Failed };

struct ReadOutcome {
    ReadStatus status = ReadStatus::Failed;
    // The whole file when status is Ok; empty otherwise.
    std::string bytes;
    // A sentence naming the file and the reason when status is not Ok.
    std::string error;
};

// Reads a whole regular file of at most `maxBytes` bytes. A larger file is refused without
// reading it into memory (TooLarge); a missing one reports NotFound; a folder or an unreadable
// file reports Failed.
ReadOutcome ReadFileBounded(const std::filesystem::path& path, std::uintmax_t maxBytes);

// ReadFileBounded for callers that only need the bytes or a reason.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                    std::string* error = nullptr);

// True when `path` names a regular file (following symbolic links).
bool FileExists(const std::filesystem::path& path);

// Removes a file. True when no file is left at `path` afterwards (a missing file counts);
// refuses to remove a folder.
bool RemoveFile(const std::filesystem::path& path, std::string* error = nullptr);

// Creates `path` and any missing parents. True when a folder exists there afterwards.
bool EnsureDirectory(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace Engine
