#pragma once
#include <memory>
#include <optional>

#include "framework/utils/Singleton.h"
#include "game/battle/GameSettingsData.h"

// The arena scene's battle settings: a private working copy of the settings asset, so that
// developer toggles and tutorial steps change the running battle only; the next arena starts
// again from the asset. It also hosts the return timers of DelayedDestroy.
class GameSettingsManager : public VL::Utils::SceneSingleton<GameSettingsManager> {
public:
    GameSettingsManager() = default;
    GameSettingsManager(const GameSettingsManager& other)
        : VL::Utils::SceneSingleton<GameSettingsManager>(other), m_settingsToLoad(other.m_settingsToLoad) {}

    // The working copy. Readers reach it after the manager is initialised; the battle cannot
    // run without it, and a failed load was reported as an error naming the asset.
    GameSettingsData* Data() { return m_currentSettings ? &*m_currentSettings : nullptr; }
    bool HasLoadedSettings() const { return m_currentSettings.has_value(); }

    // A settings asset to use instead of the resource; set before the manager wakes.
    void SetSettingsToLoad(std::shared_ptr<const GameSettingsData> settings) { m_settingsToLoad = std::move(settings); }
    const std::shared_ptr<const GameSettingsData>& SettingsToLoad() const { return m_settingsToLoad; }

    Engine::Routine LoadSettings();

protected:
    Engine::Routine OnInitialize() override;

private:
    std::shared_ptr<const GameSettingsData> m_settingsToLoad;
    std::optional<GameSettingsData> m_currentSettings;
};
