#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaComponent.h"
#include "game/progression/AssetFields.h"
#include "game/progression/CarTypes.h"
#include "game/progression/LaneSort.h"
#include "game/progression/MetaStat.h"

class MetaItem;

// The display constants of the meta game (colours, the rarity table, stat display names), the
// rule that turns a car's tier into a rarity, and the lane-position rules: the mirror map of
// the lane grid's two sides and the two sorts. A meta component without saved fields; its
// configured values come from the optional asset `AssetPath` (defaults without it).
class MetaConsts : public VL::MetaSystem::MetaComponent<MetaConsts> {
public:
    static constexpr const char* AssetPath = "Balance/MetaConsts";

    struct RarityColorAndName {
        std::string displayName;
        Engine::Color color;
    };

    static const std::map<int32_t, int32_t> POSITION_LEFT_TO_RIGHT;
    static const std::map<int32_t, int32_t> POSITION_RIGHT_TO_LEFT;
    static constexpr int32_t StarsCount = 6;
    static constexpr int32_t RarityCount = 5;
    // Row bounds of the line-up in the left numbering: back below 2, middle below 4, front below 6.
    static constexpr int32_t SortBackEnd = 2;
    static constexpr int32_t SortMiddleEnd = 4;
    static constexpr int32_t SortFrontEnd = 6;

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaConsts>& c);

    Engine::Color m_starIconEmptyColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color m_starIconFullColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    Engine::Color m_itemNeedLevelColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    Engine::Color m_itemCanInstallColor{0.0f, 1.0f, 0.0f, 1.0f};
    Engine::Color m_itemGrayOutColor{0.18359375f, 0.18359375f, 0.18359375f, 1.0f};
    std::vector<StatDisplayString> m_statDisplayStrings;
    std::array<Engine::Color, 6> m_tierColors{};
    std::array<std::optional<RarityColorAndName>, 5> m_rarityColorsAndNames{};
    Engine::Color m_TextIncreaseColor{0.0f, 1.0f, 0.0f, 1.0f};
    Engine::Color m_TextRequiredColor{1.0f, 0.0f, 0.0f, 1.0f};
    std::unordered_map<std::string, std::string> statDisplayStringsDic;

    std::string TextRequiredColorTag() const;
    std::string TextIncreaseColorTag() const;
    // TextRequiredColorTag of the initialised component, else of the default red.
    static std::string RequiredColorTag();
    // TextIncreaseColorTag of the initialised component, else of the default green.
    static std::string IncreaseColorTag();
    // The display text stored for `stat` lower-cased and trimmed; empty for a blank stat or
    // one without an entry.
    std::optional<std::string> GetStatDisplayString(std::string_view stat) const;
    // "Part" for a part item, "XP" for an experience item, "Unknown" otherwise.
    static std::string ItemTypeText(const MetaItem& item);
    // "Basic", "Passive", "Special", "Ultimate"; "UNDEFINED" for any other value.
    static std::string AbilityTypeText(MetaAbilityType type);
    // "Attacker", "Support", "Defender"; "UNDEFINED" for any other value.
    static std::string CarTypeText(CarType type);
    // 0 below tier 2; 1 for 2-3; 2 for 4-6; 3 for 7-10; 4 from 11.
    static int32_t CarRarityFromTier(int32_t tier);
    // m_tierColors at `rarity`, white outside the table.
    Engine::Color CarRarityColor(int32_t rarity) const;
    Engine::Color CarTierColor(int32_t tier) const { return CarRarityColor(CarRarityFromTier(tier)); }
    // The rarity table's entry of the initialised component, or null (no component, no entry,
    // or a value outside Normal..Legendary).
    static const RarityColorAndName* RarityEntry(int32_t rarity);

    // The mirror of a left position 0..5 on the other side; std::out_of_range
    // "Position must be between 0 and 5." otherwise.
    static int32_t GetRightPosition(int32_t leftPosition);
    // The mirror of a right position 6..11; std::out_of_range "Position must be between 6 and 11.".
    static int32_t GetLeftPosition(int32_t rightPosition);
    // |5 - position| in the left numbering (5 is 0, 0 is 5); the largest int for a negative one.
    static int32_t DistanceFromCenter(int32_t lanePosition);

    // The battle's lane assignment of one side (LaneSort::Battle): reorders `cars` into the
    // placing order and returns the left-numbered positions, entry n for the car now at n.
    template <class Car>
        requires std::is_convertible_v<Car*, const ILaneSortable*>
    static std::vector<int32_t> SortCars(std::vector<Car*>& cars, bool leftSide) {
        std::vector<LaneSort::BattleEntry> entries;
        entries.reserve(cars.size());
        for (const Car* car : cars)
            entries.push_back({car->GetCarLane(), car->GetCarLanePriority(), car->GetLanePosition()});
        LaneSort::BattleResult sorted = LaneSort::Battle(entries, leftSide);
        std::vector<Car*> reordered;
        reordered.reserve(cars.size());
        for (std::size_t index : sorted.order) reordered.push_back(cars[index]);
        cars = std::move(reordered);
        return sorted.positions;
    }
    // The meta line-up of a selected team, over cars with the fields `carLane` and `priority`:
    // entry i is the position of input car i; the input keeps its order.
    template <class MetaCarT>
    static std::vector<int32_t> SortCars(const std::vector<MetaCarT*>& cars) {
        std::vector<LaneSort::LineUpEntry> entries;
        entries.reserve(cars.size());
        for (const MetaCarT* car : cars) entries.push_back({car->carLane, car->priority});
        return LaneSort::LineUp(entries);
    }

    // Reads the configured values from `json`; the problems go to `fields`.
    bool LoadConstants(const nlohmann::json& json, AssetFields& fields);
    // Builds statDisplayStringsDic from m_statDisplayStrings; the first entry of a key wins.
    void BuildStatDisplayStrings();

protected:
    Engine::Routine OnInitialize() override;
};
