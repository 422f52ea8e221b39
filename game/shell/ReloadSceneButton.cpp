/*
 * Leaves the battle by one of two routes, then hides the movement lines as a separate last step,
 * which also runs when no scene is active to reload.
 */
#include "game/shell/ReloadSceneButton.h"

#include "engine/core/Scene.h"
#include "framework/meta_system/Meta.h"
#include "game/battle/ArenaContext.h"
#include "game/shell/SceneLoader.h"
#include "game/shell/ShellServices.h"

void ReloadSceneButton::ReloadScene() {
    if (VL::MetaSystem::Meta::Initialized()) {
        SceneLoader::Instance()->SwitchToMeta(SceneLoader::Priority::Default, ArenaResultContext());
    } else if (Engine::Scene* active = Engine::SceneManager::GetActiveScene()) {
        Engine::SceneManager::LoadSceneAsync(active->Name(), Engine::LoadSceneMode::Single);
    }
    ShellServices::HideAllMovementLines();
}
