#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"

namespace Engine {

// One static-data asset found by Resources::LoadAllJson.
struct JsonAsset {
    // Path relative to Resources/, with '/' separators and without the extension
    // ("Meta/Cars/Tank"), the same path LoadJson takes.
    std::string path;
    // The file's stem ("Tank").
    std::string name;
    nlohmann::json json;
};

enum class ResourceStatus {
    Loaded,
    // No such asset; not an error in itself, and not logged.
    Missing,
    // The asset exists but cannot be used (damaged JSON, too large, unreadable); logged as an error.
    Damaged,
    // The path is not one the game may ask for (empty, absolute, or with a ".." component);
    // logged as an error.
    Refused,
};

// The static assets of the game, under DataFolder::AssetsPath()/Resources/, addressed by a
// relative path without extension ("Game/RB_Game_Settings" is Resources/Game/RB_Game_Settings.json).
// Every call reads the disk afresh; callers keep what they load.
class Resources {
public:
    // No asset may be larger than this; a larger one is refused as damaged.
    static constexpr std::uintmax_t MaxAssetBytes = 64ull * 1024 * 1024;

    // The JSON asset at `path`, or nullopt when it is missing (quietly) or unusable (logged).
    static std::optional<nlohmann::json> LoadJson(std::string_view path);
    // As LoadJson, telling a missing asset from a damaged one; `out` is set only when Loaded.
    static ResourceStatus TryLoadJson(std::string_view path, nlohmann::json& out);

    // Every JSON asset under `folder` and its sub-folders, sorted by path (byte order) so that
    // the order never depends on the file system. An empty folder name means all of Resources/.
    // A damaged asset is logged and left out; a missing folder gives an empty list quietly.
    static std::vector<JsonAsset> LoadAllJson(std::string_view folder);

    // A text asset at `path` + `extension` (".txt", ".csv"; the dot may be left out), or nullopt
    // when it is missing (quietly) or unusable (logged).
    static std::optional<std::string> LoadText(std::string_view path, std::string_view extension);
    // As LoadText, telling a missing asset from a damaged one; `out` is set only when Loaded.
    static ResourceStatus TryLoadText(std::string_view path, std::string_view extension, std::string& out);

    // The Resources/ folder itself.
    static std::filesystem::path Root();

    // Asks for the assets nothing refers to any more to be freed. Static data is read into the
    // objects that use it and render assets are freed when destroyed, so there is nothing to
    // do: the operation returned is already done.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets() { return AsyncOperation::Finished(); }

    // Checks a game-given relative path: refuses an empty one, an absolute one, one with a ".."
    // component or a NUL character. Returns an empty string when the path is acceptable, else
    // the reason.
    static std::string CheckPath(std::string_view path);
};

}  // namespace Engine
