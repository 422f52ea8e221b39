#include "app/Options.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "engine/platform/InstallId.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/meta_system/Meta.h"
#include "framework/purchase_system/LocalStore.h"

namespace App {

void ApplyPaths(const Options& options) {
    if (!options.dataDir.empty()) Engine::DataFolder::SetPersistentDataPath(options.dataDir);
    Engine::DataFolder::SetAssetsPath(options.assetsDir.empty() ? Engine::DataFolder::BuiltInAssetsPath()
                                                                : std::filesystem::path(options.assetsDir));
}

bool PrepareDataFolder(std::string& error) {
    std::filesystem::path folder;
    std::string reason;
    if (!Engine::DataFolder::PreparePersistentDataPath(folder, reason)) {
        error = "cannot keep the game's data in the folder \"" + folder.string() + "\": " + reason;
        return false;
    }
    // Before anything writes: what a killed run left half written beside any file the game
    // writes atomically into the folder is of no use to anyone.
    for (const char* name : {Engine::PreferenceStore::FileName, Engine::kInstallIdFileName,
                             VL::PurchaseSystem::LocalStore::PendingFileName,
                             VL::Analytics::AnalyticsManager::OneTimeEventsFile})
        Engine::RemoveStaleTemporaries(folder / name);
    Engine::RemoveStaleTemporaries(VL::MetaSystem::Meta::SaveFilePath());
    return true;
}

}  // namespace App
