#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

// Opens a fresh temporary file next to `target`; never reuses an existing name.
int OpenTemporary(const std::filesystem::path& target, std::filesystem::path& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target;
        tempPath += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Makes the rename itself durable. A folder that cannot be synced is not an error: the data
// is already on disk and the rename has happened.
void SyncFolder(const std::filesystem::path& folder) {
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    return WriteFileAtomically(
        path, [bytes](const ByteSink& sink, std::string&) { return sink(bytes); }, error);
}

bool WriteFileAtomically(const std::filesystem::path& path, const ContentWriter& writer, std::string* error) {
    if (path.empty() || !path.has_filename()) {
        SetError(error, "Cannot write a file without a name: " + Quote(path));
        return false;
    }
    std::filesystem::path tempPath;
    const int fd = OpenTemporary(path, tempPath);
    if (fd < 0) {
        SetError(error, "Cannot create a temporary file next to " + Quote(path) + ": " + SystemReason(errno));
        return false;
    }

    std::string failure;
    bool diskFailed = false;
    int diskErrno = 0;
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
    if (!ok && failure.empty())
        failure = diskFailed ? SystemReason(diskErrno) : std::string("the content could not be produced");

    if (ok && ::fsync(fd) != 0) {
        ok = false;
        failure = "sync failed: " + SystemReason(errno);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = "close failed: " + SystemReason(errno);
    }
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
    const auto status = std::filesystem::symlink_status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return true;
    if (status.type() == std::filesystem::file_type::directory) {
        SetError(error, "Refusing to remove a folder as a file: " + Quote(path));
        return false;
    }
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
    if (std::filesystem::is_directory(path, probe)) return true;
    SetError(error, "Cannot create folder " + Quote(path) + ": " +
                        (ec ? ec.message() : std::string("a file is in the way")));
    return false;
}

}  // namespace Engine
