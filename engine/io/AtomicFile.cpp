/*
 * Reads, writes, copies and removes whole files on POSIX, reporting failures as text or a status.
 * Both kinds of write fill a newly created file through FillAndClose, which syncs it before
 * success is reported; the atomic one then renames it over the target, while the fresh one keeps
 * the first free numbered name. Temporary names carry the process id and a shared counter, and
 * RemoveStaleTemporaries relies on both to tell leftovers from files still being written. Reads
 * are capped by a caller-given limit.
 */
#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <exception>

namespace Engine {
namespace {

std::string Quote(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

std::string SystemReason(int code) { return std::strerror(code); }

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// Writes every byte, retrying short writes and interruptions. Leaves errno set on failure.
bool WriteAll(int fd, std::string_view bytes) {
    // A write may take fewer bytes than offered: if 4 of 10 are accepted, the view shrinks to the
    // remaining 6 and the loop goes on from there.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

constexpr std::string_view TemporaryMark = ".tmp-";

// Counts the temporary names this process has tried; zero until its first atomic write.
std::atomic<unsigned> g_temporaryCounter{0};

// Opens a fresh temporary file next to `target`; never reuses an existing name.
int OpenTemporary(const std::filesystem::path& target, std::filesystem::path& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target;
        // For target save.json in process 4242 the first name is save.json.tmp-4242-0.
        // TemporaryOwner parses this same format, so the two must change together.
        tempPath += std::string(TemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(g_temporaryCounter++);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another try with the next counter value; any other error,
        // such as a missing folder, would repeat, so it goes back to the caller with errno intact.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Makes the rename itself durable. A folder that cannot be synced is not an error: the data
// is already on disk and the rename has happened.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which means the current folder.
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Fills the open file `fd` through `writer`, syncs and closes it. False with `failure` set
// when the writer refused or threw, the disk refused a write, or the sync or close failed;
// the file is closed either way.
bool FillAndClose(int fd, const ContentWriter& writer, std::string& failure) {
    bool diskFailed = false;
    int diskErrno = 0;
    // The first refused write latches: later chunks are turned away without touching the disk, so
    // no data lands after a gap, and errno is saved before other calls can overwrite it.
    const ByteSink sink = [&](std::string_view chunk) {
        if (diskFailed) return false;
        if (WriteAll(fd, chunk)) return true;
        diskFailed = true;
        diskErrno = errno;
        return false;
    };

    bool ok = false;
    try {
        ok = writer(sink, failure);
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown exception";
    }
    if (ok && diskFailed) ok = false;  // a writer that ignored a refused write
    // A reason given by the writer or its exception takes precedence; the disk error or the
    // general text fills in only when there is none.
    if (!ok && failure.empty())
        failure = diskFailed ? SystemReason(diskErrno) : std::string("the content could not be produced");

    // Syncing before the caller renames keeps a crash from leaving the final name on a file whose
    // data never reached the disk.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        failure = "sync failed: " + SystemReason(errno);
    }
    // The close comes first in the condition so that it runs on failure too; its own error is
    // reported only if nothing failed earlier.
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = "close failed: " + SystemReason(errno);
    }
    return ok;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    // The lambda holds just a view of the bytes, which is enough because the writer runs before
    // this call returns.
    return WriteFileAtomically(
        path, [bytes](const ByteSink& sink, std::string&) { return sink(bytes); }, error);
}

bool WriteFileAtomically(const std::filesystem::path& path, const ContentWriter& writer, std::string* error) {
    if (path.empty() || !path.has_filename()) {
        SetError(error, "Cannot write a file without a name: " + Quote(path));
        return false;
    }
    std::filesystem::path tempPath;
    // The temporary file sits in the target's folder because rename cannot cross file systems.
    const int fd = OpenTemporary(path, tempPath);
    if (fd < 0) {
        SetError(error, "Cannot create a temporary file next to " + Quote(path) + ": " + SystemReason(errno));
        return false;
    }

    std::string failure;
    bool ok = FillAndClose(fd, writer, failure);
    // The rename replaces the target in one step, so a reader opening the path gets either the old
    // content or the complete new one. Until here the old file is untouched.
    if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = "rename failed: " + SystemReason(errno);
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        SetError(error, "Cannot write " + Quote(path) + ": " + failure);
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

namespace {

// Creates `base`, or the first free name of `base`.1, `base`.2, ..., and fills it through
// `writer`; a failed fill removes the new file.
std::optional<std::filesystem::path> WriteFresh(const std::filesystem::path& base, const ContentWriter& writer,
                                                std::string* error) {
    if (base.empty() || !base.has_filename()) {
        SetError(error, "Cannot write a file without a name: " + Quote(base));
        return std::nullopt;
    }
    std::filesystem::path chosen;
    int fd = -1;
    // With report and report.1 present, the third pass creates report.2. The last name tried ends
    // in .9999; after that errno is still EEXIST and becomes the reported reason.
    for (int n = 0; n < 10000 && fd < 0; ++n) {
        chosen = base;
        if (n > 0) chosen += "." + std::to_string(n);
        // O_EXCL makes the check for a free name and the creation one step, so two writers cannot
        // both claim the same name.
        fd = ::open(chosen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetError(error, "Cannot create a new file next to " + Quote(base) + ": " + SystemReason(errno));
        return std::nullopt;
    }
    std::string failure;
    const bool ok = FillAndClose(fd, writer, failure);
    if (!ok) {
        ::unlink(chosen.c_str());
        SetError(error, "Cannot write " + Quote(chosen) + ": " + failure);
        return std::nullopt;
    }
    SyncFolder(chosen.parent_path());
    return chosen;
}

// The process id of a temporary name of `target` ("<target>.tmp-<pid>-<n>"), or -1.
long TemporaryOwner(std::string_view name, std::string_view target) {
    // Example with target save.json: save.json.tmp-4242-7 loses 9 characters of target and 5 of
    // mark, leaving 4242-7, and gives 4242. save.json.bak is too short and gives -1.
    if (name.size() <= target.size() + TemporaryMark.size() || name.substr(0, target.size()) != target) return -1;
    name.remove_prefix(target.size());
    if (name.substr(0, TemporaryMark.size()) != TemporaryMark) return -1;
    name.remove_prefix(TemporaryMark.size());
    long pid = 0;
    const auto [dash, pidError] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // The number must be positive and followed by a dash; from_chars also accepts a minus sign,
    // which the range check rejects.
    if (pidError != std::errc() || pid <= 0 || dash == name.data() + name.size() || *dash != '-') return -1;
    const char* digits = dash + 1;
    const char* end = name.data() + name.size();
    if (digits == end) return -1;
    for (const char* c = digits; c != end; ++c)
        if (*c < '0' || *c > '9') return -1;
    return pid;
}

// Signal 0 delivers nothing and only tests for the process. EPERM means it exists but belongs to
// someone else, so it counts as running.
bool ProcessRuns(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

std::optional<std::filesystem::path> WriteFreshFile(const std::filesystem::path& base, std::string_view bytes,
                                                    std::string* error) {
    return WriteFresh(base, [bytes](const ByteSink& sink, std::string&) { return sink(bytes); }, error);
}

std::optional<std::filesystem::path> CopyToFreshFile(const std::filesystem::path& source,
                                                     const std::filesystem::path& base, std::string* error) {
    // Non-blocking, so opening a named pipe does not wait for a writer.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) {
        SetError(error, "Cannot open " + Quote(source) + ": " + SystemReason(errno));
        return std::nullopt;
    }
    // The source is opened before this point, so an unreadable source creates no new file.
    // FillAndClose catches what the writer throws, and the copy then fails as a normal refusal.
    auto copied = WriteFresh(
        base,
        [in, &source](const ByteSink& sink, std::string& failure) {
            char buffer[64 * 1024];
            for (;;) {
                const ssize_t got = ::read(in, buffer, sizeof buffer);
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) {
                    failure = "cannot read " + Quote(source) + ": " + SystemReason(errno);
                    return false;
                }
                if (got == 0) return true;
                // Returning without a reason lets FillAndClose report the disk error it saved.
                if (!sink(std::string_view(buffer, static_cast<size_t>(got)))) return false;
            }
        },
        error);
    ::close(in);
    return copied;
}

int RemoveStaleTemporaries(const std::filesystem::path& path) {
    const std::string target = path.filename().string();
    if (target.empty()) return 0;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const long self = static_cast<long>(::getpid());
    // While this process has tried no temporary name, a file bearing its id must come from an
    // earlier process that had the same id. Once the counter has moved, such a file may be a write
    // in progress and is kept.
    const bool ownAreStale = g_temporaryCounter.load() == 0;
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const long owner = TemporaryOwner(name, target);
        if (owner < 0) continue;
        // Another process's file is stale only when that process no longer runs.
        if (owner == self ? !ownAreStale : ProcessRuns(owner)) continue;
        std::error_code typeError;
        // is_regular_file follows links, so links are excluded separately.
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

ReadOutcome ReadFileBounded(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    ReadOutcome out;
    // Non-blocking so that a named pipe in place of the file cannot hang the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int code = errno;
        out.status = (code == ENOENT || code == ENOTDIR) ? ReadStatus::NotFound : ReadStatus::Failed;
        out.error = (out.status == ReadStatus::NotFound ? "File not found: " + Quote(path)
                                                        : "Cannot open " + Quote(path) + ": " + SystemReason(code));
        return out;
    }
    struct stat info {};
    // Checking the open descriptor rather than the path ensures the file examined is the one read
    // below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        out.error = "Not a regular file: " + Quote(path);
        return out;
    }
    const std::string tooLarge = "File " + Quote(path) + " is larger than the limit of " +
                                 std::to_string(maxBytes) + " bytes";
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        out.status = ReadStatus::TooLarge;
        out.error = tooLarge;
        return out;
    }

    // The size may change while reading; never keep more than the limit.
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            out.error = "Cannot read " + Quote(path) + ": " + SystemReason(code);
            return out;
        }
        if (got == 0) break;
        // Content of exactly maxBytes passes. With a limit of 100000 and a first chunk of 65536, a
        // second chunk of 34464 fits and one byte more gives TooLarge.
        if (bytes.size() + static_cast<size_t>(got) > maxBytes) {
            ::close(fd);
            out.status = ReadStatus::TooLarge;
            out.error = tooLarge;
            return out;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    out.status = ReadStatus::Ok;
    out.bytes = std::move(bytes);
    return out;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string* error) {
    ReadOutcome outcome = ReadFileBounded(path, maxBytes);
    if (outcome.status != ReadStatus::Ok) {
        SetError(error, std::move(outcome.error));
        return std::nullopt;
    }
    return std::move(outcome.bytes);
}

bool FileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool RemoveFile(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    // The status is that of the link itself, so a link to a folder is removed as a file and its
    // target stays.
    const auto status = std::filesystem::symlink_status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return true;
    if (status.type() == std::filesystem::file_type::directory) {
        SetError(error, "Refusing to remove a folder as a file: " + Quote(path));
        return false;
    }
    // ENOENT here means the file vanished after the status check, which is the result wanted.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        SetError(error, "Cannot remove " + Quote(path) + ": " + SystemReason(errno));
        return false;
    }
    return true;
}

bool EnsureDirectory(const std::filesystem::path& path, std::string* error) {
    if (path.empty()) {
        SetError(error, "Cannot create a folder with an empty path");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    std::error_code probe;
    // Success is judged by what exists now, not by the creation result, so a folder that was
    // already there or that another process just made counts.
    if (std::filesystem::is_directory(path, probe)) return true;
    SetError(error, "Cannot create folder " + Quote(path) + ": " +
                        (ec ? ec.message() : std::string("a file is in the way")));
    return false;
}

}  // namespace Engine
