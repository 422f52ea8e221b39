#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/math/Vector3.h"
#include "game/progression/CarStat.h"
#include "game/progression/LaneSort.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaCarStatsValue.h"
#include "game/tutorial/TutorialStep.h"

class Car;

// Overwrites one property of one car of the tutorial battle, found by name pattern, when the
// step activates: its stats snapshot (whole, one stat, or recomputed from its meta car), its
// energy gains, its special's or basic attack's parameters or level, its hit points, lane, lane
// priority, size or anchor offset. The car's health bar is redrawn after most modes. Battle state
// only; the step finishes in its first late step.
class TutorialStepOverwriteProperty : public TutorialStep {
public:
    enum class TutorialStepOverwritePropertyMode : int32_t {
        META_STATS = 0,
        META_STATS_RESTORE_FROM_META = 1,
        META_STAT_SINGLE = 2,
        META_STAT_SINGLE_RESTORE_FROM_META = 3,
        ENERGY_GAIN_HIT = 4,
        ENERGY_GAIN_GLOBAL = 5,
        ABILITY_PARAMETERS = 6,
        ABILITY_LEVEL = 7,
        CURRENT_HP = 8,
        LANE = 9,
        LANE_PRIORITY = 10,
        CONTAINER_SCALE = 11,
        MOVEMENT_ANCHOR_OFFSET = 12,
        ABILITY_ATTACK_PARAMETERS = 13,
        ABILITY_ATTACK_LEVEL = 14,
    };

    static constexpr const char* NoTargetError = "No target car name";
    static constexpr const char* TargetNotFoundError = "Could not find target car ";
    static constexpr const char* NoStatsError = "Can't overwrite meta stats - car does not have any stats from meta";
    static constexpr const char* NoHitMetadataError = "Car has has no metadata";
    static constexpr const char* NoSkillsError = "Car has no skills";
    static constexpr const char* NoSkillMetadataError = "Skill has no metadata";
    static constexpr const char* NoWeaponsError = "Car has no weapons.";
    static constexpr const char* NoBasicAttackError = "Car has no basic attack metadata";

    TutorialStepOverwritePropertyMode m_mode = TutorialStepOverwritePropertyMode::META_STATS;
    std::string m_target;
    MetaCarStatsValue m_stats;
    CarStat m_stat = CarStat::Armor;
    // Copied into the car's own ability copy; none gives the copy back the record's parameters.
    std::optional<MetaAbilityParams> m_parameters;
    float m_value = 0.0f;
    int32_t m_intValue = 0;
    Engine::Vector3 m_vectorValue{1.0f, 1.0f, 1.0f};
    int32_t m_carLevel = 1;
    int32_t m_starLevel = 1;
    int32_t m_tierLevel = 1;
    CarLane m_carLane = CarLane::Back;

protected:
    void OnActivate() override;
    void OnUpdate() override {}
    bool CanFinish() override { return true; }
    void OnFinish() override {}

private:
    // Applies the mode; false when the bar is not redrawn afterwards.
    bool Apply(Car& car);
};
