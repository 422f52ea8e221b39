#pragma once
#include <string>

#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaObject.h"
#include "game/progression/CarStat.h"

// The static description of one stat: its label, its place in stat lists and its weight in a
// car's might (only values above 0 count). One asset per stat, under "Stats".
class MetaStat : public VL::MetaSystem::MetaObject {
public:
    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaStat>& c);

    CarStat carStat = CarStat::Health;
    std::string displayName;
    int32_t order = 0;
    float mightWorth = 0.0f;
};

// A stat word and its display text; the display constants build their look-up from a list.
struct StatDisplayString {
    std::string stat;
    std::string display;
};
