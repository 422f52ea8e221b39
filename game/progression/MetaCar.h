#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaObject.h"
#include "game/progression/AnalyticsNames.h"
#include "game/progression/CarTypes.h"
#include "game/progression/LaneSort.h"
#include "game/progression/MetaCarStats.h"
#include "game/progression/MetaCarStatsValueTraits.h"

class MetaAbility;
class MetaPartItem;
class MetaResource;

// The progression object of one car model: its static data, its saved progress (level,
// experience, stars, tokens, tier and the parts installed for it, team flags), the values
// derived from them, its stats for any level, star count and tier, and its might. The upgrade
// steps (unlock, level-up, promotion, tier-up) and the team selection live here too. One asset
// per car under "Cars"; its id is the asset name.
//
// Derived values (costs of the next steps, required items, might) are recomputed when what
// they depend on changes, never on read: every query below is free of side effects.
class MetaCar : public VL::MetaSystem::MetaObject {
public:
    // The state of one part slot of the current tier.
    enum class ItemState : int32_t { Empty = 0, NeedItem = 1, NeedLevel = 2, CanInstall = 3, Installed = 4 };

    static constexpr const char* starLevelProperty = "starLevel";
    static constexpr const char* carLevelProperty = "carLevel";
    static constexpr const char* tierProperty = "tier";
    static constexpr const char* experienceProperty = "experience";
    static constexpr const char* unlockedProperty = "unlocked";
    static constexpr const char* tokensProperty = "tokens";
    static constexpr const char* installedItemsProperty = "installedItems";
    static constexpr const char* inLastTeamProperty = "inLastTeam";
    static constexpr const char* selectedProperty = "selected";
    static constexpr const char* mightProperty = "might";

    static constexpr int32_t MaxStars = 6;
    static constexpr int32_t MaxSelectedCars = 5;
    static constexpr std::size_t SlotCount = 6;

