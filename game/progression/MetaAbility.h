#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaObject.h"
#include "game/progression/AnalyticsNames.h"
#include "game/progression/CarTypes.h"

class MetaCar;
class MetaResource;

// An ability's four parameters at level 1 and what each gains per level above 1. What each
// parameter means is fixed by the combat kit that reads it; parameter 1 is the damage factor
// of the basic attack and of most specials.
struct MetaAbilityParams {
    float param1 = 0.0f;
    float param1LevelUpAdd = 0.0f;
    float param2 = 0.0f;
    float param2LevelUpAdd = 0.0f;
    float param3 = 0.0f;
    float param3LevelUpAdd = 0.0f;
    float param4 = 0.0f;
    float param4LevelUpAdd = 0.0f;
};

// GetParam's refusal of a parameter number outside 0..4.
class InvalidParamNumberError : public std::invalid_argument {
public:
    InvalidParamNumberError() : std::invalid_argument("Invalid param number") {}
};

// One ability of one car model: the basic attack, a passive, the special or an ultimate. Its
// saved level (the player raises it with gold up to the car's level), the four parameters that
// grow linearly with the level, its damage type, whether its hits can be avoided, the car tier
// from which it is available, its battle component template and the energy a hit gives. Its
// description's "$(ParamN...)" placeholders show the parameters at the current level. One asset
// per ability under "Abilities"; its id is the asset name.
//
// The parameters are a base, so that their eight fields are described flat, as the asset and
// its sheet hold them; `parameters()` is the record.
class MetaAbility : public VL::MetaSystem::MetaObject, public MetaAbilityParams {
public:
    static constexpr const char* levelProperty = "level";

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaAbility>& c);

    // Static data.
    Engine::Handle<MetaCar> owner;
    MetaAbilityType abilityType = MetaAbilityType::Basic;
    MetaAbilityDamageType abilityDamageType = MetaAbilityDamageType::Physical;
    bool unavoidable = false;
    std::string displayName;
    std::string displayIcon;
    std::string description;
    int32_t unlocksAtTier = 0;
    // The battle component template's name (asset field "template"); the scene that builds the
    // templates binds `template_` to the built object holding the ability component.
    std::string templateName;
    Engine::Handle<Engine::GameObject> template_;
    float energyOnHit = 0.0f;

    // Saved: 0 before awake, 1 in a new game.
    int32_t _level = 0;

    const MetaAbilityParams& parameters() const { return *this; }

    // Base + (level - 1) x increment of parameter `paramNumber` (0 is taken as 1), a level
    // below 1 taken as 1. InvalidParamNumberError for a number outside 0..4.
    float GetParam(int32_t paramNumber, int32_t abilityLevel) const { return ParamAt(*this, paramNumber, abilityLevel); }
    // GetParam's formula over any set of parameters.
    static float ParamAt(const MetaAbilityParams& params, int32_t paramNumber, int32_t abilityLevel);
    // The four values at `abilityLevel` by the same formula, without raising a level below 1.
    std::array<float, 4> GetCalculatedParameters(int32_t abilityLevel) const;
    // The four per-level increments.
    std::array<float, 4> GetParamaterIncrease() const;
    float EnergyOnHit() const { return energyOnHit; }

    int32_t level() const { return _level; }
    void SetLevel(int32_t value) { PropertySetter(_level, value, levelProperty); }

    // The owner is unlocked and its tier is at least unlocksAtTier.
    bool unlocked() const;
    // unlocked and below the owner's level.
    bool UpgradeAllowed() const;
    // The balance tables' gold for the next level; the largest int before they are initialised
    // or without a cost row.
    int32_t UpgradeCost() const;
    bool UpgradePossible() const;
    static MetaResource* UpgradeCostResource();
    std::string UpgradeCostText() const;
    // Pays UpgradeCost and raises the level; false (and nothing changes) when not possible.
    bool Upgrade();

    std::string TypeText() const;
    // The description with every "$(key)" resolved by the locale system, this ability's keys
    // first; the description as it stands while the locale system is not initialised.
    std::string DescText() const;
    // "Param1".."Param4", each also with ":Percent", "Inc" and "Inc:Percent", in any letter case;
    // other keys as every meta object answers them.
    std::optional<std::string> ResolveKey(std::string_view key) const override;

    std::string analyticsID() const { return VL::Analytics::AnalyticsManager::ResolveID(metaID()); }
    std::string analyticsType() const { return VL::Analytics::AnalyticsManager::ResolveType(metaID()); }

protected:
    void OnPropertyChanged(const std::string& propertyName, const VL::MetaSystem::MetaValue& before,
                           const VL::MetaSystem::MetaValue& after) override;
    void MetaAwake() { _level = 1; }

private:
    std::optional<std::string> ResolvePlaceholder(const std::string& key) const;
    void BuildResolveKeyCache() const;

    // The placeholder texts of the current level, by lower-case key; emptied when the level changes.
    mutable std::unordered_map<std::string, std::string> m_ResolveKeyCache;
};
