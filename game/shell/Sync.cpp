#include "game/shell/Sync.h"

#include "game/shell/SceneLoader.h"

void Sync::OnSceneLoaded() {
    SceneLoader* loader = SceneLoader::Instance();
    loader->SwitchTo(loader->metaScene, SceneLoader::Priority::Default);
}
