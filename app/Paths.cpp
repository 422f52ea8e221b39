#include "app/Options.h"
#include "engine/io/DataFolder.h"

namespace App {

void ApplyPaths(const Options& options) {
    if (!options.dataDir.empty()) Engine::DataFolder::SetPersistentDataPath(options.dataDir);
#ifdef AL_ASSETS_DIR
    Engine::DataFolder::SetAssetsPath(options.assetsDir.empty() ? std::string(AL_ASSETS_DIR) : options.assetsDir);
#else
    if (!options.assetsDir.empty()) Engine::DataFolder::SetAssetsPath(options.assetsDir);
#endif
}

}  // namespace App
