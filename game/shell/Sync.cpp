/*
 * Chooses where the game goes after the sync scene, emptying FirstScene before the request so that
 * later passes choose meta.
 */
#include "game/shell/Sync.h"

#include "game/shell/SceneLoader.h"

void Sync::OnSceneLoaded() {
    SceneLoader* loader = SceneLoader::Instance();
    if (!FirstScene.empty()) {
        const std::string scene = std::move(FirstScene);
        FirstScene.clear();
        loader->SwitchTo(scene, SceneLoader::Priority::Forced);
        return;
    }
    loader->SwitchTo(loader->metaScene, SceneLoader::Priority::Default);
}
