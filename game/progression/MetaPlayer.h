#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaObject.h"

class MetaAvatar;
class MetaCar;

// The local player's profile: the level derived from the experience resource through the
// player-level table, the progress inside the level, the name, the avatar, and how far the
// level-up rewards (keys, key limit, unlock texts) have been granted. One asset at most.
class MetaPlayer : public VL::MetaSystem::MetaObject {
public:
    static constexpr const char* levelProperty = "level";
    static constexpr const char* levelExpProperty = "levelExp";
    static constexpr const char* levelExpLimitProperty = "levelExpLimit";
    static constexpr const char* playerNameProperty = "playerName";
    static constexpr const char* createdProperty = "created";
    static constexpr const char* avatarProperty = "avatar";
    // The length an id shown to the player is cut to.
    static constexpr std::size_t IdLength = 24;
    // The longest name kept, in characters (not bytes).
    static constexpr int32_t MaxNameLength = 20;

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaPlayer>& c);

    // The player, bound by the static awake message; null without a player asset.
    static MetaPlayer* local() { return s_local.Get(); }
    // Binds `local`: MetaError "Found {0} MetaPlayers!" for more than one.
    static void BindLocal(const std::vector<MetaPlayer*>& players);

    int32_t level() const { return _level; }
    int32_t levelExp() const { return _levelExp; }
    int32_t levelExpLimit() const { return _levelExpLimit; }
    const std::string& playerName() const { return _playerName; }
    void SetPlayerName(std::string value) { PropertySetter(_playerName, value, playerNameProperty); }
    bool created() const { return _created; }
    void SetCreated(bool value) { PropertySetter(_created, value, createdProperty); }
    Engine::Handle<MetaAvatar> avatar() const { return _avatar; }
    void SetAvatar(Engine::Handle<MetaAvatar> value) { PropertySetter(_avatar, value, avatarProperty); }
    int32_t rewardedLevel() const { return _rewardedLevel; }

    // A player's name as it may be kept and shown: control characters (and bytes that are not
    // UTF-8) removed, blanks trimmed at both ends, cut to MaxNameLength characters and trimmed
    // again; "" when nothing is left. The rename window keeps names by it, and a saved name
    // against it is read as what it gives, with a warning naming the field.
    static std::string CleanName(std::string_view name);

    // The install id (never a hardware identifier), cut to its first IdLength characters.
    static std::string id();
    static std::string server() { return "Europe#11"; }
    bool RewardsPending() const { return _rewardedLevel < _level; }
    // playerLvlCap of the balance tables.
    static int32_t MaxLevel();

    // The level reached with `exp`, with the progress toward the next level as its fraction:
    // row level + (exp - row total) / (next total - row total), the same span AdjustLevelToExp
    // gives levelExpLimit; the top row's level without a fraction; 0 below the first row.
    static float CalculateLevelFromExp(int32_t exp);
    // Sets level (never lower), levelExp and levelExpLimit from the experience resource.
    void AdjustLevelToExp();
    // Grants the rewards of every level above the rewarded one up to `level`; opens the
    // level-up window when `animate`.
    void ApplyRewards(bool animate);

    // Asset data.
    std::string initialName;

    // Saved.
    int32_t _level = 1;
    std::string _playerName;
    bool _created = false;
    Engine::Handle<MetaAvatar> _avatar;
    int32_t _rewardedLevel = 1;

    // Recomputed at every start.
    int32_t _levelExp = 0;
    int32_t _levelExpLimit = 0;

protected:
    void OnDependencyChanged(VL::MetaSystem::MetaObject& metaObject, const std::string& propertyName,
                             const VL::MetaSystem::MetaValue& before, const VL::MetaSystem::MetaValue& after) override;
    void MetaAwake();
    void MetaStart();
    static void MetaStaticAwake();

private:
    static inline Engine::Handle<MetaPlayer> s_local;
};

// A selectable profile picture: basic ones from the start, the others once `unlockCar`
// reaches `unlockTier`.
class MetaAvatar : public VL::MetaSystem::MetaObject {
public:
    static constexpr const char* unlockedProperty = "unlocked";

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaAvatar>& c);

    bool basic() const;
    bool unlocked() const { return _unlocked; }
    void SetUnlocked(bool value) { PropertySetter(_unlocked, value, unlockedProperty); }
    // unlocked = the car's tier >= unlockTier, or true without a car.
    void CheckConditions();

    // Asset data. `sprite` names the picture: a car's portrait ("CarPortrait_<Model>") or a
    // described sprite.
    std::string sprite;
    Engine::Handle<MetaCar> unlockCar;
    int32_t unlockTier = 0;
    int32_t order = 0;

    // Saved.
    bool _unlocked = false;

protected:
    void OnDependencyChanged(VL::MetaSystem::MetaObject& metaObject, const std::string& propertyName,
                             const VL::MetaSystem::MetaValue& before, const VL::MetaSystem::MetaValue& after) override;
    void MetaStart();
};
