#include "game/battle/GameSettingsManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

Engine::Routine GameSettingsManager::OnInitialize() {
    co_await LoadSettings();
}

Engine::Routine GameSettingsManager::LoadSettings() {
    m_currentSettings.reset();
    if (m_settingsToLoad) {
        m_currentSettings = *m_settingsToLoad;
        co_return;
    }
    const std::string path = GameSettingsData::DEFAULT_SETTINGS_PATH;
    nlohmann::json json;
    switch (Engine::Resources::TryLoadJson(path, json)) {
        case Engine::ResourceStatus::Loaded: {
            std::string error;
            if (auto data = GameSettingsData::FromJson(json, error))
                m_currentSettings = std::move(*data);
            else
                Engine::Log::Error("GameSettingsManager: the battle settings asset \"" + path + "\" cannot be used: " + error,
                                   GetGameObject());
            break;
        }
        case Engine::ResourceStatus::Missing:
            Engine::Log::Error("GameSettingsManager: the battle settings asset \"" + path + "\" is missing", GetGameObject());
            break;
        default:
            Engine::Log::Error("GameSettingsManager: the battle settings asset \"" + path + "\" cannot be read",
                               GetGameObject());
            break;
    }
}
