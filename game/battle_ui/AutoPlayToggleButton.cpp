/*
 * Shows and flips the match manager's auto-play flag. Start launches a routine that waits for both
 * managers before it draws; ToggleAutoPlay changes the flag and then redraws from it, so the
 * button keeps no copy of the flag that could drift.
 */
#include "game/battle_ui/AutoPlayToggleButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/utils/Helpers.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle/MatchManager.h"
#include "game/shell/SceneLoader.h"

namespace {

bool AutoAbilitiesAllowed() {
    if (!GameSettingsManager::Initialized()) return false;
    const GameSettingsData* settings = GameSettingsManager::Instance()->Data();
    return settings && settings->allyAutoAbilityUsage;
}

bool AutoPlayOn() { return MatchManager::Initialized() && MatchManager::Instance()->AutoPlay(); }

}  // namespace

void AutoPlayToggleButton::Start() { StartRoutine(WaitAndShow()); }

Engine::Routine AutoPlayToggleButton::WaitAndShow() {
    // The settings have to exist first: AutoAbilitiesAllowed answers false until then, which would
    // hide a button that is in fact allowed.
    Engine::WaitUntil settings([] { return GameSettingsManager::Initialized(); });
    co_await settings;
    Engine::WaitUntil director([] { return MatchManager::Initialized(); });
    co_await director;
    if (!m_image) m_image = GetComponent<Engine::Image>();
    SetSprite();
    if (m_deactivateIfAutoPlayDisabledInSettings && !AutoAbilitiesAllowed())
        GetGameObject()->SetActive(false);
    else if (m_disableInTutorial && SceneLoader::Initialized() && SceneLoader::Instance()->inTutorial())
        GetGameObject()->SetActive(false);
}

void AutoPlayToggleButton::ToggleAutoPlay() {
    // Settings that are not initialized or have no data count as forbidding, so the warning
    // appears then too.
    if (!AutoAbilitiesAllowed()) {
        Engine::Log::Warning(DisabledInSettingsWarning);
        return;
    }
    if (!MatchManager::Initialized()) return;
    MatchManager* director = MatchManager::Instance();
    director->SetAutoPlay(!director->AutoPlay());
    SetSprite();
}

void AutoPlayToggleButton::SetSprite() {
    Utils::Helpers::SetImage(m_image, AutoPlayOn() ? m_activeSprite : m_inactiveSprite);
}