    using Items = std::vector<Engine::Handle<MetaPartItem>>;
    using ItemArray = std::array<Engine::Handle<MetaPartItem>, SlotCount>;

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaCar>& c);

    // Static data (from the asset; never changed at run time).
    std::string displayName;
    std::string bio;
    bool collectible = false;
    bool availableAtStart = false;
    std::vector<std::string> tags;
    CarType carType = CarType::Attacker;
    CarLane carLane = CarLane::Front;
    int32_t priority = 0;
    // The battle template's name (asset field "template"); the scene that builds the car
    // templates binds `template_` to the built object, whose root holds the CarContainer.
    std::string templateName;
    Engine::Handle<Engine::GameObject> template_;
    // Picture resource paths.
    std::string icon;
    std::string token;
    std::string driverArt;
    std::string driverPortrait;
    int32_t range = 1;
    int32_t size = 1;
    // The star count of a new car and the row of its unlock cost; at least 1 (checked at load).
    int32_t firstStarLevel = 0;
    MetaCarStatsValue statsStart;
    MetaCarStatsValue statsBase;
    MetaCarStatsValue statsMul;

    // Built at awake and start, not saved.
    std::vector<Engine::Handle<MetaAbility>> abillities;
    int32_t _might = 0;
    int32_t tokensToUnlock = 0;
    int32_t xpToNextLevel = 0;
    int32_t tokensToNextStarLevel = 0;
    int32_t goldToNextStarLevel = 0;
    std::optional<ItemArray> requiredItems;
    // Filled by the stages when they are built (the stages whose chests can give this car).
    std::vector<Engine::Handle<VL::MetaSystem::MetaObject>> stagesToFind;

    // Saved.
    int32_t _starLevel = 0;
    int32_t _carLevel = 1;
    int32_t _experience = 0;
    bool _unlocked = false;
    int32_t _tokens = 0;
    Items _installedItems = Items(SlotCount);
    int32_t _tier = 1;
    bool _inLastTeam = false;
    bool _selected = false;

    // Saved progress, each write through the change step.
    int32_t starLevel() const { return _starLevel; }
    void SetStarLevel(int32_t value) { PropertySetter(_starLevel, value, starLevelProperty); }
    int32_t carLevel() const { return _carLevel; }
    void SetCarLevel(int32_t value) { PropertySetter(_carLevel, value, carLevelProperty); }
    int32_t experience() const { return _experience; }
    // Experience pays for level-ups at once (see LevelUp); at MaxLevel it stops at one full bar.
    void SetExperience(int32_t value) { PropertySetter(_experience, value, experienceProperty); }
    bool unlocked() const { return _unlocked; }
    void SetUnlocked(bool value) { PropertySetter(_unlocked, value, unlockedProperty); }
    int32_t tokens() const { return _tokens; }
    void SetTokens(int32_t value) { PropertySetter(_tokens, value, tokensProperty); }
    Items installedItems() const { return _installedItems; }
    // An array equal entry by entry to the installed one changes nothing and notifies nobody.
    void SetInstalledItems(Items value);
    int32_t tier() const { return _tier; }
    void SetTier(int32_t value) { PropertySetter(_tier, value, tierProperty); }
    bool inLastTeam() const { return _inLastTeam; }
    void SetInLastTeam(bool value) { PropertySetter(_inLastTeam, value, inLastTeamProperty); }
    bool selected() const { return _selected; }
    // Selecting is refused (nothing changes, nobody is told) while MaxSelectedCars cars are
    // selected; deselecting is always accepted.
    void SetSelected(bool value) { PropertySetter(_selected, value, selectedProperty); }
    int32_t might() const { return _might; }

    // Stats. An absent level, star count or tier means the car's current one. `items`, when
    // given, replaces the tier rule: only its present entries count.
    // A snapshot: Level the level used, Mod the balance tables' statGlobalMod, BaseStats the vector.
    MetaCarStats CalculateStats(std::optional<int32_t> carLevel, std::optional<int32_t> starLevel,
                                std::optional<int32_t> tier, bool withCurrentItems, const Items* items = nullptr) const;
    // statsStart + growth x (level - 1) + parts, where growth is statsBase x statsMul ^ (stars - 1)
    // and the parts are the full sets of every tier below the one asked for, plus the installed
    // ones when the car's own tier is asked for with withCurrentItems.
    MetaCarStatsValue CalculateStatsValue(std::optional<int32_t> carLevel, std::optional<int32_t> starLevel,
                                          std::optional<int32_t> tier, bool withCurrentItems,
                                          const Items* items = nullptr) const;
    // The gain per level at `starLevel`. A component whose power is not finite (a statsMul of 0
    // below one star) gains 0, so no stat is ever infinite or NaN.
    MetaCarStatsValue CalculateStatsGrowthFromLevel(int32_t starLevel) const;
    // floor(sum of mightWorth x stat over the MetaStats worth above 0, plus, withAbilities,
    // int(abilityLevelMightWorth x level) per ability).
    int32_t CalculateMight(std::optional<int32_t> carLevel, std::optional<int32_t> starLevel,
                           std::optional<int32_t> tier, bool withAbilities, bool withCurrentItems,
                           const Items* items = nullptr) const;

    // Queries.
    // A copy of abillities (the named property "abillities").
    std::vector<Engine::Handle<MetaAbility>> AbilityList() const;
    const std::optional<ItemArray>& RequiredItems() const { return requiredItems; }
    const std::vector<Engine::Handle<VL::MetaSystem::MetaObject>>& StagesToFind() const { return stagesToFind; }
    const std::string& RewardIcon() const { return token; }
    int32_t rarity() const;
    Engine::Color TierColor() const;
    Engine::Color NextTierColor() const;
    std::string CarTypeText() const;
    // The tags joined with ", "; empty without tags.
    std::string TagText() const;
    // CarTypeText, ", ", TagText.
    std::string FullTagText() const;
    // `item` (not none) is in one of the slots.
    bool HasInstalledItem(const MetaPartItem* item) const;
    std::string analyticsID() const { return VL::Analytics::AnalyticsManager::ResolveID(metaID()); }
    std::string analyticsType() const { return VL::Analytics::AnalyticsManager::ResolveType(metaID()); }

    // Unlocking.
    bool UnlockAllowed() const { return !_unlocked; }
    bool UnlockPossible() const { return !_unlocked && _tokens >= tokensToUnlock; }
    int32_t UnlockTokensRequired() const { return tokensToUnlock; }
    // Pays tokensToUnlock and unlocks; false (and nothing changes) when not possible.
    bool Unlock();

    // Levels.
    // The smaller of the local player's level and the balance tables' level cap (0 without either).
    static int32_t MaxLevel();
    bool LevelUpAllowed() const { return _carLevel < MaxLevel(); }
    bool LevelUpPossible() const { return _carLevel < MaxLevel() && _experience >= xpToNextLevel; }
    bool LevelFull() const { return _carLevel >= MaxLevel() && _experience >= xpToNextLevel; }
    int32_t LevelExpRequired() const { return xpToNextLevel; }
    float experienceProgress() const;
    // One level for xpToNextLevel experience. Its experience write may level the car up again
    // before it returns, so every level-up event of one write names the level finally reached.
    bool LevelUp();

    // Stars.
    bool PromoteAllowed() const { return _starLevel < MaxStars; }
    bool PromotePossibleWithoutCost() const { return _starLevel <= MaxStars - 1 && _tokens >= tokensToNextStarLevel; }
    bool PromotePossible() const;
    int32_t PromoteTokensRequired() const { return tokensToNextStarLevel; }
    int32_t PromoteCost() const { return goldToNextStarLevel; }
    static MetaResource* PromoteCostResource();
    std::string PromoteCostText() const;
    // Pays the tokens and the gold of the next star and adds it; false (and nothing changes)
    // when not possible. There is no way around the conditions.
    bool Promote();

    // Tokens. The tokens needed next (for the next star; to unlock while locked), also the
    // property "TokensRequired" that texts name.
    int32_t TokensRequired() const { return _unlocked ? tokensToNextStarLevel : tokensToUnlock; }
    float tokensProgress() const;

    // Tiers and parts.
    // The tier of the car's last item-tier row, or 1 without rows.
    int32_t MaxTier() const;
    bool TierUpAllowed() const { return _tier < MaxTier(); }
    // Below MaxTier with all six slots filled.
    bool TierUpPossible() const;
    std::array<ItemState, SlotCount> tierItemsState() const;
    // Empties the six slots and moves to the next tier; the installed parts are not returned.
    bool TierUp();
    // Installs the required part of `slot` when that slot can install (CanInstall): a new
    // installed array with the part in the slot, and one unit fewer of the part.
    bool InstallItem(std::size_t slot);

    // Selection: every selected car, without repeats, ordered by asset name.
    static const std::vector<Engine::Handle<MetaCar>>& SelectedCars() { return s_SelectedCars; }
    static int32_t SelectedCarsCount();
    // Builds the list from the saved flags. A damaged or edited save may select more than
    // MaxSelectedCars: the first ones by asset name are kept, the others unselected, and a
    // warning names them.
    static void RebuildSelection(const std::vector<MetaCar*>& cars);

    // The problems of the cars' static data, one text each (a first star level below 1, a
    // negative stat in statsStart, statsBase or statsMul).
    static std::vector<std::string> CheckData(const std::vector<MetaCar*>& cars);

