#pragma once
#include <cstdint>

class Car;
class CarContainer;

// One car's stats for battles without meta data; a CarContainer may point to one.
class CarStatsOverride {
public:
    int32_t CarLevel = 1;
    float Health = 10.0f;
    float PhysDmg = 1.0f;
    float SpecDmg = 1.0f;
    float CritDmg = 1.0f;
    float Armor = 1.0f;
    float Resistance = 1.0f;
    float CritChance = 1.0f;
    float ArmorPenetration = 1.0f;
    float ResistPenetration = 1.0f;
    float PhysAccu = 1.0f;
    float SpecAccu = 1.0f;
    float CritAvoidance = 1.0f;
    float EvasionChance = 1.0f;
    float DeflectionChance = 1.0f;
    int32_t Mod = 50;

    // Gives the car a new snapshot of these stats (through Car::SetMetaStats) and its level.
    // False for a missing car.
    bool Apply(Car* car) const;
    bool Apply(CarContainer* container) const;
};
