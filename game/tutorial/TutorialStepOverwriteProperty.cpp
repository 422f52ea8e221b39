/*
 * Changes one property of a named car, or one global setting, at the moment the step activates.
 * OnActivate finds the car and Apply writes the value that the mode selects. The helpers above
 * them walk from the car to its stats, special or basic attack and throw a setup error at the
 * first missing link. The car is looked up in every mode, so even the global energy setting needs
 * a valid target. Apply's result decides whether the car's HUD bars are refreshed.
 */
#include "game/tutorial/TutorialStepOverwriteProperty.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "framework/utils/Extensions.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarMovement.h"
#include "game/battle/GameSettingsManager.h"
#include "game/combat/CarWeapons.h"
#include "game/progression/MetaCarStats.h"
#include "game/tutorial/TutorialBattle.h"
#include "game/tutorial/TutorialErrors.h"

namespace {

using Mode = TutorialStepOverwriteProperty::TutorialStepOverwritePropertyMode;

// Returns a reference to the stats the car itself uses, so setters called on it take effect on the
// car directly.
MetaCarStats& StatsOf(Car& car) {
    if (!car.HasMetaData()) throw TutorialSetupError(TutorialStepOverwriteProperty::NoStatsError);
    return *car.MetaStats();
}

// Calculates a separate stats object from level, stars, tier and the car's side. The car stays
// unchanged until the caller installs the object or copies a value from it.
std::shared_ptr<MetaCarStats> FreshStats(const Car& car, int32_t level, int32_t stars, int32_t tier) {
    const IMetaCarData* meta = car.MetaCar();
    if (!meta) throw TutorialSetupError(TutorialStepOverwriteProperty::NoStatsError);
    auto stats = meta->CalculateStats(level, stars, tier, car.IsAlly());
    if (!stats) throw TutorialSetupError(TutorialStepOverwriteProperty::NoStatsError);
    return stats;
}

// The first instantiated skill counts as the special; further ones are ignored.
MetaAbilityData& SpecialOf(Car& car) {
    const std::vector<ICarAbility*> skills = car.InstantiatedSkills();
    if (skills.empty() || !skills.front()) throw TutorialSetupError(TutorialStepOverwriteProperty::NoSkillsError);
    const std::shared_ptr<MetaAbilityData>& data = skills.front()->MetaAbility();
    if (!data) throw TutorialSetupError(TutorialStepOverwriteProperty::NoSkillMetadataError);
    return *data;
}

MetaAbilityData& BasicAttackOf(Car& car) {
    // Only CarWeapons offers a basic attack ability, so any other kind of weapons ends in the
    // error below.
    auto* weapons = dynamic_cast<CarWeapons*>(car.Weapons());
    if (!weapons) throw TutorialSetupError(TutorialStepOverwriteProperty::NoWeaponsError);
    MetaAbilityData* data = weapons->BasicAttackAbility();
    if (!data) throw TutorialSetupError(TutorialStepOverwriteProperty::NoBasicAttackError);
    return *data;
}

}  // namespace

void TutorialStepOverwriteProperty::OnActivate() {
    if (VL::Utils::Extensions::IsEmptyOrWhitespace(m_target)) throw TutorialArgumentError(NoTargetError);
    Car* car = TutorialBattle::FindCar(m_target);
    if (!car) throw TutorialSetupError(TargetNotFoundError + m_target);
    if (Apply(*car))
        if (ICarHUD* hud = car->HUD()) hud->UpdateBarValueAndVisibility();
}

