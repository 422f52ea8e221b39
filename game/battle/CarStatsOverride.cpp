/*
 * Copies the configured numbers into a freshly allocated stats object and hands it to the car, so
 * cars given the same override do not share one snapshot.
 */
#include "game/battle/CarStatsOverride.h"

#include <memory>

#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"

bool CarStatsOverride::Apply(Car* car) const {
    if (!car) return false;
    MetaCarStatsValue v;
    v.Health = Health;
    v.PhysDmg = PhysDmg;
    v.SpecDmg = SpecDmg;
    v.CritDmg = CritDmg;
    v.Armor = Armor;
    v.Resistance = Resistance;
    v.CritChance = CritChance;
    v.ArmorPenetration = ArmorPenetration;
    v.ResistPenetration = ResistPenetration;
    v.PhysAccu = PhysAccu;
    v.SpecAccu = SpecAccu;
    v.CritAvoidance = CritAvoidance;
    v.EvasionChance = EvasionChance;
    v.DeflectionChance = DeflectionChance;
    auto stats = std::make_shared<MetaCarStats>();
    stats->SetLevel(CarLevel);
    stats->SetMod(static_cast<float>(Mod));
    stats->SetBaseStats(v);
    car->SetMetaStats(std::move(stats));
    // The level is stored twice, in the snapshot and on the car, and both must agree.
    car->SetCarLevel(CarLevel);
    return true;
}

// A container without a car also gives false, through the null test in the other overload.
bool CarStatsOverride::Apply(CarContainer* container) const { return container && Apply(container->GetCar()); }