protected:
    bool OnPropertyWillChange(const std::string& propertyName, const VL::MetaSystem::MetaValue& before,
                              const VL::MetaSystem::MetaValue& after) override;
    void OnPropertyChanged(const std::string& propertyName, const VL::MetaSystem::MetaValue& before,
                           const VL::MetaSystem::MetaValue& after) override;
    void OnDependencyChanged(VL::MetaSystem::MetaObject& metaObject, const std::string& propertyName,
                             const VL::MetaSystem::MetaValue& before, const VL::MetaSystem::MetaValue& after) override;
    void MetaAwake();
    void MetaStart();
    static void MetaStaticAwake();
    static void MetaStaticStart();

private:
    void DeriveLevelValues();
    void DeriveStarValues();
    void DeriveTierValues();
    // A saved part slot holds the part the tier's row names for it, or nothing: any other part
    // read there leaves the slot empty, with a warning. Without the tables the slots stay.
    void ReadSavedItems();
    void UpdateMight();
    void InsertSelected();
    void RemoveSelected();

    static inline std::vector<Engine::Handle<MetaCar>> s_SelectedCars;
};

// One slot of the line-up screen and the car saved in it (none: an empty slot).
class MetaCarSlot : public VL::MetaSystem::MetaObject {
public:
    static constexpr const char* selectedCarProperty = "selectedCar";

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaCarSlot>& c);

    Engine::Handle<MetaCar> selectedCar() const { return _selectedCar; }
    void SetSelectedCar(Engine::Handle<MetaCar> value) { PropertySetter(_selectedCar, value, selectedCarProperty); }

    std::string displayName;
    SpawnPosition position = SpawnPosition::FRONT_LEFT;

    // Saved.
    Engine::Handle<MetaCar> _selectedCar;
};
