#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

// Where the program keeps its files: the persistent data folder (preferences, the save file)
// and the folder of static assets. Both can be fixed by the program's flags before first use.
class DataFolder {
public:
    // Name of the program's own folder inside the user's data home.
    static constexpr const char* FolderName = "armored-lanes";

    // The persistent data folder: the one given to SetPersistentDataPath (the --data-dir flag),
    // else $XDG_DATA_HOME/armored-lanes, else ~/.local/share/armored-lanes. The folder is
    // created the first time it is asked for; a failure to create it is logged as an error and
    // the path is still returned, so that the writes that follow report their own failures.
    static std::filesystem::path PersistentDataPath();
    // The start-up check of the persistent data folder: chooses it as PersistentDataPath does,
    // creates it when missing and makes sure a file can be created in it. False with `reason`
    // (a short phrase: "a file is in its place", "no file can be created in it: Permission
    // denied") when the game could keep nothing there; `folder` is the folder chosen either way.
    static bool PreparePersistentDataPath(std::filesystem::path& folder, std::string& reason);
    // Fixes the persistent data folder; an empty path returns to the environment's choice.
    static void SetPersistentDataPath(const std::filesystem::path& path);

    // Chooses the persistent data folder from its three sources, without touching the disk.
    // An empty or relative XDG_DATA_HOME is ignored (the XDG rule), as is an empty HOME. Returns
    // nullopt when no source gives a folder.
    static std::optional<std::filesystem::path> ResolvePersistentDataPath(
        const std::filesystem::path& flag, const char* xdgDataHome, const char* home);

    // The assets folder: the one given to SetAssetsPath (the program's --assets flag), else
    // $AL_ASSETS_DIR, else BuiltInAssetsPath(). Resources live under AssetsPath()/Resources/.
    static std::filesystem::path AssetsPath();
    // The game data the program was built with: the assets folder of its checkout. The game
    // reads them from here unless told otherwise, and so do its tests and benchmarks.
    static std::filesystem::path BuiltInAssetsPath();
    // Whether `folder` holds game data (a Resources folder). False with `reason`, one sentence
    // naming the folder, when it does not.
    static bool CheckAssetsPath(const std::filesystem::path& folder, std::string& reason);
    // Fixes the assets folder; an empty path returns to the environment's choice.
    static void SetAssetsPath(const std::filesystem::path& path);
};

}  // namespace Engine
