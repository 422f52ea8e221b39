#include "game/shell/ReloadSceneButton.h"

#include "engine/core/Scene.h"
#include "game/shell/SceneLoader.h"
#include "game/shell/ShellServices.h"

void ReloadSceneButton::ReloadScene() {
    if (ShellServices::MetaInitialized()) {
        SceneLoader::Instance()->SwitchToMeta(SceneLoader::Priority::Default, ShellServices::NewArenaResultContext());
    } else if (Engine::Scene* active = Engine::SceneManager::GetActiveScene()) {
        Engine::SceneManager::LoadSceneAsync(active->Name(), Engine::LoadSceneMode::Single);
    }
    ShellServices::HideAllMovementLines();
}
