/*
 * Fills the manager's working copy of the battle settings, from the asset set beforehand if there
 * is one, otherwise from the shipped asset.
 */
#include "game/battle/GameSettingsManager.h"

#include "engine/core/Log.h"

Engine::Routine GameSettingsManager::OnInitialize() {
    co_await LoadSettings();
}

Engine::Routine GameSettingsManager::LoadSettings() {
    m_currentSettings.reset();
    if (m_settingsToLoad) {
        // Copies the value, so changes to the working copy leave the shared asset untouched.
        m_currentSettings = *m_settingsToLoad;
        co_return;
    }
    std::string problem;
    m_currentSettings = GameSettingsData::LoadShipped(problem);
    if (!m_currentSettings)
        Engine::Log::Error(std::string("GameSettingsManager: the battle settings asset \"") +
                               GameSettingsData::DEFAULT_SETTINGS_PATH + "\" " + problem,
                           GetGameObject());
}