// Returns true when the HUD bars should be refreshed. Changing the energy gained per hit returns
// false.
bool TutorialStepOverwriteProperty::Apply(Car& car) {
    switch (m_mode) {
        case Mode::META_STATS: {
            MetaCarStats& stats = StatsOf(car);
            stats.SetBaseStats(m_stats);
            stats.SetLevel(m_carLevel);
            // The car is told its maximum separately. The value is read back after both setters,
            // so it reflects the new base stats and level together.
            car.SetHitPointsMax(stats.Item(CarStat::Health));
            return true;
        }
        case Mode::META_STATS_RESTORE_FROM_META:
            car.SetMetaStats(FreshStats(car, m_carLevel, m_starLevel, m_tierLevel));
            return true;
        case Mode::META_STAT_SINGLE: {
            MetaCarStats& stats = StatsOf(car);
            // Works on a copy of the base values, changes one and writes the whole set back, so
            // the other stats keep their values.
            MetaCarStatsValue base = stats.BaseStats();
            base.Set(m_stat, m_value);
            stats.SetBaseStats(base);
            if (m_stat == CarStat::Health) car.SetHitPointsMax(stats.Item(CarStat::Health));
            return true;
        }
        case Mode::META_STAT_SINGLE_RESTORE_FROM_META: {
            // The fresh stats serve only as a source for one value; the car keeps its own stats
            // object, unlike in the full restore above.
            const std::shared_ptr<MetaCarStats> fresh = FreshStats(car, m_carLevel, m_starLevel, m_tierLevel);
            MetaCarStats& stats = StatsOf(car);
            MetaCarStatsValue base = stats.BaseStats();
            base.Set(m_stat, fresh->Item(m_stat));
            stats.SetBaseStats(base);
            return true;
        }
        case Mode::ENERGY_GAIN_HIT: {
            auto* weapons = dynamic_cast<CarWeapons*>(car.Weapons());
            MetaAbilityData* data = weapons ? weapons->BasicAttackAbility() : nullptr;
            if (!data) throw TutorialSetupError(NoHitMetadataError);
            data->energyOnHit = m_value;
            return false;
        }
        case Mode::ENERGY_GAIN_GLOBAL:
            // A missing manager or missing data is passed over silently here, while the modes that
            // need stats or abilities throw.
            if (GameSettingsManager::Initialized())
                if (GameSettingsData* data = GameSettingsManager::Instance()->Data()) data->energyOnKill = m_value;
            return true;
        case Mode::ABILITY_PARAMETERS:
            // The ability gets its own copy, so later changes to m_parameters do not reach it.
            // Without parameters it is set to null.
            SpecialOf(car).parameters = m_parameters ? std::make_shared<const MetaAbilityParams>(*m_parameters) : nullptr;
            return true;
        case Mode::ABILITY_LEVEL: {
            const std::vector<ICarAbility*> skills = car.InstantiatedSkills();
            if (skills.empty() || !skills.front()) throw TutorialSetupError(NoSkillsError);
            skills.front()->SetLevel(m_intValue);
            return true;
        }
        case Mode::CURRENT_HP: car.SetHitPoints(m_value); return true;
        case Mode::LANE: car.SetCarLane(m_carLane); return true;
        case Mode::LANE_PRIORITY: car.SetCarLanePriority(m_intValue); return true;
        case Mode::CONTAINER_SCALE:
            if (CarContainer* container = car.Container()) container->GetTransform()->SetLocalScale(m_vectorValue);
            // Called after the scaling, so that the movement values are set with the new size in
            // place.
            if (CarMovement* movement = TutorialBattle::MovementOf(&car)) movement->SetMinMaxMovementValues();
            return true;
        case Mode::MOVEMENT_ANCHOR_OFFSET:
            if (CarMovement* movement = TutorialBattle::MovementOf(&car)) movement->SetAnchorOffset(m_vectorValue);
            return true;
        case Mode::ABILITY_ATTACK_PARAMETERS:
            BasicAttackOf(car).parameters = m_parameters ? std::make_shared<const MetaAbilityParams>(*m_parameters) : nullptr;
            return true;
        case Mode::ABILITY_ATTACK_LEVEL: {
            // Called only for its checks: it throws when the weapons or the ability are missing,
            // so the cast below cannot give null.
            BasicAttackOf(car);
            dynamic_cast<CarWeapons*>(car.Weapons())->SetBasicAttackAbilityLevel(m_intValue);
            return true;
        }
    }
    // Reached only when m_mode holds a value that no case handles; the car is then left unchanged.
    return true;
}
