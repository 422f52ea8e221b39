/*
 * Requests the meta scene, checking first because a loader created on demand would have no scene
 * names.
 */
#include "game/shell/SwitchToMeta.h"

#include "game/shell/SceneLoader.h"

void SwitchToMeta::ShowMetaScene() {
    if (!SceneLoader::Initialized()) return;
    SceneLoader::Instance()->SwitchToMeta(SceneLoader::Priority::Default);
}
