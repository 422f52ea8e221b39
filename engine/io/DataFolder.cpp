#include "engine/io/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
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

std::filesystem::path DataFolder::PersistentDataPath() {
    FolderState& state = State();
    std::lock_guard lock(state.mutex);
    std::string home;
    if (const char* env = std::getenv("HOME"); Present(env))
        home = env;
    else
        home = HomeFromPasswordDatabase();
    std::optional<std::filesystem::path> chosen =
        ResolvePersistentDataPath(state.dataFlag, std::getenv("XDG_DATA_HOME"), home.c_str());
    if (!chosen) {
        chosen = std::filesystem::path(FolderName);
        if (state.created != *chosen)
            Log::Error("No data folder is given and no home folder is known; using \"" + chosen->string() +
                       "\" in the current directory");
    }
    if (state.created != *chosen) {
        std::string error;
        if (!EnsureDirectory(*chosen, &error)) Log::Error(error);
        state.created = *chosen;
    }
    return *chosen;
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
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path("assets") : here / "assets";
}

void DataFolder::SetAssetsPath(const std::filesystem::path& path) {
    std::lock_guard lock(State().mutex);
    State().assetsFlag = path;
}

}  // namespace Engine
