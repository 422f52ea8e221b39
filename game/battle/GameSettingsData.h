#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

class DelayedDestroy;

// A template the settings name: the asset gives its name, the arena scene (or a test) puts the
// object in place. Absent until then.
template <class T>
struct SettingsTemplate {
    std::string name;
    Engine::Handle<T> object;
    T* Get() const { return object.Get(); }
    explicit operator bool() const { return static_cast<bool>(object); }
};

// The battle's switches and tuning, one data asset. The values below are those of a new asset;
// the shipped asset tunes them. Sounds and clips are resource paths (empty: none).
class GameSettingsData {
public:
    static constexpr const char* DEFAULT_SETTINGS_PATH = "Game/RB_Game_Settings";
    // The "type" the asset's JSON declares.
    static constexpr const char* AssetType = "GameSettingsData";

    bool damageEnabled = true;
    bool attackingEnabled = true;
    bool allyAutoMovement = true;
    bool deadCarsCanDealDamage = false;
    float globalMovementVelocity = 10.0f;
    float startEnergy = 0.0f;
    float energyOnKill = 35.0f;
    bool infiniteEnergy = false;
    bool ignoreSkillPreparationForEnemies = true;
    bool allyAutoAbilityUsage = false;
    bool enemyAutoAbilityUsage = false;
    bool hideCarHUD = false;
    bool showHealthBars = true;
    bool showDamageTextNotifications = true;
    int32_t carLayerMask = 0;
    bool showTireSmokeFX = true;
    bool showTurretFireFX = true;
    std::string carExplosionSFX;
    std::string nextWaveSFX;
    std::string skillReadySFX;
    SettingsTemplate<Engine::GameObject> healthBarTemplate;
    SettingsTemplate<DelayedDestroy> deathExplosionFXTemplate;
    SettingsTemplate<Engine::GameObject> dialogueMarkerTemplate;
    std::string deathSound;
    Engine::Vector3 barWorldUnitOffset{0.0f, 0.0f, 0.0f};
    Engine::Vector3 barScreenUnitOffset{0.0f, 0.0f, 0.0f};
    int32_t spawnOffset = 3;
    int32_t moveLaneOffset = 7;
    Engine::Color healthBarAllyColor{0.0f, 1.0f, 0.0f, 1.0f};
    Engine::Color healthBarEnemyColor{1.0f, 0.0f, 0.0f, 1.0f};
    Engine::Color teamIndicatorAllyColor{0.0f, 0.0f, 1.0f, 1.0f};
    Engine::Color teamIndicatorEnemyColor{1.0f, 0.0f, 0.0f, 1.0f};
    Engine::Color damageColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color healColor{0.0f, 1.0f, 0.0f, 1.0f};

    // The settings an asset's JSON describes: {"type": "GameSettingsData", "fields": {...}},
    // every field optional (a missing one keeps the default), colours as [r, g, b, a], vectors as
    // [x, y, z], the layer mask as a list of layer names, templates by name. Nullopt, with the
    // reason in `error`, when the JSON is of another type or a field has the wrong type.
    static std::optional<GameSettingsData> FromJson(const nlohmann::json& json, std::string& error);
    // The settings of the shipped asset (DEFAULT_SETTINGS_PATH). Nullopt when it is missing, cannot
    // be read or cannot be used, with what is wrong in `problem` ("is missing", "cannot be read",
    // "cannot be used: <reason>") and `missing` set for the first.
    static std::optional<GameSettingsData> LoadShipped(std::string& problem, bool* missing = nullptr);
};
