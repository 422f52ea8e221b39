#include "engine/io/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

namespace Engine {
namespace {

struct FolderState {
    std::mutex mutex;
    std::filesystem::path dataFlag;
    std::filesystem::path assetsFlag;
    // The last data folder made sure to exist (or reported as impossible to create); the disk
    // is asked again only when the choice changes, so a failure is logged once.
    std::filesystem::path created;
};

FolderState& State() {
    static FolderState state;
    return state;
}

bool Present(const char* value) { return value != nullptr && value[0] != '\0'; }

// The home folder from the password database, for a process started without HOME.
std::string HomeFromPasswordDatabase() {
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr)
        return {};
    return Present(result->pw_dir) ? std::string(result->pw_dir) : std::string();
}

}  // namespace

std::optional<std::filesystem::path> DataFolder::ResolvePersistentDataPath(
    const std::filesystem::path& flag, const char* xdgDataHome, const char* home) {
    if (!flag.empty()) return flag;
    if (Present(xdgDataHome)) {
        const std::filesystem::path xdg(xdgDataHome);
        if (xdg.is_absolute()) return xdg / FolderName;
    }
    if (Present(home)) return std::filesystem::path(home) / ".local" / "share" / FolderName;
    return std::nullopt;
}

namespace {

// The folder chosen from the flag and the environment; logs (once per choice) when there is
// no home folder to put it in. Called with the state's lock held.
std::filesystem::path ChooseFolder(FolderState& state) {
    std::string home;
    if (const char* env = std::getenv("HOME"); Present(env))
        home = env;
    else
        home = HomeFromPasswordDatabase();
    std::optional<std::filesystem::path> chosen =
        DataFolder::ResolvePersistentDataPath(state.dataFlag, std::getenv("XDG_DATA_HOME"), home.c_str());
    if (!chosen) {
        chosen = std::filesystem::path(DataFolder::FolderName);
        if (state.created != *chosen)
            Log::Error("No data folder is given and no home folder is known; using \"" + chosen->string() +
                       "\" in the current directory");
    }
    return *chosen;
}

// Why `folder` cannot be created: names the file that stands in its way when there is one.
std::string CreationFailure(const std::filesystem::path& folder, const std::error_code& ec) {
    for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
        std::error_code probe;
        const auto status = std::filesystem::status(at, probe);
        if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
            if (at == folder) return "a file is in its place";
            std::string reason = "\"";
            reason.append(at.string()).append("\" is a file, not a folder");
            return reason;
        }
        if (at == at.parent_path()) break;
    }
    return ec ? ec.message() : "it could not be created";
}

}  // namespace

std::filesystem::path DataFolder::PersistentDataPath() {
    FolderState& state = State();
    std::lock_guard lock(state.mutex);
    const std::filesystem::path chosen = ChooseFolder(state);
    if (state.created != chosen) {
        std::string error;
        if (!EnsureDirectory(chosen, &error)) Log::Error(error);
        state.created = chosen;
    }
    return chosen;
}

bool DataFolder::PreparePersistentDataPath(std::filesystem::path& folder, std::string& reason) {
    FolderState& state = State();
    std::lock_guard lock(state.mutex);
    folder = ChooseFolder(state);
    state.created = folder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::error_code probe;
    if (!std::filesystem::is_directory(folder, probe)) {
        reason = CreationFailure(folder, ec);
        return false;
    }
    // Creating a file is the only sure test: permissions, a read-only mount and access lists
    // all show here.
    const std::filesystem::path check = folder / (".write-check-" + std::to_string(::getpid()));
    ::unlink(check.c_str());  // one left by a killed run of the same process id
    const int fd = ::open(check.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = std::string("no file can be created in it: ") + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(check.c_str());
    return true;
}

void DataFolder::SetPersistentDataPath(const std::filesystem::path& path) {
    std::lock_guard lock(State().mutex);
    State().dataFlag = path;
}

std::filesystem::path DataFolder::AssetsPath() {
    FolderState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.assetsFlag.empty()) return state.assetsFlag;
    if (const char* env = std::getenv("AL_ASSETS_DIR"); Present(env)) return std::filesystem::path(env);
    return BuiltInAssetsPath();
}

std::filesystem::path DataFolder::BuiltInAssetsPath() { return std::filesystem::path(AL_BUILTIN_ASSETS_DIR); }

bool DataFolder::CheckAssetsPath(const std::filesystem::path& folder, std::string& reason) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder / "Resources", ec)) return true;
    const std::filesystem::file_status status = std::filesystem::status(folder, ec);
    if (std::filesystem::is_directory(status))
        reason = "the folder \"" + folder.string() + "\" holds no game data (no Resources folder in it)";
    else if (std::filesystem::exists(status))
        reason = "the game data folder \"" + folder.string() + "\" is a file, not a folder";
    else
        reason = "the game data folder \"" + folder.string() + "\" does not exist";
    return false;
}

void DataFolder::SetAssetsPath(const std::filesystem::path& path) {
    std::lock_guard lock(State().mutex);
    State().assetsFlag = path;
}

}  // namespace Engine
