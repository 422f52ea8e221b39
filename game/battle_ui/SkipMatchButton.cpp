/*
 * Handles a skip either by leaving the tutorial for the meta scene or by ending the match through
 * its director. The allyWin argument counts only on the second path.
 */
#include "game/battle_ui/SkipMatchButton.h"

#include <any>

#include "engine/core/Time.h"
#include "framework/meta_system/Meta.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle/ArenaContext.h"
#include "game/battle/MatchManager.h"
#include "game/progression/MetaFight.h"
#include "game/shell/SceneLoader.h"

void SkipMatchButton::SkipMatch(bool allyWin) {
    // Includes the loader's own check, which is why the tutorial branch uses the loader without
    // asking again.
    const bool inTutorial = VL::MetaSystem::Meta::Initialized() && SceneLoader::Initialized() &&
                            SceneLoader::Instance()->inTutorial();
    if (inTutorial) {
        Engine::Time::SetTimeScale(1.0f);
        if (VL::WindowSystem::WindowManager::Initialized()) VL::WindowSystem::WindowManager::Instance()->CloseAllWindows(false);
        if (MetaFight::Initialized()) MetaFight::Instance()->SetGameplayTutorialCompleted(true);
        VL::MetaSystem::Meta::RequestSaveIfHasInstance();
        SceneLoader* loader = SceneLoader::Instance();
        std::any context;
        // The pointer form of any_cast gives null for another type instead of throwing; the
        // context then stays empty.
        if (const auto* result = std::any_cast<ArenaResultContext>(&loader->context())) context = *result;
        loader->SwitchToMeta(SceneLoader::Priority::Tutorial, std::move(context));
        return;
    }
    if (!MatchManager::Initialized()) return;
    MatchManager* director = MatchManager::Instance();
    // Set first, so the flag already holds when SkipMatch runs.
    director->SetSkipWaitsFlag(true);
    director->SkipMatch(allyWin);
}
